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
#include "ui_wait.h"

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

using qxtest::settle;

// Starts the program on a CQ WW log of four QSOs for each test. Bands 5 and 3 and zones 14, 05 and
// 25 are chosen so that small counts can be worked out by hand.
struct MultWindow : ::testing::Test {
    qxtest::TempDir dir;
    // The text of the last recorded box goes into the failure message when the log does not open.
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::string root;

    void SetUp() override
    {
        root = dir.path() + "root/";
        // The variable belongs to the whole process, so it is set before the frame is started and
        // taken away again in TearDown.
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        // The result is dropped on purpose: messages still queued at this point must not reach the
        // frame started below.
        platform::takePostedMessages();
        const std::string log = dir.file("cqww.qx4");
        const int64_t t = lifecycle::kStart;
        // Four QSOs one minute apart. Zone 14 is worked on both bands, so there are three
        // different zones but four zone and band pairs.
        qxtest::writeFile(log, lifecycle::cqwwHeader() + lifecycle::record({"DL1AB", 5, "14", t, 1}) +
                                   lifecycle::record({"K1AR", 5, "05", t + 60, 2}) +
                                   lifecycle::record({"JA1XYZ", 3, "25", t + 120, 3}) +
                                   lifecycle::record({"DL2CD", 3, "14", t + 180, 4}));
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        QElapsedTimer clock;
        clock.start();
        // The log opens while events are processed, so the wait has to keep settling. After 5
        // seconds it gives up, and a log that never opens fails the assertion below instead of
        // hanging the run.
        while (!frame->IsLogOpen() && clock.elapsed() < 5000)
            settle(20);
        // The check for an empty list comes first because back() on an empty vector is undefined.
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        // The frame goes first, while the environment and the folder it was started with still
        // exist.
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    // The cast is unchecked: the index alone decides the type. A null child stays null through
    // static_cast, which is why tests compare the result with nullptr before using it.
    CMultWnd* mult() { return static_cast<CMultWnd*>(frame->GetChildWindow(QX_WND_MULT)); }
    CZoneWnd* zone() { return static_cast<CZoneWnd*>(frame->GetChildWindow(QX_WND_ZONE)); }
    // Sends one wheel event straight to the widget. Only the angle is filled in, the pixel delta
    // stays null; 120 is one notch, and a negative value turns the wheel towards the user. The
    // settle afterwards lets queued follow-up work run before the position is read.
    void wheel(QWidget* w, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(20, 40), w->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
        settle(30);
    }
    // Searches depth first, an item before its own submenu, and returns the first exact match or
    // nullptr. The action found belongs to the menu passed in, so it must not be used after that
    // menu is gone.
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
    // The key goes to the entry window, not to the multipliers window, so the shortcut is tested
    // along the way a user's keystroke takes.
    QTest::keyClick(entry(), Qt::Key_M, Qt::AltModifier);
    settle();
    ASSERT_TRUE(w->isVisible());
    // A fixed small size keeps the list longer than the window, which the scrolling checks below
    // depend on.
    w->resize(500, 300);
    w->repaint();
    settle();
    ASSERT_EQ(w->Bookmarks().size(), 6u);
    EXPECT_EQ(w->Bookmarks()[0].text, "Europe");
    EXPECT_GT(w->LineCount(), 30);
    EXPECT_EQ(w->ScrollPos(), 0);
    w->grab().save(QString::fromStdString(dir.file("mult.png")));
    // The relative path puts this copy in the working directory; the one above goes into the
    // test's own folder.
    w->grab().save(QStringLiteral("uitest_mult_window.png"));

    QMenu menu;
    w->BuildMenu(menu);
    // The bookmark names may sit in a submenu; the recursive search finds them there as well.
    QAction* marks = find(menu, QStringLiteral("Asia"));
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(find(menu, QStringLiteral("Copy as text"))->isEnabled());
    EXPECT_TRUE(find(menu, QStringLiteral("Alphabetical order"))->isChecked());

    // Goto mark: the position of the third bookmark (North America is second, then SA).
    w->OnCommand(CMultWnd::CMD_GOTO_MARK + 2);
    settle();

    // A bookmark close to the end cannot be brought to the top of the window, so the expected
    // position is capped. With a bookmark at 900 and a limit of 700, the window stands at 700.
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
    // The position counts pixels, not lines. With a setting of 3 lines and a line height of 16,
    // one notch from the top gives 48.
    EXPECT_EQ(w->ScrollPos(), QApplication::wheelScrollLines() * w->LineHeight());
    for (int n = 0; n < 100; ++n)
        wheel(w, -120, Qt::NoModifier);
    EXPECT_EQ(w->ScrollPos(), w->ScrollLimit());
    // A content that shrinks pulls the position back.
    w->OnCommand(CMultWnd::CMD_HIDE_NEVER_WORKED);
    w->repaint();
    settle();
    // One pixel past the limit is tolerated.
    EXPECT_LE(w->ScrollPos(), w->ScrollLimit() + 1);
    EXPECT_LT(w->LineCount(), 30);
    w->grab().save(QStringLiteral("uitest_mult_window_hide_never_worked.png"));
    std::string stored;
    // The default is empty, so a setting that was not written would show up as a mismatch with
    // "1".
    QxApp().GetSettingString(SECTION_Mult, KEY_Mult_HideNeverWorked, "", stored);
    EXPECT_EQ(stored, "1");
}

TEST_F(MultWindow, CopyAsTextPutsPlainTextAndSylkOnTheClipboard)
{
    CMultWnd* w = mult();
    ASSERT_NE(w, nullptr);
    // The window has not been shown in this test: the copy must not depend on an earlier paint.
    w->OnCopyAsText();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Only the start is compared: title, empty line, then the heading row with its first bands.
    // The line ends are CR LF.
    EXPECT_TRUE(data->text().startsWith(QStringLiteral("Worked DXCC\r\n\r\n DXCC | CT |  160 |   80 |")));
    const QByteArray sylk = data->data(QString::fromLatin1(kSylkMimeType));
    EXPECT_TRUE(sylk.startsWith("ID;Quoxtera\r\nC;Y1;X1;K\"DXCC\"\r\nF;FG0C\r\n"));
    // The closing E record shows that the sheet was written to its end and not cut short.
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
    // In the display the window opens with, copying is greyed; it is used further down, after the
    // display has been switched.
    EXPECT_FALSE(find(menu, QStringLiteral("All modes"))->isEnabled());
    EXPECT_FALSE(find(menu, QStringLiteral("Copy as text"))->isEnabled());
    // Display commands are numbered from CMD_DISPLAY_FIRST, so this picks the second one.
    z->OnCommand(CZoneWnd::CMD_DISPLAY_FIRST + 1);
    z->repaint();
    settle(150);
    z->repaint();
    // Zones now count once per band: 14 and 05 on band 5, 25 and 14 on band 3, which makes 4. The
    // total is 40 zones times 6 contest bands, 240.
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
    // Holds whichever of the two stays on; the test asks only that the second command does not
    // leave both set.
    EXPECT_FALSE(z->GetMarks() && z->GetAlphabetical());
}

namespace {

// The program started on one contest's log, as a user would with a log file.
struct ContestWindow : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;

