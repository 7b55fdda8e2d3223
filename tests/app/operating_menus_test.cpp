// The Commands, Edit, Messages and Tools menus and the countdown timer as the operator
// meets them: the real main window started as main() does on a CQ WW CW log, menus opened
// for their rules, items chosen, boxes answered; the countdown driven by an injected clock.
#include "app/ui/countdown_timer_dlg.h"
#include "app/ui/commands_menu.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_text_command_hooks.h"
#include "keying/cw/morse_engine.h"
#include "keying/ui/cw_settings_dlgs.h"
#include "log/entry/entry_keys.h"
#include "log/entry/text_commands.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/log_sync.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_manager.h"
#include "rules/contest_ids.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "menu_bar.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr int64_t kMonday1000 = 1704103200; // 2024-01-01 10:00:00 UTC, a Monday

struct OperatingMenus : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string log;
    std::unique_ptr<qxui::CQxFrame> frame;
    int category = 0;   // the log's operator category
    int contest = 200;  // CQ WW DX
    std::string ini = "[Options]\nLanguage=1\n";

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string root = dir.path() + "root/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", ini);
        platform::takePostedMessages();
        log = dir.file("cqww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "STN1");
        header.nContestId = contest;
        header.nModeCategoryId = 0; // CW
        header.nCategoryId = category;
        LOG_saveHeader(&header, log.c_str());
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        qxtest::settle(50);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        qxtest::settle(100);
        ASSERT_TRUE(frame->IsLogOpen());
    }
    void TearDown() override
    {
        SYNC_setEnabled(0);
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void logQso(const char* call, const char* zone)
    {
        QTest::keyClicks(entry(), QString::fromLatin1(call));
        QTest::keyClick(entry(), Qt::Key_Space);
        QTest::keyClick(entry(), Qt::Key_K, Qt::ControlModifier);
        QTest::keyClicks(entry(), QString::fromLatin1(zone));
        QTest::keyClick(entry(), Qt::Key_Return);
    }
    // Opens every menu on the way to the item, as the operator does, so each rule runs.
    QAction* open(int id)
    {
        QAction* found = nullptr;
        for (QAction* a : frame->findChildren<QAction*>(QStringLiteral("cmd%1").arg(id)))
            if (qobject_cast<QMenu*>(a->parent()))
                found = found ? found : a;
        if (!found)
            return nullptr;
        std::vector<QMenu*> chain;
        for (QObject* p = found->parent(); p; p = p->parent())
            if (auto* m = qobject_cast<QMenu*>(p))
                chain.insert(chain.begin(), m);
        for (QMenu* m : chain)
            emit m->aboutToShow();
        return found;
    }
    void choose(int id)
    {
        QAction* a = open(id);
        ASSERT_NE(a, nullptr) << id;
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
    }
    QMenu* topMenu(const char* title) { return qxtest::menuTitled(frame->menuBar(), QString::fromLatin1(title)); }
};

struct OperatingMenusMultiTwo : OperatingMenus {
    OperatingMenusMultiTwo() { category = QX_CATEGORY_MULTI_TWO; }
};

struct OperatingMenusContest400 : OperatingMenus {
    OperatingMenusContest400() { contest = 400; }
};

struct OperatingMenusNaqpMultiTwo : OperatingMenus {
    OperatingMenusNaqpMultiTwo()
    {
        contest = QX_CONTEST_NAQP;
        category = QX_CATEGORY_MULTI_TWO;
    }
};

struct OperatingMenusInterlock : OperatingMenus {
    OperatingMenusInterlock() { ini += "InterlockFeature=1\n"; }
};

// What the menus show of one log, each menu opened on the way as the operator does.
struct MenuLook {
    bool zones2, interlock, opName;
    std::string zones, countries, toggle;
};

