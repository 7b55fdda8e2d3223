// The multipliers window as the frame opens it from the Windows menu, on the realistic
// 50,000-QSO CQ WW log, 640 x 480 and scrolled to its third mark (the middle of its lines):
// - MultWindowPaint: one paint, into an image as it paints on the screen. Goal: under 50 ms.
// - MultWindowCopyAsText: the whole window copied to the clipboard as text.
// Each fails when its work did not happen: the window not shown, not scrolled, nothing
// copied.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "windows/ui/mult_wnd.h"
#include "app_session.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The frame with the session's log open and its multipliers window shown and scrolled;
// null (with the reason given to the state) when any of it did not happen.
CMultWnd* openScrolled(qxui::CQxFrame& frame, benchmark::State& state)
{
    qxbench::Session& s = qxbench::session();
    s.newLog("0");
    frame.resize(1400, 1000);
    frame.show();
    frame.SetLastLog(s.log);
    if (frame.OpenAndStartLog(1, 0) != 0) {
        state.SkipWithError("the log did not open");
        return nullptr;
    }
    frame.ShowWindowByIndex(QX_WND_MULT);
    auto* w = dynamic_cast<CMultWnd*>(frame.GetChildWindow(QX_WND_MULT));
    if (!w || !w->isVisible()) {
        state.SkipWithError("the multipliers window did not open");
        return nullptr;
    }
    w->resize(640, 480);
    // Its lines come with the refresh the opening posted, laid out as it paints.
    QElapsedTimer clock;
    clock.start();
    while (w->LineCount() * w->LineHeight() <= 480 && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        w->repaint();
    }
    w->OnCommand(CMultWnd::CMD_GOTO_MARK + 3);
    w->repaint();
    if (w->ScrollPos() <= 0) {
        state.SkipWithError("the window did not scroll to its mark");
        return nullptr;
    }
    return w;
}

void BM_MultWindowPaint(benchmark::State& state)
{
    qxbench::session(); // the application, before any window
    qxui::CQxFrame frame;
    CMultWnd* w = openScrolled(frame, state);
    if (!w)
        return;
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        w->render(&image);
    state.counters["scrolled_to"] = w->ScrollPos();
    state.counters["lines"] = w->LineCount();
    frame.CloseLog();
}
BENCHMARK(BM_MultWindowPaint)->Unit(benchmark::kMillisecond);

void BM_MultWindowCopyAsText(benchmark::State& state)
{
    qxbench::session(); // the application, before any window
    qxui::CQxFrame frame;
    CMultWnd* w = openScrolled(frame, state);
    if (!w)
        return;
    for (auto _ : state) {
        QApplication::clipboard()->clear();
        w->OnCopyAsText();
    }
    const qsizetype copied = QApplication::clipboard()->text().size();
    if (copied == 0)
        state.SkipWithError("nothing was copied");
    state.counters["characters"] = double(copied);
    frame.CloseLog();
}
BENCHMARK(BM_MultWindowCopyAsText)->Unit(benchmark::kMillisecond);

} // namespace
