// The multipliers window and the first zone window in the real main window on a CQ WW log:
// Alt+M shows the window, its bookmarks and Goto mark, Shift+wheel jumps, the display
// commands and their settings, Copy as text as plain text and SYLK; the zone window's
// title count, displays and copy. Pictures of both are written for a look.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "windows/ui/mult_clipboard.h"
#include "windows/ui/mult_wnd.h"
#include "windows/ui/zone_wnd.h"
#include "windows/mult_contest_cases.h"
#include "realistic_log.h"

#include <cctype>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

void settle(int ms = 100)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct MultWindow : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root;

    void SetUp() override
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        platform::takePostedMessages();
        const std::string log = dir.file("cqww.qx4");
        const int64_t t = lifecycle::kStart;
        qxtest::writeFile(log, lifecycle::cqwwHeader() + lifecycle::record({"DL1AB", 5, "14", t, 1}) +
                                   lifecycle::record({"K1AR", 5, "05", t + 60, 2}) +
                                   lifecycle::record({"JA1XYZ", 3, "25", t + 120, 3}) +
                                   lifecycle::record({"DL2CD", 3, "14", t + 180, 4}));
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        QElapsedTimer clock;
        clock.start();
        while (!frame->IsLogOpen() && clock.elapsed() < 5000)
            settle(20);
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    CMultWnd* mult() { return static_cast<CMultWnd*>(frame->GetChildWindow(QX_WND_MULT)); }
    CZoneWnd* zone() { return static_cast<CZoneWnd*>(frame->GetChildWindow(QX_WND_ZONE)); }
    void wheel(QWidget* w, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(20, 40), w->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
        settle(30);
    }
    QAction* find(QMenu& menu, const QString& text)
    {
        for (QAction* a : menu.actions()) {
            if (a->text() == text)
                return a;
            if (a->menu())
                if (QAction* inner = find(*a->menu(), text))
                    return inner;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(MultWindow, AltMShowsTheEntitiesByContinentAndTheBookmarksNavigate)
{
    CMultWnd* w = mult();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->IsAvailable());
    QTest::keyClick(entry(), Qt::Key_M, Qt::AltModifier);
    settle();
    ASSERT_TRUE(w->isVisible());
    w->resize(500, 300);
    w->repaint();
    settle();
    ASSERT_EQ(w->Bookmarks().size(), 6u);
    EXPECT_EQ(w->Bookmarks()[0].text, "Europe");
    EXPECT_GT(w->LineCount(), 30);
    EXPECT_EQ(w->ScrollPos(), 0);
    w->grab().save(QString::fromStdString(dir.file("mult.png")));
    w->grab().save(QStringLiteral("uitest_mult_window.png"));

    QMenu menu;
    w->BuildMenu(menu);
    QAction* marks = find(menu, QStringLiteral("Asia"));
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(find(menu, QStringLiteral("Copy as text"))->isEnabled());
    EXPECT_TRUE(find(menu, QStringLiteral("Alphabetical order"))->isChecked());

    // Goto mark: the position of the third bookmark (North America is second, then SA).
    w->OnCommand(CMultWnd::CMD_GOTO_MARK + 2);
    settle();

    EXPECT_EQ(w->ScrollPos(), std::min(w->Bookmarks()[2].position, w->ScrollLimit()));
    // Shift+wheel towards the user: the next bookmark below; away: the one above.
    w->OnCommand(CMultWnd::CMD_GOTO_MARK + 0);
    settle();
    wheel(w, -120, Qt::ShiftModifier);
    EXPECT_EQ(w->ScrollPos(), std::min(w->Bookmarks()[1].position, w->ScrollLimit()));
    wheel(w, 120, Qt::ShiftModifier);
    EXPECT_EQ(w->ScrollPos(), 0);
    // Plain wheel: lines of the system's wheel setting; never past the end.
    wheel(w, -120, Qt::NoModifier);
    EXPECT_EQ(w->ScrollPos(), QApplication::wheelScrollLines() * w->LineHeight());
    for (int n = 0; n < 100; ++n)
        wheel(w, -120, Qt::NoModifier);
    EXPECT_EQ(w->ScrollPos(), w->ScrollLimit());
    // A content that shrinks pulls the position back.
    w->OnCommand(CMultWnd::CMD_HIDE_NEVER_WORKED);
    w->repaint();
    settle();
    EXPECT_LE(w->ScrollPos(), w->ScrollLimit() + 1);
    EXPECT_LT(w->LineCount(), 30);
    w->grab().save(QStringLiteral("uitest_mult_window_hide_never_worked.png"));
    std::string stored;
    QxApp().GetSettingString(SECTION_Mult, KEY_Mult_HideNeverWorked, "", stored);
    EXPECT_EQ(stored, "1");
}

TEST_F(MultWindow, CopyAsTextPutsPlainTextAndSylkOnTheClipboard)
{
    CMultWnd* w = mult();
    ASSERT_NE(w, nullptr);
    w->OnCopyAsText();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->text().startsWith(QStringLiteral("Worked DXCC\r\n\r\n DXCC | CT |  160 |   80 |")));
    const QByteArray sylk = data->data(QString::fromLatin1(kSylkMimeType));
    EXPECT_TRUE(sylk.startsWith("ID;Quoxtera\r\nC;Y1;X1;K\"DXCC\"\r\nF;FG0C\r\n"));
    EXPECT_TRUE(sylk.endsWith("E\r\n"));
}