struct Clock {
    int64_t now = kMonday1000;
    std::function<int64_t()> previous = CCountdownTimerDlg::Clock();
    Clock()
    {
        CCountdownTimerDlg::Clock() = [this] { return now; };
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~Clock()
    {
        CCountdownTimerDlg::Clock() = previous;
        unsetenv("TZ");
        tzset();
    }
};

} // namespace

TEST(CountdownTimer, StartsFromTheLastQsoOrNowAndCountsToTheEnd)
{
    qxtest::MessageBoxRecorder boxes;
    Clock clock;
    struct Case {
        int hours, minutes;
        int64_t base;
        bool runs;
        const char* remaining;
        const char* endLine;
    };
    const Case cases[] = {
        // An empty log counts from now.
        {1, 0, 0, true, "01:00:00", "End time UTC: Today 11:00 - End time local (PC): Today 11:00"},
        // From the last QSO's minute: 30 minutes ago, 1 h waiting leaves 30 minutes.
        {1, 0, kMonday1000 - 1800, true, "00:30:00", "End time UTC: Today 10:30 - End time local (PC): Today 10:30"},
        // 24 hours or more show their hours modulo 24; the line names the weekday.
        {47, 59, 0, true, "23:59:00", "End time UTC: Wednesday 09:59 - End time local (PC): Wednesday 09:59"},
        // The last QSO is two hours old: the end has passed.
        {1, 0, kMonday1000 - 7200, false, "", ""},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        CCountdownTimerDlg dialog;
        dialog.m_hours = c.hours;
        dialog.m_minutes = c.minutes;
        dialog.m_baseTime = c.base;
        dialog.show();
        dialog.OnStart();
        EXPECT_EQ(dialog.IsRunning(), c.runs) << c.hours;
        EXPECT_EQ(dialog.RemainingText().toStdString(), c.remaining);
        EXPECT_EQ(dialog.EndTimeText().toStdString(), c.endLine);
        EXPECT_EQ(dialog.StartButton()->isEnabled(), !c.runs);
        EXPECT_EQ(dialog.StopButton()->isEnabled(), c.runs);
        if (!c.runs) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, "The last QSO was entered longer ago than the requested waiting time.");
            EXPECT_EQ(boxes.boxes[0].flags & platform::MB_ICONMASK, unsigned(platform::MB_ICONERROR));
        }
    }

    // Zero waiting time starts nothing; empty edits count as 0.
    CCountdownTimerDlg zero;
    zero.show();
    zero.HoursEdit()->clear();
    zero.MinutesEdit()->clear();
    zero.OnStart();
    EXPECT_FALSE(zero.IsRunning());
}

