// The RTTY receive display as the RTTY window will hold it, in the real main window with a
// CQ WW RTTY log and a WAE log (the real country file and MASTER.SCP, the radio on 20 m):
// the marked paint with its pixels and PNG pictures, the clicks that hand words to the
// owner, the keys, the scroll bar and the wheel, and copying to the clipboard.
#include "keying/rtty/ui/display_rtty.h"

#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "output/output_log_fixture.h"
#include "platform/post_queue.h"
#include "refdata/scp/scp_files.h"
#include "rules/contest_ids.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qxtest;

namespace {

// The RTTY window's part: it keeps what the display hands it.
struct Owner : QWidget, CRttyDisplayOwner {
    std::vector<std::string> clicked, middleClicked;
    int titleUpdates = 0;
    std::vector<QEvent::Type> mouse;
    void OnTextClicked(const char* text) override { clicked.push_back(text); }
    void OnTextMiddleClicked(const char* text) override { middleClicked.push_back(text); }
    void UpdateTitle() override { ++titleUpdates; }
    void mousePressEvent(QMouseEvent* e) override { mouse.push_back(e->type()); }
    void mouseReleaseEvent(QMouseEvent* e) override { mouse.push_back(e->type()); }
};

// The RTTY window's colours 2 to 9: background, text, warning, transmitted, dupe,
// multipliers, not worked, QTC.
constexpr uint32_t kPalette[8] = {0xFFFFFF, 0x000000, 0x0000C0, 0xC00000, 0xC0C0C0, 0x4040FF, 0x40C040, 0xFFFF00};

QColor fromColorRef(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

outtest::Qso rtty20(const std::string& call, const std::string& rcvd, int minute) { return {call, 5, 2, 140850, rcvd, minute}; }

struct RttyDisplayUi : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::unique_ptr<Owner> owner;
    CDisplayRtty* display = nullptr;

    void start(const outtest::Station& station, const std::vector<outtest::Qso>& qsos)
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        writeFile(dataFolder(root, "databases/") + "MASTER.SCP", readFile("/usr/share/hamradio-files/MASTER.SCP"));
        writeFile(dataFolder(root, "cfg/") + "qx.ini", "[RADIO1]\nInit=5 5\n[RADIO2]\nInit=5 5\n");
        const std::string log = dir.file("rtty.qx4");
        writeFile(log, outtest::logBytes(station, qsos));
        frame = startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        ASSERT_TRUE(frame->IsLogOpen());
        ASSERT_EQ(LOG_getQsoCount(), int(qsos.size()));
        // The master file is read once the entry line has been drawn.
        ASSERT_TRUE(qxtest::waitFor([] { return SCP_isLoading() == 0; }));

        owner = std::make_unique<Owner>();
        owner->resize(700, 260);
        display = new CDisplayRtty;
        ASSERT_TRUE(display->Create(owner.get(), QRect(0, 0, 700, 234), 100));
        display->SetWordWrap(true);
        display->SetRadio(0);
        for (int i = 0; i < 8; ++i)
            display->SetPaletteColor(i, kPalette[i]);
        display->SetDisplayFont("andale mono", 10);
        owner->show();
        settle(20);
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        owner.reset();
        frame.reset();
        SCP_close();
        unsetenv("XDG_RUNTIME_DIR");
    }
    void add(const std::string& s, int attribute = RTTY_ATTR_RECEIVED)
    {
        display->AddText(s.data(), int(s.size()), attribute, 0, 0);
    }
    const CRttyDisplayText& text() const { return display->Rtty(); }
    // The middle of a cell on screen.
    QPoint cell(int ring, int column) const
    {
        const tagDISPLAY_LINE& line = *text().Line(ring);
        const int x = (text().LeftEdge(line, column) + text().LeftEdge(line, column + 1)) / 2;
        const int row = ((ring - (text().ViewLine() - text().Page() + 1)) % DISPLAY_CAPACITY + DISPLAY_CAPACITY) %
                        DISPLAY_CAPACITY;
        return {x, 1 + row * text().LineHeight() + text().LineHeight() / 2};
    }
    QImage picture() const { return display->grab().toImage(); }
    // The background of a cell: the colour at its top left corner.
    QColor background(const QImage& image, int ring, int column) const
    {
        const tagDISPLAY_LINE& line = *text().Line(ring);
        const QPoint c = cell(ring, column);
        return image.pixelColor(text().LeftEdge(line, column) + 1, c.y() - text().LineHeight() / 2 + 1);
    }
    static bool posted(uint32_t message)
    {
        for (const platform::PostedMessage& m : platform::takePostedMessages())
            if (m.message == message)
                return true;
        return false;
    }
};

} // namespace