    // Unlike the fixture above, nothing is started here: each test writes its own files first and
    // then calls start(), some of them several times.
    void SetUp() override { setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1); }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Returns false when no frame was made as well as when the log is not open after 5 seconds.
    // Callers reset the previous frame first: in the assignment the new frame is built before the
    // old one is destroyed, so two would otherwise exist at once.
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

// Turns a case name into a file name: letters and digits in lower case, everything else an
// underscore, so "HQ stations" becomes "hq_stations". Names differing only in case or punctuation
// would share one file.
std::string slug(const char* name)
{
    std::string s;
    // The casts to unsigned char are needed because isalnum and tolower are undefined for negative
    // char values.
    for (const char* p = name; *p; ++p)
        s += std::isalnum(static_cast<unsigned char>(*p)) ? char(std::tolower(static_cast<unsigned char>(*p))) : '_';
    return s;
}

} // namespace

TEST_F(ContestWindow, EachLayoutIsDrawnInTheRealWindow)
{
    for (const multtest::LayoutCase& c : multtest::layoutCases()) {
        SCOPED_TRACE(c.name);
        // Each case gets its own root and log, so settings stored by one layout cannot affect the
        // next.
        const std::string root = dir.path() + slug(c.name) + "/";
        const std::string folder = qxtest::dataFolder(root, "countryFiles/");
        qxtest::writeFile(folder + "cty.dat", qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        // The extra files a layout needs must lie beside cty.dat before the program starts.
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
        if (c.contest == QX_CONTEST_CQWW_WPX) {
            EXPECT_EQ(w->GetTitle(), "Worked prefixes");
        }
        w->resize(640, 360);
        w->repaint();
        settle(50);
        // The window may have more bookmarks than the case names. This has to be an ASSERT, since
        // the loop below indexes up to the size of c.bars.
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
        // Ends this program before the next round starts another one.
        frame.reset();
    }
}

// Its speed is bench_app's (MultWindowPaint): here, that it goes there and paints.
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
    // The index is zero-based, so this jumps to the fourth bookmark.
    w->OnCommand(CMultWnd::CMD_GOTO_MARK + 3);
    w->repaint();
    EXPECT_GT(w->ScrollPos(), 0);
    // Line count times line height is the height of the whole list in pixels.
    EXPECT_LT(w->ScrollPos(), w->LineCount() * w->LineHeight());
    // Emptied first, so that text left by an earlier copy cannot satisfy the check.
    QApplication::clipboard()->clear();
    w->OnCopyAsText();
    EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(ContestWindow, StoredSettingsAreReadAsTheWindowsTakeThem)
{
    // Pairs the text stored in the settings file with the order the window must use. In CQ WW a
    // value too high ends at 1, and a negative one or one that is no number at 0; in WPX the order
    // is 0 even though a valid 1 is stored.
    struct Case {
        int contest;
        const char* stored;
        int order;
    } cases[] = {{QX_CONTEST_CQWW_DX, "7", 1}, {QX_CONTEST_CQWW_DX, "-2", 0}, {QX_CONTEST_CQWW_DX, "abc", 0},
                 {QX_CONTEST_CQWW_WPX, "1", 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string root = dir.path() + "root" + std::to_string(n) + "/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          std::string("[Mult]\r\nDisplayOrder=") + c.stored + "\r\nHideNeverWorked=1\r\n[Zone]\r\nDisplay=2\r\n");
        // The increment comes after n has been used for the root, so folder and log of one case
        // carry the same number.
        const std::string log = dir.file("log" + std::to_string(n++) + ".qx4");
        qxtest::writeFile(log, multtest::logBytes(c.contest, 0, {{"DL1AB", 5, "14"}}, 0, "F5XYZ", "14"));
        ASSERT_TRUE(start(root, log));
        auto* w = static_cast<CMultWnd*>(frame->GetChildWindow(QX_WND_MULT));
        EXPECT_EQ(w->GetDisplay().order, c.order);
        // HideNeverWorked=1 is stored in every case, but WPX overrides it.
        EXPECT_EQ(w->GetDisplay().hideNeverWorked, c.contest != QX_CONTEST_CQWW_WPX);
        std::string stored;
        QxApp().GetSettingString(SECTION_Mult, KEY_Mult_DisplayOrder, "", stored);
        EXPECT_EQ(stored, c.stored); // the forced values are held in memory only
        // "All modes" is not a display of CQ WW: the zone window opens by QSO and says so.
        auto* z = static_cast<CZoneWnd*>(frame->GetChildWindow(QX_WND_ZONE));
        EXPECT_EQ(z->GetDisplay(), 0);
        if (c.contest == QX_CONTEST_CQWW_DX) {
            // Here the fallback is written back: the stored 2 has become 0, unlike the multiplier
            // settings above, which keep their text.
            QxApp().GetSettingString(SECTION_Zone, KEY_Zone_Display, "", stored);
            EXPECT_EQ(stored, "0");
        }
        frame.reset();
    }
}

TEST_F(ContestWindow, ShiftWheelWithoutTwoBookmarksGoesToTheTopOrTheEnd)
{
    // Builds 30 counties, from CAA to CEF, so that the list is sure to be longer than the low
    // window used below. BRA, the station's own county, is added to the file separately.
    std::string counties;
    for (char a = 'A'; a <= 'E'; ++a)
        for (char b = 'A'; b <= 'F'; ++b)
            counties += std::string("C") + a + b + " County\n";
    // One layout without a bookmark and one with a single bookmark, the two situations in which
    // there is no next mark to step to.
    const std::vector<multtest::LayoutCase> cases = {
        {"HQ stations", QX_CONTEST_IARU_HF, 0, "DL1ABC", "28",
         {{"DA0HQ", 5, "DARC"}, {"GB7HQ", 5, "RSGB"}, {"TM0HQ", 5, "REF"}, {"EF4HQ", 5, "URE"},
          {"OL9HQ", 5, "CRC"}, {"II9HQ", 5, "ARI"}, {"W1AW", 5, "ARRL"}, {"9A1HQ", 5, "HRS"}},
         {}, mult::Layout::HqStations, {}, {}},
        {"Texas counties", QX_CONTEST_QP_TX, 0, "N5XYZ", "BRA",
         {{"DL1ABC", 5, "DX"}, {"K5ABC", 3, "CAA"}, {"F5AA", 5, "DX"}, {"G4AA", 5, "DX"}, {"I1AA", 5, "DX"},
          {"EA1AA", 5, "DX"}, {"OH1AA", 5, "DX"}, {"SM5AA", 5, "DX"}, {"ON4AA", 5, "DX"}, {"PA3AA", 5, "DX"},
          {"HB9AA", 5, "DX"}, {"OE1AA", 5, "DX"}, {"OK1AA", 5, "DX"}, {"SP1AA", 5, "DX"}},
         {{"TX_CNTY.DAT", counties + "BRA Brazos\n"}}, mult::Layout::ListAndEntities, {"DXCC entities"}, {}},
    };
    for (const multtest::LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = dir.path() + slug(c.name) + "/";
        const std::string folder = qxtest::dataFolder(root, "countryFiles/");
        qxtest::writeFile(folder + "cty.dat", qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        for (const auto& [name, text] : c.files)
            qxtest::writeFile(folder + name, text);
        const std::string log = dir.file(slug(c.name) + ".qx4");
        qxtest::writeFile(log, multtest::logBytes(c.contest, c.modeCategory, c.qsos, 0, c.own, c.sent));
        ASSERT_TRUE(start(root, log));
        auto* w = static_cast<CMultWnd*>(frame->GetChildWindow(QX_WND_MULT));
        frame->ShowWindowByIndex(QX_WND_MULT);
        w->resize(300, 70); // shorter than the content
        w->repaint();
        settle(50);
        // Without room to scroll, top and end would be the same position and the jumps below would
        // prove nothing.
        ASSERT_GT(w->ScrollLimit(), 0);
        EXPECT_EQ(w->Bookmarks().size(), c.contest == QX_CONTEST_IARU_HF ? 0u : 1u);
        QMenu menu;
        w->BuildMenu(menu);
        bool gotoMark = false;
        // Looks at the top level only: the Goto mark item must be missing altogether when there is
        // nothing to go to.
        for (QAction* a : menu.actions())
            gotoMark = gotoMark || a->text() == QStringLiteral("Goto mark");
        EXPECT_EQ(gotoMark, !w->Bookmarks().empty());
        // The one bookmark lies between the top and the end: the jump passes it by.
        if (!w->Bookmarks().empty()) {
            // Strictly between top and end, so that stopping at the bookmark could not be mistaken
            // for reaching either.
            EXPECT_GT(w->Bookmarks()[0].position, 0);
            EXPECT_LT(w->Bookmarks()[0].position, w->ScrollLimit());
        }
        QWheelEvent down(QPointF(20, 40), w->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &down);
        // Read without settling first: the position must already have changed when sendEvent
        // returns.
        EXPECT_EQ(w->ScrollPos(), w->ScrollLimit());
        QWheelEvent up(QPointF(20, 40), w->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &up);
        EXPECT_EQ(w->ScrollPos(), 0);
        frame.reset();
    }
}
