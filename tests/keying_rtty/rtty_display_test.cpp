// The RTTY receive display's text without a window: the program-wide patterns and the
// letters/figures table, status lines, picks and inversion; then the marking of a paint
// on a CQ WW RTTY log and a WAE log opened as the program opens them, with the real
// country file and MASTER.SCP, the radio on 20 m.
#include "keying/rtty/rtty_display_text.h"

#include "output/output_log_fixture.h"
#include "radio/radio_manager.h"
#include "refdata/scp/scp_files.h"
#include "rules/contest_ids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr int kWidth = 8, kHeight = 16;

struct Rtty : CRttyDisplayText {
    Rtty(int page = 10) { SetMetrics(kHeight, kWidth, page * kHeight); }
    void add(const std::string& s, int attribute = RTTY_ATTR_RECEIVED) { AddText(s.data(), int(s.size()), attribute, 0, 0); }
    std::string text(int ring) const
    {
        std::string t(Line(ring)->text, DISPLAY_COLUMNS);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
    // The marks of a line as one character a cell: '.' none, else the mark's digit.
    std::string marks(int ring) const
    {
        std::string m;
        for (int i = 0; i < DISPLAY_COLUMNS; ++i)
            m += Line(ring)->mark[i] ? char('0' + Line(ring)->mark[i]) : '.';
        return m.substr(0, m.find_last_not_of('.') + 1);
    }
    std::string fonts(int ring, int from, int to) const
    {
        std::string f;
        for (int i = from; i < to; ++i)
            f += char('0' + Line(ring)->font[i]);
        return f;
    }
    static int x(int column) { return DISPLAY_LEFT + column * kWidth + kWidth / 2; }
    int y(int ring) const
    {
        const int row = ((ring - (ViewLine() - Page() + 1)) % DISPLAY_CAPACITY + DISPLAY_CAPACITY) % DISPLAY_CAPACITY;
        return 1 + row * kHeight + kHeight / 2;
    }
};

struct RttyPatterns : ::testing::Test {
    void SetUp() override
    {
        RTTY_buildShiftTable();
        ASSERT_EQ(RTTY_compilePatterns(), 0);
    }
    void TearDown() override { RTTY_freePatterns(); }
};

} // namespace

TEST_F(RttyPatterns, TheCallsignQtcLineAndQtcHeaderTestsTakeOnlyWholeTexts)
{
    struct Case {
        const char* text;
        int callsign;
    } calls[] = {
        {"DL1ABC", 1}, {"F/DL1ABC", 1}, {"VP2/DL1ABC", 1}, {"3DA/DL1ABC", 1}, {"DL1ABC/P", 1}, {"DL1ABC/QRP", 1},
        {"4U1ITU", 1}, {"DL1ABC ", 0},  {"5NN", 0},         {"599", 0},         {"ABCD/DL1ABC", 0}, {"", 0},
        {"DL1ABC/QRPP", 0},
    };
    for (const Case& c : calls)
        EXPECT_EQ(CRttyDisplayText::IsCallsign(c.text), c.callsign) << c.text;

    char out[16] = "untouched";
    EXPECT_EQ(CRttyDisplayText::ParseQtcHeader("QTC 12/10", out, 15), 1);
    EXPECT_STREQ(out, "12/10");
    EXPECT_EQ(CRttyDisplayText::ParseQtcHeader("QTC: 3/5", out, 15), 1);
    EXPECT_STREQ(out, "3/5");
    std::strcpy(out, "untouched");
    EXPECT_EQ(CRttyDisplayText::ParseQtcHeader("QTC 12/10 QRV", out, 15), 0);
    EXPECT_EQ(CRttyDisplayText::ParseQtcHeader("QTC 12", out, 15), 0);
    EXPECT_STREQ(out, "untouched");

    char time[8] = "", call[8] = "", number[8] = "";
    EXPECT_EQ(CRttyDisplayText::ParseQtcLine("1234 DL1ABC 567", time, call, number, 7), 1);
    EXPECT_STREQ(time, "1234");
    EXPECT_STREQ(call, "DL1ABC");
    EXPECT_STREQ(number, "567");
    EXPECT_EQ(CRttyDisplayText::ParseQtcLine("0815-VP2/DL1ABC-12", time, call, number, 4), 1);
    EXPECT_STREQ(time, "0815");
    EXPECT_STREQ(call, "VP2/"); // cut to the maximum length
    EXPECT_STREQ(number, "12");
    EXPECT_EQ(CRttyDisplayText::ParseQtcLine("1234 DL1ABC", time, call, number, 7), 0);
    EXPECT_EQ(CRttyDisplayText::ParseQtcLine("1234 DL1ABC 567 ", time, call, number, 7), 0);
}