TEST(CountdownTimer, EndsClosesAndAsksBeforeStopping)
{
    qxtest::MessageBoxRecorder boxes;
    Clock clock;
    CCountdownTimerDlg dialog;
    dialog.m_hours = 0;
    dialog.m_minutes = 1;
    dialog.show();
    dialog.OnStart();
    ASSERT_TRUE(dialog.IsRunning());
    clock.now += 20;
    dialog.OnTick();
    EXPECT_EQ(dialog.RemainingText().toStdString(), "00:00:40");

    // Escape answered No keeps the dialog and the countdown; Stop answered Yes stops it.
    boxes.answers = {platform::IDNO};
    QTest::keyClick(&dialog, Qt::Key_Escape);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "A countdown is in progress. Do you want to stop it?");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.IsRunning());
    boxes.answers = {platform::IDYES};
    dialog.OnStop();
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_TRUE(dialog.isVisible());

    // A countdown that ends stays open unless asked to close; never below zero.
    dialog.OnStart();
    ASSERT_TRUE(dialog.IsRunning());
    clock.now += 3600;
    dialog.OnTick();
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_EQ(dialog.RemainingText().toStdString(), "00:00:00");
    EXPECT_TRUE(dialog.isVisible());
    dialog.CloseBox()->setChecked(true);
    dialog.OnStart();
    ASSERT_TRUE(dialog.IsRunning());
    clock.now += 60;
    dialog.OnTick();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(OperatingMenus, CountdownFromTheToolsMenuAndTheTimerCommand)
{
    Clock clock;
    bool seen = false;
    qxtest::onModal<CCountdownTimerDlg>([&](CCountdownTimerDlg* d) {
        seen = true;
        EXPECT_EQ(d->HoursEdit()->text(), QStringLiteral("1"));
        EXPECT_EQ(d->MinutesEdit()->text(), QStringLiteral("0"));
        EXPECT_FALSE(d->IsRunning());
        d->reject();
    });
    choose(33618);
    EXPECT_TRUE(seen);

    // TIMER starts at once, counting from the last QSO's minute.
    logQso("DL1ABC", "14");
    ASSERT_EQ(LOG_getQsoCount(), 1);
    const int64_t lastMinute = LOG_getQso(0)->lgmtTime / 60 * 60;
    clock.now = lastMinute + 5;
    seen = false;
    qxtest::onModal<CCountdownTimerDlg>([&](CCountdownTimerDlg* d) {
        qxtest::waitFor([d] { return d->IsRunning(); }, 1000);
        seen = true;
        EXPECT_TRUE(d->IsRunning());
        EXPECT_EQ(d->EndTime(), lastMinute + 90 * 60);
        boxes.answers = {platform::IDYES};
        d->reject();
    });
    EXPECT_EQ(LOG_processTextCommand("TIMER/1H30", nullptr, nullptr), 1);
    EXPECT_TRUE(seen);
    EXPECT_EQ(LOG_openCountdownTimer(49, 0, 1), 0);
}

TEST_F(OperatingMenus, DeleteQsoAsksKeepsABackupAndIsRefusedUnderSync)
{
    logQso("DL1ABC", "14");
    logQso("K1ABC", "5");
    ASSERT_EQ(LOG_getQsoCount(), 2);
    EXPECT_FALSE(open(32882)->isEnabled()) << "the cursor is on the new entry";
    LOG_gotoQso(1);
    ASSERT_EQ(LOG_getCurrentQsoIndex(), 0);
    EXPECT_TRUE(open(32882)->isEnabled());

    SYNC_setEnabled(1);
    boxes.boxes.clear();
    frame->DeleteCurrentQso(true); // even with Ctrl held
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].text,
              "Deleting a QSO is not allowed when the\nLOG synchronisation through the network is\nactive.");
    EXPECT_EQ(LOG_getQsoCount(), 2);
    SYNC_setEnabled(0);

    boxes.boxes.clear();
    boxes.answers = {platform::IDNO};
    choose(32882);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Caution! Deletion of a QSO is not reversible.\nWould you like to delete the QSO #1 with DL1ABC anyway?");
    EXPECT_EQ(LOG_getQsoCount(), 2);

    const std::string before = qxtest::readFile(log);
    boxes.boxes.clear();
    frame->DeleteCurrentQso(true); // Ctrl held: no question
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(LOG_getQsoCount(), 1);
    EXPECT_STREQ(LOG_getQso(0)->szLoggedCall, "K1ABC");
    const std::string backup = log.substr(0, log.size() - 3) + "BAK";
    EXPECT_EQ(qxtest::readFile(backup), before);
    EXPECT_EQ(qxtest::readFile(log).size(), before.size() - 544);
}