TEST_F(RttyDisplayUi, APaintMarksTheCallsignsAndAClickHandsTheMarkedCallToTheRttyWindow)
{
    outtest::Station station;
    station.modeCategory = 3; // CQ WW RTTY
    start(station, {rtty20("DL1ABC", "59914", 1), rtty20("W1AW", "59905", 2)});

    add("CQ TEST DE DL1ABC DL1ABC\r\n");
    add("F5XYZ DE ", RTTY_ATTR_TRANSMITTED);
    add("JA1ABV\n", RTTY_ATTR_TRANSMITTED);
    add("QQ1ABC DK2AI DL2XYZ JA1ABV DL2XYZ 599 14 14\n");
    display->AddMessage("MMTTY: Done!");
    const QImage image = picture();
    EXPECT_TRUE(image.save(QStringLiteral("rtty_display_cqww.png"), "PNG"));

    // Ring lines: 0 "CQ TEST ...", 1 empty (CR LF), 2 transmitted, 3 the calls, 4 status.
    EXPECT_EQ(background(image, 0, 12), fromColorRef(kPalette[RTTY_MARK_DUPE]));
    EXPECT_EQ(background(image, 0, 3), fromColorRef(kPalette[0]));
    EXPECT_EQ(background(image, 2, 10), fromColorRef(kPalette[0])) << "transmitted lines are not marked";
    EXPECT_EQ(background(image, 3, 1), fromColorRef(kPalette[RTTY_MARK_DUPE])) << "unknown country";
    EXPECT_EQ(background(image, 3, 8), fromColorRef(kPalette[RTTY_MARK_NOT_WORKED]));
    EXPECT_EQ(background(image, 3, 21), fromColorRef(kPalette[RTTY_MARK_MULTIPLIER]));
    EXPECT_EQ(text().Line(3)->font[21], DISPLAY_FONT_BOLD) << "JA1ABV is in MASTER.SCP";
    EXPECT_EQ(text().Line(3)->font[14], DISPLAY_FONT_REGULAR);
    EXPECT_EQ(text().Line(4)->attribute[0], RTTY_ATTR_STATUS);
    // The status line is drawn in the warning colour.
    bool warning = false;
    for (int x = 2; x < 60 && !warning; ++x)
        for (int y = cell(4, 0).y() - 6; y < cell(4, 0).y() + 6; ++y)
            warning = warning || image.pixelColor(x, y) == fromColorRef(kPalette[RTTY_ATTR_STATUS]);
    EXPECT_TRUE(warning);

    char call[14];
    EXPECT_EQ(display->GetHighlightedCallsign(call, 13, true), 6);
    EXPECT_STREQ(call, "JA1ABV");
    EXPECT_EQ(display->GetHighlightedCallsign(call, 13, false), 6);
    EXPECT_STREQ(call, "DL2XYZ");

    // A click on a marked callsign hands exactly that callsign to the window and gives the
    // keyboard back to the entry line; the owner sees the press and the release.
    QTest::mouseClick(display, Qt::LeftButton, {}, cell(3, 22));
    ASSERT_EQ(owner->clicked, (std::vector<std::string>{"JA1ABV"}));
    EXPECT_TRUE(posted(QXM_FOCUS_MAIN));
    EXPECT_EQ(owner->mouse, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
    // An unmarked word; a blank gives nothing.
    QTest::mouseClick(display, Qt::LeftButton, {}, cell(3, 36));
    EXPECT_EQ(owner->clicked.back(), "599");
    QTest::mouseClick(display, Qt::LeftButton, {}, cell(3, 6));
    EXPECT_EQ(owner->clicked.size(), 2u);
    EXPECT_TRUE(posted(QXM_FOCUS_MAIN));
    // The middle button picks whatever the single-click setting says.
    QxSettings().WriteSettingInt(SECTION_RTTY, KEY_RTTY_SingleClickGrabing, 0);
    QTest::mouseClick(display, Qt::LeftButton, {}, cell(3, 9));
    EXPECT_EQ(owner->clicked.size(), 2u);
    QTest::mouseClick(display, Qt::MiddleButton, {}, cell(3, 9));
    EXPECT_EQ(owner->middleClicked, (std::vector<std::string>{"DK2AI"}));
    // A double click selects the word; its release takes it.
    QTest::mouseDClick(display, Qt::LeftButton, {}, cell(0, 4));
    QTest::mouseRelease(display, Qt::LeftButton, {}, cell(0, 4)); // the double click's own release
    EXPECT_EQ(owner->clicked.back(), "TEST");

    // The RTTY window shows its own context menu: the display leaves the event to it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, cell(0, 4), display->mapToGlobal(cell(0, 4)));
    QCoreApplication::sendEvent(display, &menu);
    EXPECT_FALSE(menu.isAccepted());
}

TEST_F(RttyDisplayUi, InWaeQtcLinesAreMarkedAndTakenWholeAndInvertSwapsTheShift)
{
    outtest::Station station;
    station.call = "K1ABC";
    station.grid = "";
    station.contest = QX_CONTEST_WAEDC;
    station.modeCategory = 3;
    start(station, {rtty20("DL1ABC", "599001", 1), rtty20("OH2XYZ", "599002", 3)});

    add("K1ABC DE DL1ABC QTC 3/3 QTC 3/3\n");
    add("1234 OH2XYZ 567\n1235 DL2XYZ 12\n1236 SM5ABC 89\n");
    add("QRV? DE OK1XYZ\n");
    add("-?:$\n");
    const QImage image = picture();
    EXPECT_TRUE(image.save(QStringLiteral("rtty_display_wae.png"), "PNG"));
    EXPECT_EQ(background(image, 0, 17), fromColorRef(kPalette[RTTY_MARK_QTC]));
    EXPECT_EQ(background(image, 1, 0), fromColorRef(kPalette[RTTY_MARK_QTC]));
    EXPECT_EQ(background(image, 1, 7), fromColorRef(kPalette[RTTY_MARK_QTC])) << "over the callsign";
    EXPECT_EQ(background(image, 0, 10), fromColorRef(kPalette[RTTY_MARK_DUPE]));

    QTest::mouseClick(display, Qt::LeftButton, {}, cell(2, 8));
    EXPECT_EQ(owner->clicked, (std::vector<std::string>{"1235 DL2XYZ 12"}));
    QTest::mouseClick(display, Qt::LeftButton, {}, cell(0, 18));
    EXPECT_EQ(owner->clicked.back(), "QTC 3/3");

    // The wrongly shifted line selected by dragging and inverted, then marked again.
    QTest::mousePress(display, Qt::LeftButton, {}, cell(5, 0));
    QTest::mouseMove(display, cell(5, 4));
    QTest::mouseRelease(display, Qt::LeftButton, {}, cell(5, 4));
    ASSERT_TRUE(text().HasSelection());
    display->Invert();
    picture();
    EXPECT_EQ(std::string(text().Line(5)->text, 4), "ABCD");
}

TEST_F(RttyDisplayUi, KeysScrollBarAndWheelScrollAndTheSelectionIsCopied)
{
    outtest::Station station;
    station.modeCategory = 3;
    start(station, {});
    for (int i = 0; i < 60; ++i)
        add("LINE " + std::to_string(i) + "   \n");
    const CRttyDisplayText& t = text();
    const int page = t.Page();
    ASSERT_GT(page, 5);
    ASSERT_EQ(t.ViewLine(), 60);
    QScrollBar* bar = display->ScrollBar();
    EXPECT_EQ(bar->maximum(), 61 - page);
    EXPECT_EQ(bar->value(), bar->maximum());
    const int titles = owner->titleUpdates;

    display->setFocus();
    QTest::keyClick(display, Qt::Key_PageUp);
    EXPECT_EQ(t.ViewLine(), 60 - page);
    EXPECT_EQ(bar->value(), bar->maximum() - page);
    EXPECT_GT(owner->titleUpdates, titles);
    QTest::keyClick(display, Qt::Key_Down);
    EXPECT_EQ(t.ViewLine(), 61 - page);
    QTest::keyClick(display, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(t.ViewLine(), page - 1);
    QTest::keyClick(display, Qt::Key_End);
    EXPECT_EQ(t.ViewLine(), 60);
    QTest::keyClick(display, Qt::Key_PageDown);
    EXPECT_EQ(t.ViewLine(), 60);

    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(t.ViewLine(), 60 - page);
    EXPECT_EQ(bar->value(), bar->maximum() - page);
    bar->setSliderPosition(5);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(t.ViewLine(), page - 1 + 5);

    // Three lines a notch (the desktop's setting), towards the user towards the end.
    const int lines = QApplication::wheelScrollLines();
    const int before = t.ViewLine();
    QWheelEvent down(QPointF(50, 50), display->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(display, &down);
    EXPECT_EQ(t.ViewLine(), before + lines);
    QWheelEvent toEnd(QPointF(50, 50), display->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(display, &toEnd);
    EXPECT_EQ(t.ViewLine(), 60);

    // Drag over two lines, copy with Control+C; select all with Control+A, copy with Insert.
    const int last = t.CurrentLine() - 1;
    QTest::mousePress(display, Qt::LeftButton, {}, cell(last - 1, 5));
    QTest::mouseMove(display, cell(last, 2));
    QTest::mouseRelease(display, Qt::LeftButton, {}, cell(last, 2));
    QTest::keyClick(display, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("58\r\nLI\r\n"));
    // Shift extends it backwards; the copy is the same whichever way it was made.
    QTest::mouseClick(display, Qt::LeftButton, Qt::ShiftModifier, cell(last - 1, 0));
    QTest::keyClick(display, Qt::Key_Insert);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("LINE"));
    QTest::keyClick(display, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(display, Qt::Key_Insert);
    const QString all = QApplication::clipboard()->text();
    EXPECT_TRUE(all.startsWith(QStringLiteral("LINE 0\r\nLINE 1\r\n")));
    EXPECT_TRUE(all.endsWith(QStringLiteral("LINE 59\r\n\r\n")));
    EXPECT_TRUE(picture().save(QStringLiteral("rtty_display_selected.png"), "PNG"));
}