TEST_F(RttyPatterns, InvertSwapsLettersAndFiguresAndKeepsStatusLines)
{
    const char* letters = "ABCDEFGHIJKLMNOPQRTUVWXYZ";
    const char* figures = "-?:$3!&#8'().,901457;2/6\"";
    for (int i = 0; letters[i]; ++i) {
        EXPECT_EQ(RTTY_shiftPartner(static_cast<unsigned char>(letters[i])), static_cast<unsigned char>(figures[i]));
        EXPECT_EQ(RTTY_shiftPartner(static_cast<unsigned char>(figures[i])), static_cast<unsigned char>(letters[i]));
    }
    for (int c : {int('S'), int('a'), int(' '), 200, 255})
        EXPECT_EQ(RTTY_shiftPartner(static_cast<unsigned char>(c)), c);

    Rtty d;
    d.add("-?:$");
    d.AddMessage("MMTTY: Done!");
    d.Line(0)->mark[1] = RTTY_MARK_MULTIPLIER;
    d.Line(0)->font[2] = DISPLAY_FONT_BOLD;
    ASSERT_EQ(d.text(1), "*** MMTTY: Done!");
    d.SetSelection(0, 1 * 80 + 7);
    d.Invert();
    EXPECT_EQ(d.text(0), "ABCD");
    EXPECT_EQ(d.marks(0), "");
    EXPECT_EQ(d.fonts(0, 0, 4), "0000");
    EXPECT_EQ(d.Line(0)->attribute[0], RTTY_ATTR_RECEIVED);
    // The status line's first seven cells are swapped too, and keep their colour and bold.
    EXPECT_EQ(d.text(1), "*** ..5TY: Done!");
    EXPECT_EQ(d.Line(1)->attribute[5], RTTY_ATTR_STATUS);
    EXPECT_EQ(d.Line(1)->font[5], DISPLAY_FONT_BOLD);
    d.Invert();
    EXPECT_EQ(d.text(0), "-?:$");
    EXPECT_EQ(d.text(1), "*** MMTTY: Done!");

    // Nothing happens without a selection.
    d.SetSelection(5, 5);
    d.Invert();
    EXPECT_EQ(d.text(0), "-?:$");
}