TEST_F(OperatingMenus, MenusInOrderWithTheirRules)
{
    std::vector<std::string> titles;
    for (QAction* a : frame->menuBar()->actions())
        if (a->isVisible())
            titles.push_back(qxtest::shownText(a).toStdString());
    const std::vector<std::string> expected = {"File", "Edit", "Commands", "Messages", "Options", "Tools"};
    for (const std::string& t : expected)
        EXPECT_NE(std::find(titles.begin(), titles.end(), t), titles.end()) << t;

    // Receive QTC stays in the Commands menu but shows only where QTCs are received.
    EXPECT_FALSE(open(33046)->isVisible());
    // The CW/RTTY messages popup is live in CW; the carrier timer ticks with the keyer.
    QMenu* commands = topMenu("Commands");
    ASSERT_NE(commands, nullptr);
    emit commands->aboutToShow();
    EXPECT_TRUE(commands->actions().first()->isEnabled());
    EXPECT_EQ(commands->actions().first()->text(), QStringLiteral("CW/RTTY messages"));

    // Texts follow what is typed.
    QTest::keyClicks(entry(), QStringLiteral("28"));
    EXPECT_EQ(open(33022)->text(), QStringLiteral("CW speed set at 28 WPM\tAlt+V"));
    EXPECT_EQ(open(33020)->text(), QStringLiteral("Goto QSO #28\tCtrl+G"));
    QTest::keyClick(entry(), Qt::Key_W, Qt::AltModifier);

    // Data entry modes: chosen, stored and ticked.
    choose(33125);
    EXPECT_EQ(LOG_getAutoGuessMode(), 1);
    EXPECT_TRUE(open(33125)->isChecked());
    EXPECT_FALSE(open(33124)->isChecked());
    choose(33208);
    EXPECT_EQ(LOG_getDataEntryPriority(), 1);

    // Move in my log only flips the frame's flag.
    const bool scroll = frame->IsScrollInMyLog();
    choose(33033);
    EXPECT_NE(frame->IsScrollInMyLog(), scroll);

    // Targets are offered outside contests 400 and 410.
    EXPECT_TRUE(open(33147)->isEnabled());
    // The notes of the log come from the Check log popup, greyed while the file is missing.
    EXPECT_FALSE(open(33521)->isEnabled());
    EXPECT_TRUE(open(33522)->isEnabled());
}

TEST_F(OperatingMenus, StationTypeSetsTheEntryFlagsAndTheStickySetting)
{
    frame->SetStationType(STATIONFLAG_MULT | STATIONFLAG_SUPPORT);
    choose(32924); // Run clears Run 2 and Mult, keeps Support
    EXPECT_EQ(LOG_getEntryStationFlags(), STATIONFLAG_SUPPORT);
    choose(32928); // Support toggles
    EXPECT_EQ(LOG_getEntryStationFlags(), 0);
    EXPECT_FALSE(open(32928)->isChecked());
    const bool sticky = frame->IsStationTypeSticky();
    choose(33317);
    EXPECT_NE(frame->IsStationTypeSticky(), sticky);
    EXPECT_EQ(open(33317)->isChecked(), !sticky);
}

TEST_F(OperatingMenus, FrequencySwapGivesUpOnAKeyedRadioAndSwapsOtherwise)
{
    const int current = RADIO_getCurrentRadio();
    PORTS_pttOn(current);
    EXPECT_FALSE(frame->SwapFrequencyOnBothRadios());
    EXPECT_EQ(RADIO_getCurrentRadio(), current);
    PORTS_pttOff();
    EXPECT_TRUE(frame->SwapFrequencyOnBothRadios());
    EXPECT_NE(RADIO_getCurrentRadio(), current);
}

TEST_F(OperatingMenus, CwWeightTakesADecimalAndKeepsTheOldOneForNoNumber)
{
    std::string typed, shown;
    MORSE_setWeight(30, 0);
    // "abc" cannot be typed into the box; a weight out of range keeps the dialog open
    // until Cancel puts the weight it started with back.
    const std::pair<const char*, int> cases[] = {{"3.5", 35}, {"abc", 35}, {"0", 35}, {"2.8", 28}};
    for (const auto& [text, weight] : cases) {
        qxtest::onModal<CCwWeightDlg>([&, text = text](CCwWeightDlg* d) {
            shown = d->Edit()->text().toStdString();
            d->Edit()->clear();
            QTest::keyClicks(d->Edit(), QString::fromLatin1(text));
            static_cast<QDialog*>(d)->accept();
            if (d->isVisible())
                static_cast<QDialog*>(d)->reject();
        });
        choose(33048);
        EXPECT_EQ(MORSE_getWeight(), weight) << text;
    }
    EXPECT_EQ(shown, "3.5");
}

