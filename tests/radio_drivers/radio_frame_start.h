// The radio drivers' main-window tests: the program started as main does, on a CQ WW DX log
// (mixed unless said otherwise), with radio 1 of a model on COM7, the pseudo-terminal the test's rig sits behind.
#pragma once
#include "app/ui/main_frame.h"
#include "app/window_table.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "ports/serial_config.h"
#include "radio/ui/radio_wnd.h"
#include "test_support.h"
#include "ui_start.h"

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>

#include <cstdlib>
#include <cstring>

namespace qxtest {

// The caller unsets XDG_RUNTIME_DIR when it is done. `moreSettings` are further sections of
// the settings file.
inline std::unique_ptr<qxui::CQxFrame> startWithRadio(const TempDir& dir, const std::string& device, int model,
                                                      int modeCategory = 2, const std::string& moreSettings = "")
{
    const std::string root = dir.path() + "root/";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
    writeFile(dataFolder(root, "cfg/") + "qx.ini",
              "[SerialDevices]\nCOM7=" + device + "\n[Interfaces]\nCOM7=" + std::to_string(DEVICE_KIND_RADIO1) +
                  " 9600 3 0 0 0 0 4 4 0 0 0 \"-empty-\" 7000\nRADIO1=" + std::to_string(model) + "\n" + moreSettings);
    const std::string log = dir.file("mixed.qx4");
    tagLOG_HEADER header{};
    LOG_initHeader(&header);
    std::strcpy(header.szMyCall, "F5XYZ");
    std::strcpy(header.szStationName, "STN1");
    header.nContestId = 200;    // CQ WW DX
    header.nModeCategoryId = modeCategory;
    LOG_saveHeader(&header, log.c_str());
    platform::takePostedMessages();
    return startQx(root, {QString::fromStdString(log)});
}

// The radio 1 window, shown from the Windows menu.
inline CRadioWnd* showRadio1Window(qxui::CQxFrame& frame)
{
    QAction* item = frame.menuBar()->findChild<QAction*>(QStringLiteral("cmd32869"));
    if (!item)
        return nullptr;
    item->trigger();
    auto* w = dynamic_cast<CRadioWnd*>(frame.GetChildWindow(QX_WND_RADIO1));
    if (w)
        w->resize(420, 400);
    return w;
}

// Counts the window's paints.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Near-black pixels where a readout field's value is drawn (the field's right half, its
// middle third, clear of its labels): the value shown in the text colour.
inline int readoutDigitPixels(CRadioWnd& w, const tagVFO_RECT& field)
{
    const QImage picture = w.grab().toImage();
    const QPoint origin = w.ClientRect().topLeft();
    int dark = 0;
    for (int y = field.top + field.Height() / 3; y < field.bottom - field.Height() / 3; ++y)
        for (int x = field.left + field.Width() / 2; x < field.right - 2; ++x) {
            const QRgb c = picture.pixel(origin + QPoint(x, y));
            if (qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40)
                ++dark;
        }
    return dark;
}

// The same of VFO A's frequency.
inline int vfoADigitPixels(CRadioWnd& w) { return readoutDigitPixels(w, w.Readout().vfoA); }

} // namespace qxtest