TEST_F(MultWindow, TheZoneWindowCountsTheWorkedZonesAndSwitchesDisplays)
{
    CZoneWnd* z = zone();
    ASSERT_NE(z, nullptr);
    ASSERT_TRUE(z->IsAvailable());
    frame->ShowWindowByIndex(QX_WND_ZONE);
    z->repaint();
    settle();
    // The entry line stands on the log's band: zones of that band and mode count.
    EXPECT_NE(z->GetTitle().find("/40]"), std::string::npos) << z->GetTitle();
    z->grab().save(QStringLiteral("uitest_zone_window_compact.png"));
    QMenu menu;
    z->BuildMenu(menu);
    EXPECT_FALSE(find(menu, QStringLiteral("All modes"))->isEnabled());
    EXPECT_FALSE(find(menu, QStringLiteral("Copy as text"))->isEnabled());
    z->OnCommand(CZoneWnd::CMD_DISPLAY_FIRST + 1);
    z->repaint();
    settle(150);
    z->repaint();
    EXPECT_EQ(z->GetTitle(), "Worked zones [4/240]");
    z->grab().save(QStringLiteral("uitest_zone_window_all_bands.png"));
    z->OnCommand(CZoneWnd::CMD_COPY_AS_TEXT);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->text().startsWith(QStringLiteral("Worked zones\r\n\r\n   |  160 |")));
    EXPECT_TRUE(data->data(QString::fromLatin1(kSylkMimeType)).startsWith("ID;Quoxtera\r\n"));
    // Marks and Alphabetical are never both on.
    z->OnCommand(CZoneWnd::CMD_ALPHABETICAL);
    z->OnCommand(CZoneWnd::CMD_MARKS);
    EXPECT_FALSE(z->GetMarks() && z->GetAlphabetical());
}

namespace {

// The program started on one contest's log, as a user would with a log file.
struct ContestWindow : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override { setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1); }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    bool start(const std::string& root, const std::string& log)
    {
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        if (!frame)
            return false;
        QElapsedTimer clock;
        clock.start();
        while (!frame->IsLogOpen() && clock.elapsed() < 5000)
            settle(20);
        return frame->IsLogOpen();
    }
};

std::string slug(const char* name)
{
    std::string s;
    for (const char* p = name; *p; ++p)
        s += std::isalnum(static_cast<unsigned char>(*p)) ? char(std::tolower(static_cast<unsigned char>(*p))) : '_';
    return s;
}

} // namespace

TEST_F(ContestWindow, EachLayoutIsDrawnInTheRealWindow)
{
    for (const multtest::LayoutCase& c : multtest::layoutCases()) {
        SCOPED_TRACE(c.name);
        const std::string root = dir.path() + slug(c.name) + "/";
        const std::string folder = qxtest::dataFolder(root, "countryFiles/");
        qxtest::writeFile(folder + "cty.dat", qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        for (const auto& [name, text] : c.files)
            qxtest::writeFile(folder + name, text);
        const std::string log = dir.file(slug(c.name) + ".qx4");
        qxtest::writeFile(log, multtest::logBytes(c.contest, c.modeCategory, c.qsos, 0, c.own, c.sent));
        platform::takePostedMessages();
        ASSERT_TRUE(start(root, log)) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        auto* w = static_cast<CMultWnd*>(frame->GetChildWindow(QX_WND_MULT));
        ASSERT_NE(w, nullptr);
        QTest::keyClick(reinterpret_cast<QWidget*>(frame->EntryWindow()), Qt::Key_M, Qt::AltModifier);
        settle();
        ASSERT_TRUE(w->isVisible());
        w->resize(640, 360);
        w->repaint();
        settle(50);
        ASSERT_GE(w->Bookmarks().size(), c.bars.size());
        for (size_t n = 0; n < c.bars.size(); ++n)
            EXPECT_EQ(w->Bookmarks()[n].text, c.bars[n]);
        const QImage picture = w->grab().toImage();
        EXPECT_TRUE(picture.save(QString::fromStdString("uitest_mult_" + slug(c.name) + ".png")));
        // Something besides the background was drawn.
        int colours = 0;
        QRgb last = 0;
        for (int y = 40; y < picture.height(); y += 7)
            for (int x = 4; x < picture.width() - 20; x += 5)
                if (picture.pixel(x, y) != last) {
                    last = picture.pixel(x, y);
                    ++colours;
                }
        EXPECT_GT(colours, 10);
        frame.reset();
    }
}

TEST_F(ContestWindow, PaintOfFiftyThousandQsosScrolledToTheMiddle)
{
    const std::string root = dir.path() + "root/";
    qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                      qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    const std::string log = dir.file("big.qx4");
    ASSERT_TRUE(qxbench::writeRealisticLog(log, qxbench::kLargeLog));
    ASSERT_TRUE(start(root, log));
    auto* w = static_cast<CMultWnd*>(frame->GetChildWindow(QX_WND_MULT));
    frame->ShowWindowByIndex(QX_WND_MULT);
    w->resize(640, 480);
    w->repaint();
    settle(50);
    w->OnCommand(CMultWnd::CMD_GOTO_MARK + 3);
    w->repaint();
    QElapsedTimer clock;
    clock.start();
    const int runs = 50;
    for (int n = 0; n < runs; ++n)
        w->repaint();
    const double paintMs = double(clock.nsecsElapsed()) / 1e6 / runs;
    clock.restart();
    w->OnCopyAsText();
    const double copyMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("multipliers window paint, 50,000 QSOs, scrolled to %d of %d: %.2f ms; copy as text: %.2f ms\n",
                w->ScrollPos(), w->LineCount() * w->LineHeight(), paintMs, copyMs);
    EXPECT_GT(w->ScrollPos(), 0);
    EXPECT_LT(paintMs, 50.0);
}