TEST_F(OperatingMenusMultiTwo, StationTypesFollowTheCategoryAndTheToggleSetsRun2)
{
    ASSERT_TRUE(RULES_isMultiTwoCategory());
    const bool o2 = RULES_hasCategoryOption(2) != 0;
    EXPECT_EQ(open(32924)->isEnabled(), !o2);
    EXPECT_EQ(open(32925)->isEnabled(), o2);
    EXPECT_EQ(open(32926)->isEnabled(), o2);
    EXPECT_FALSE(open(32927)->isEnabled()) << "Mult is not a two-transmitter type";
    EXPECT_FALSE(open(32924)->isChecked()) << "Run is not ticked in a two-transmitter category";
    EXPECT_TRUE(open(32925)->isChecked());
    choose(33624);
    EXPECT_EQ(LOG_getEntryStationFlags() & STATIONFLAG_RUN2, STATIONFLAG_RUN2);
    EXPECT_TRUE(open(32926)->isChecked());
    EXPECT_FALSE(open(32925)->isChecked());
}

TEST_F(OperatingMenusContest400, TargetsAreGreyed)
{
    EXPECT_FALSE(open(33147)->isEnabled());
    EXPECT_FALSE(open(33144)->isEnabled());
}

namespace {
MenuLook lookAtMenus(OperatingMenus& t)
{
    MenuLook look;
    auto visible = [&t](int id) {
        QAction* a = t.open(id);
        return a && a->isVisible();
    };
    auto text = [&t](int id) {
        QAction* a = t.open(id);
        return a ? a->text().toStdString() : std::string();
    };
    look.zones2 = visible(33298);
    look.interlock = visible(33644);
    look.opName = visible(33373);
    look.zones = text(33023);
    look.countries = text(32824);
    look.toggle = text(33624);
    return look;
}
} // namespace

// The menus follow the contest of the log opened: CQ WW's own window names, no second
// zone window, no operator name, no interlock item while the feature is off.
TEST_F(OperatingMenus, TheMenusOfACqwwLog)
{
    const MenuLook look = lookAtMenus(*this);
    EXPECT_EQ(look.zones, "Worked zones\tAlt+Z");
    EXPECT_EQ(look.countries, "Worked DXCC\tAlt+M");
    EXPECT_FALSE(look.zones2);
    EXPECT_FALSE(look.opName);
    EXPECT_FALSE(look.interlock);
    EXPECT_EQ(look.toggle, "Toggle Run / Mult\tAlt+Y");
    // Closing the log takes the log's menus away and File > Close with them.
    QAction* close = frame->MenuCommand(57602);
    ASSERT_NE(close, nullptr);
    emit topMenu("File")->aboutToShow();
    ASSERT_TRUE(close->isVisible());
    close->trigger();
    ASSERT_FALSE(frame->IsLogOpen());
    emit topMenu("File")->aboutToShow();
    EXPECT_FALSE(close->isVisible());
}

TEST_F(OperatingMenusNaqpMultiTwo, TheMenusOfAMultiTwoNaqpLog)
{
    const MenuLook look = lookAtMenus(*this);
    EXPECT_TRUE(look.opName);
    EXPECT_EQ(look.toggle, "Toggle Run1 / Run2\tAlt+Y");
    EXPECT_EQ(look.zones.substr(look.zones.find('\t')), "\tAlt+Z");
    EXPECT_NE(look.zones, "Worked zones\tAlt+Z") << "the contest names its own window";
    EXPECT_FALSE(look.interlock);
}

TEST_F(OperatingMenusInterlock, TheInterlockItemIsThereWithTheFeature)
{
    const MenuLook look = lookAtMenus(*this);
    EXPECT_TRUE(look.interlock);
    EXPECT_FALSE(look.opName);
}