TEST_F(RttyPatterns, ReceivedTextStatusLinesAndThePaletteAsTheWindowGivesThem)
{
    Rtty d;
    d.add("CQ CQ\r\nDE DL1ABC");
    EXPECT_EQ(d.text(0), "CQ CQ");
    EXPECT_EQ(d.text(1), "");
    EXPECT_EQ(d.text(2), "DE DL1ABC");
    d.AddMessage("MMTTY: Program not found!");
    EXPECT_EQ(d.text(3), "*** MMTTY: Program not found!");
    EXPECT_EQ(d.Line(3)->attribute[0], RTTY_ATTR_STATUS);
    EXPECT_EQ(d.Line(3)->font[0], DISPLAY_FONT_BOLD);
    EXPECT_EQ(d.GetColumn(), 0);
    d.AddMessage("again"); // at column 0: no empty line before it
    EXPECT_EQ(d.text(4), "*** again");

    EXPECT_TRUE(d.paletteMode);
    EXPECT_TRUE(d.middleSelects);
    EXPECT_EQ(d.palette, (std::vector<uint32_t>{0xFFFFFF, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
    d.SetPaletteColor(7, 0x00FFFF);
    EXPECT_EQ(d.palette[7], 0x00FFFFu);
    EXPECT_THROW(d.SetPaletteColor(8, 0), std::invalid_argument);
    EXPECT_THROW(d.SetPaletteColor(-1, 0), std::invalid_argument);
}

TEST_F(RttyPatterns, AClickPicksAMarkedRunOrAWordAndASelectionGivesItsWord)
{
    Rtty d;
    d.add("UR 599 14 DE AB1CDE QTC 1234 DL1ABC 567  \n");
    // A marked run, as a paint leaves it: "1234 DL1ABC 567" in the QTC background.
    for (int i = 24; i < 39; ++i)
        d.Line(0)->mark[i] = RTTY_MARK_QTC;
    std::string out;
    struct Case {
        int column;
        bool control;
        int result;
        std::string text;
    } cases[] = {
        {30, false, 1, "1234 DL1ABC 567"}, // the whole marked run
        {29, true, 1, "DL1ABC 567"},       // from the clicked cell on
        {15, false, 2, "AB1CDE"},
        {15, true, 2, "1CDE"},
        {4, false, 2, "599"},
        {2, false, 0, ""},                 // a blank
    };
    for (const Case& c : cases) {
        out.clear();
        d.SetSelection(0, 3);
        d.controlDown = c.control;
        EXPECT_EQ(d.PickWordAt(Rtty::x(c.column), d.y(0), out), c.result) << c.column;
        EXPECT_EQ(out, c.text);
        if (c.result) {
            EXPECT_EQ(d.CopySelection(), c.text);
        } else {
            EXPECT_FALSE(d.HasSelection());
        }
    }
    d.controlDown = false;
    // Below the last line (the current line is the view line): nothing, nothing changed.
    d.SetSelection(0, 3);
    EXPECT_EQ(d.PickWordAt(Rtty::x(3), d.y(0) + kHeight * 2, out), 0);
    EXPECT_EQ(d.SelectionEnd(), 3);

    // A selection on one line gives its word without the characters around it.
    d.SetSelection(12, 20);
    d.TakeSelectedWord();
    EXPECT_EQ(d.GrabbedText(), "AB1CDE");
    d.ClearGrabbed();
    d.SetSelection(20, 12); // made backwards
    d.TakeSelectedWord();
    EXPECT_EQ(d.GrabbedText(), "AB1CDE");
    EXPECT_EQ(d.SelectionStart(), 12);
    d.ClearGrabbed();
    d.SetSelection(12, 80 + 2); // two lines
    d.TakeSelectedWord();
    EXPECT_EQ(d.GrabbedText(), "");
    // A word in the last column, picked, is one line's word.
    Rtty edge;
    edge.add(std::string(74, ' ') + "DL1ABC");
    EXPECT_EQ(edge.PickWordAt(Rtty::x(77), edge.y(0), out), 2);
    edge.TakeSelectedWord();
    EXPECT_EQ(edge.GrabbedText(), "DL1ABC");
}

namespace {

// A log of the contest opened as the program opens it, the real MASTER.SCP among the
// databases and the no-radio driver on 20 m.
struct RttyMarking : outtest::OutputTest {
    void SetUp() override
    {
        OutputTest::SetUp();
        qxtest::writeFile(QxApp().GetDatabasePath() + "MASTER.SCP", qxtest::readFile("/usr/share/hamradio-files/MASTER.SCP"));
        QxApp().WriteSettingStringByName("RADIO1", "Init", "5 5");
        RTTY_buildShiftTable();
        ASSERT_EQ(RTTY_compilePatterns(), 0);
    }
    void TearDown() override
    {
        RADIO_closeAll();
        SCP_close();
        RTTY_freePatterns();
        OutputTest::TearDown();
    }
    void openLog(const outtest::Station& station, const std::vector<outtest::Qso>& qsos,
                 const std::string& name = "TEST.qx4")
    {
        open(station, qsos, name);
        RADIO_openAll();
        ASSERT_EQ(RADIO_getBand(0), 5);
    }
    static outtest::Qso rtty20(const std::string& call, const std::string& rcvd, int minute)
    {
        return {call, 5, 2, 140850, rcvd, minute};
    }
};

} // namespace

TEST_F(RttyMarking, CallsignsAreMarkedByWhatAQsoWouldBeWorthAndBoldWhenKnown)
{
    outtest::Station station;
    station.modeCategory = 3; // CQ WW RTTY
    openLog(station, {rtty20("DL1ABC", "59914", 1), rtty20("W1AW", "59905MA", 2)});

    Rtty d;
    d.SetRadio(0);
    EXPECT_EQ(d.GetCallsignFlags("DL1ABC"), RTTY_FLAG_DUPE);
    EXPECT_EQ(d.GetCallsignFlags("QQ1ABC"), RTTY_FLAG_UNKNOWN_COUNTRY);
    EXPECT_EQ(d.GetCallsignFlags("DL2XYZ"), 0u);
    EXPECT_NE(d.GetCallsignFlags("JA1ABV") & (RTTY_FLAG_NEW_MULTIPLIER | RTTY_FLAG_NEW_ZONE), 0u);

    d.add("CQ TEST DE DL1ABC\n");
    d.add("DE ", RTTY_ATTR_TRANSMITTED);
    d.add("JA1ABV JA1ABV\n");
    d.add("QQ1ABC DK2AI DL2XYZ JA1ABV DL2XYZ\n");
    d.MarkNewestLines();
    // DL1ABC is in the log: a dupe, bold.
    EXPECT_EQ(d.marks(0), "...........444444");
    EXPECT_EQ(d.fonts(0, 11, 17), "222222");
    // A line that starts with transmitted text gets no marks.
    EXPECT_EQ(d.marks(1), "");
    // Unknown country, not worked (from MASTER.SCP: bold), not worked, multiplier, not worked.
    EXPECT_EQ(d.marks(2), "444444.66666.666666.555555.666666");
    EXPECT_EQ(d.fonts(2, 7, 12), "22222");
    EXPECT_EQ(d.fonts(2, 13, 19), "000000");
    EXPECT_EQ(d.fonts(2, 20, 26), "222222");

    EXPECT_EQ(d.NotWorkedList(), (std::vector<std::string>{"DK2AI", "DL2XYZ", "DL2XYZ"}));
    EXPECT_EQ(d.MultiplierList(), (std::vector<std::string>{"JA1ABV"}));
    EXPECT_EQ(d.AllCallsList(), (std::vector<std::string>{"DK2AI", "DL2XYZ", "JA1ABV", "DL2XYZ"}));
    char call[14];
    EXPECT_EQ(d.GetHighlightedCallsign(call, 13, false), 6);
    EXPECT_STREQ(call, "DL2XYZ");
    EXPECT_EQ(d.GetHighlightedCallsign(call, 13, true), 6);
    EXPECT_STREQ(call, "JA1ABV");
    EXPECT_EQ(d.GetHighlightedCallsign(call, 3, true), 3);
    EXPECT_STREQ(call, "JA1");

    // Newer lines scroll the multiplier out of the marked lines: the newest not worked one
    // is then favoured; with only dupes there is nothing.
    for (int i = 0; i < 10; ++i)
        d.add("DL2XYZ DE DK2AI\n");
    d.MarkNewestLines();
    EXPECT_EQ(d.GetHighlightedCallsign(call, 13, true), 5);
    EXPECT_STREQ(call, "DK2AI");
    for (int i = 0; i < 11; ++i)
        d.add("DL1ABC QQ1ABC\n");
    d.MarkNewestLines();
    EXPECT_EQ(d.GetHighlightedCallsign(call, 13, true), 0);
    EXPECT_EQ(d.GetHighlightedCallsign(call, 13, false), 0);
}

TEST_F(RttyMarking, InWaeQtcLinesAndHeadersAreMarkedOverTheirCallsigns)
{
    outtest::Station station;
    station.call = "K1ABC";
    station.grid = "";
    station.contest = QX_CONTEST_WAEDC;
    station.modeCategory = 3;
    openLog(station, {rtty20("DL1ABC", "599001", 1)});

    Rtty d;
    d.SetRadio(0);
    d.add("QTC 12/10 QTC 12/10\n");
    d.add("1234 DL1ABC 567\n");
    d.add("0815-OH2XYZ-12 DE DL1ABC\n");
    d.MarkNewestLines();
    EXPECT_EQ(d.marks(0), "777777777.777777777");
    EXPECT_EQ(d.marks(1), "777777777777777");
    EXPECT_EQ(d.marks(2), "77777777777777....444444");
    std::string out;
    EXPECT_EQ(d.PickWordAt(Rtty::x(7), d.y(1), out), 1);
    EXPECT_EQ(out, "1234 DL1ABC 567");

    // Outside WAE the same lines only have their callsigns marked.
    RADIO_closeAll();
    outtest::Station cqww;
    cqww.modeCategory = 3;
    openLog(cqww, {rtty20("DL1ABC", "59914", 1)}, "CQWW.qx4");
    Rtty other;
    other.SetRadio(0);
    other.add("1234 DL1ABC 567\n");
    other.MarkNewestLines();
    EXPECT_EQ(other.marks(0), ".....444444");
}

TEST_F(RttyMarking, OnceTheRingHasWrappedTheLinesAtItsEndAreNoLongerMarked)
{
    outtest::Station station;
    station.modeCategory = 3;
    openLog(station, {rtty20("DL1ABC", "59914", 1)});
    Rtty d;
    d.SetRadio(0);
    for (int i = 0; i < 498; ++i)
        d.add("RYRYRY\n");
    d.add("DL2XYZ\n");
    ASSERT_EQ(d.CurrentLine(), 499);
    // Wrap: the current line is now at ring index 2, less than a page from the ring's start.
    d.add("DL2ABC\nDL2ABD\nDL2ABE\n");
    ASSERT_EQ(d.CurrentLine(), 2);
    d.MarkNewestLines();
    // "DL2XYZ" and "DL2ABC" at ring indexes 498 and 499: not marked, not listed.
    EXPECT_EQ(d.marks(498), "");
    EXPECT_EQ(d.marks(499), "");
    EXPECT_EQ(d.marks(0), "666666");
    EXPECT_EQ(d.AllCallsList(), (std::vector<std::string>{"DL2ABD", "DL2ABE"}));
    std::string out;
    EXPECT_EQ(d.PickWordAt(Rtty::x(1), d.y(498), out), 0);
}
