/*
 * Opens the reference-data dialogs against a temporary data root and checks the texts they show,
 * the files and settings they write and the messages they post. A test writes its data file below
 * that root, loads it with DTB_load or CALLSIGN_load into program-wide state, and only then builds
 * the dialog that reads this state. The fixture clears that state, the log and the message queue
 * around each test and records message boxes. Downloads go to an HTTP server on the loopback
 * address, and modal runs are steered by an action queued before the call that blocks.
 */
#include "app/qx_app.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "log/store/log_state.h"
#include "log/store/qso_record.h"
#include "loopback_server.h"
#include "platform/data_folders.h"
#include "platform/post_queue.h"
#include "refdata/callsign_patterns.h"
#include "refdata/exchange_db.h"
#include "refdata/ui/callsigns_syntax_report_dlg.h"
#include "refdata/data_file_servers.h"
#include "refdata/ui/country_files_dialogs.h"
#include "refdata/ui/data_file_servers_dlg.h"
#include "refdata/ui/exchanges_database_info_dlg.h"
#include "rules/current_rules.h"
#include "rules/rules.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// The least a contest needs for these tests: an exchange database name, two bands and two modes.
// The name is given without its extension, so "TEST" makes the dialog show "TEST.DTB".
class DatabaseRules : public CRules {
public:
    explicit DatabaseRules(const char* name)
    {
        strExchangeDbName = name;
        AppendBand(3, 0);
        AppendBand(5, 0);
        AppendMode(0);
        AppendMode(1);
    }
};

// Builds one record of exactly DTB_RECORD_SIZE bytes, the call at offset 0 and the exchange at
// offset 14, with NULs between and after. Each replace swaps equal lengths, so the size holds as
// long as the exchange ends inside the record. A call longer than 14 characters would have its
// tail overwritten by the exchange.
std::string record(const std::string& call, const std::string& exchange)
{
    std::string bytes(DTB_RECORD_SIZE, '\0');
    bytes.replace(0, call.size(), call);
    bytes.replace(14, exchange.size(), exchange);
    return bytes;
}

class RefdataDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        ASSERT_TRUE(QxApp().SetDataRoot(dir.path()));
        // Takes and drops whatever earlier tests left in the queue, so that a test counting posted
        // messages counts its own.
        platform::takePostedMessages();
        logState().qsos.clear();
        logState().cursorIndex = 0;
    }
    void TearDown() override
    {
        DTB_free();
        CALLSIGN_free();
        RULES_destroy();
        // The log holds plain pointers to pool records. They go back to the pool before the vector
        // is cleared, because afterwards nothing would refer to them.
        for (tagQSO_v4* q : logState().qsos)
            logState().pool.Release(q);
        logState().qsos.clear();
        // A test's hook captures its local variables by reference, so it must not stay installed
        // once the test body has ended.
        TOOLS_setDesktopHooks({});
    }
    void useDatabase(const char* name) { RULES_setCurrent(std::make_unique<DatabaseRules>(name)); }
    std::string dbPath(const std::string& name) const { return QxApp().GetDatabasePath() + name; }
    // Appends a QSO before the entry QSO (the log's last record).
    void logQso(const char* call, int band, int mode, int64_t time)
    {
        // The first call also creates the entry QSO, so the log's last element is a record that
        // was not logged. The insert at end() - 1 relies on it: on an empty vector that position
        // would not exist.
        if (logState().qsos.empty())
            logState().qsos.push_back(logState().pool.Allocate());
        tagQSO_v4* q = logState().pool.Allocate();
        std::strcpy(q->szLoggedCall, call);
        q->nBandID = band;
        q->nModeID = mode;
        q->lgmtTime = time;
        logState().qsos.insert(logState().qsos.end() - 1, q);
        // Puts the cursor back on the entry QSO after each insert. With four QSOs logged the log
        // holds five records and the cursor is 4.
        logState().cursorIndex = int(logState().qsos.size()) - 1;
    }
    // The widget is shown and its pending events are handled first, so that layout is settled
    // before the picture is taken. The file name is relative, so the picture lands in the working
    // directory.
    static void grabTo(QWidget& w, const char* file)
    {
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString::fromLatin1(file)));
    }
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
};

// Runs action on the next modal dialog once it is up (each dialog is acted on once: a
// dialog closing and the next one opening may share an address).
void onModal(std::function<void(QWidget*)> action)
{
    // The timer fires only when an event loop runs. Call this before the function that blocks in
    // the dialog: the dialog's own loop then runs the action.
    QTimer::singleShot(0, [action] {
        QWidget* w = QApplication::activeModalWidget();
        // With no modal dialog up, or one that was already acted on, the wait is queued again for
        // the next turn of the loop.
        if (!w || w->property("qxtestSeen").toBool())
            return onModal(action);
        w->setProperty("qxtestSeen", true);
        action(w);
    });
}

} // namespace

// Goes through three states in turn: no database, a database whose file is missing, and one with
// three records. Each dialog is built after its state is set up. The download button depends on
// the contest naming a database, not on the file being there.
TEST_F(RefdataDialogs, DatabaseDialogShowsWhatIsLoadedOrNone)
{
    {
        CExchangesDatabaseInfoDlg d; // no contest database at all
        EXPECT_EQ(d.Text(1711), "None");
        EXPECT_EQ(d.Text(1712), "None");
        EXPECT_EQ(d.Text(1713), "0");
        EXPECT_EQ(d.Text(1714), "0");
        EXPECT_EQ(d.Text(1804), "");
        EXPECT_FALSE(d.DownloadButton()->isEnabled());
    }
    useDatabase("TEST");
    DTB_load("TEST"); // the file is missing: loaded, empty, no path
    {
        CExchangesDatabaseInfoDlg d;
        EXPECT_EQ(d.Text(1711), "TEST.DTB");
        EXPECT_EQ(d.Text(1712), "None");
        EXPECT_TRUE(d.DownloadButton()->isEnabled());
    }
    // Drops the empty database loaded above, so that the next DTB_load has to read the file
    // written here.
    DTB_free();
    qxtest::writeFile(dbPath("TEST.DTB"), record("DL1ABC", "14") + record("K1AR", "5") + record("W1AW", "5"));
    DTB_load("TEST");
    CExchangesDatabaseInfoDlg d;
    EXPECT_EQ(d.Text(1711), "TEST.DTB");
    // K1AR and W1AW share the exchange "5", yet both counts are 3: neither field counts distinct
    // exchanges.
    EXPECT_EQ(d.Text(1713), "3");
    EXPECT_EQ(d.Text(1714), "3");
    // The long path is cut to the field, the whole path is its tooltip.
    const QLabel* path = d.Field(1712);
    EXPECT_EQ(qxui::toLocal8(path->toolTip()), DTB_getPath());
    // Measured in the label's own font, since the cut depends on pixel width and not on a number
    // of characters.
    EXPECT_LE(path->fontMetrics().horizontalAdvance(path->text()), path->width());
    // Whether the test's own folder fits depends on where TMPDIR lies: a path that surely fits.
    const std::string fits = "/a/databases/TEST.DTB";
    CExchangesDatabaseInfoDlg::FitTextToControl(d.Field(1712), fits);
    EXPECT_EQ(d.Text(1712), fits) << "a path that fits is shown whole";
    const std::string deep = "/" + std::string(200, 'x') + "/databases/TEST.DTB";
    CExchangesDatabaseInfoDlg::FitTextToControl(d.Field(1712), deep);
    EXPECT_LE(path->fontMetrics().horizontalAdvance(path->text()), path->width());
    // The byte 0x85 marks the place of the cut. The text that fits is compared whole above and so
    // has no such mark.
    EXPECT_NE(d.Text(1712).find("\x85"), std::string::npos) << d.Text(1712);
    EXPECT_NE(d.Text(1712).find("TEST.DTB"), std::string::npos) << "the file name stays visible";
    EXPECT_EQ(qxui::toLocal8(path->toolTip()), deep);
    grabTo(d, "exchanges_database_dlg.png");
}

// Presses Download in four situations: no server set, the backup question answered No, the same
// question answered Yes, and a local file that already equals the served one.
TEST_F(RefdataDialogs, DatabaseDownloadBacksUpReplacesAndAsksForAReload)
{
    qxtest::TempDir served;
    // Two records here against one in the old file. The sizes must differ, because a server file
    // of the same size counts as no update, as the end of this test shows.
    const std::string fresh = record("DL1ABC", "14") + record("OH2BH", "15");
    ASSERT_TRUE(platform::createFolderPath(served.file("databases")));
    qxtest::writeFile(served.file("databases/TEST.DTB"), fresh);
    auto server = fileServer(served.path());
    ASSERT_GT(server->port(), 0);
    int asked = 0;
    // Stands in for the question about reloading the log. Setting reloadNow to 1 and returning
    // true is an accepted box with the reload chosen, which the dialog then keeps in m_reload.
    g_askReloadLog = [&](QWidget*, int& reloadNow) {
        ++asked;
        reloadNow = 1;
        return true;
    };
    useDatabase("TEST");
    const std::string old = record("K1AR", "5");
    qxtest::writeFile(dbPath("TEST.DTB"), old);
    DTB_load("TEST");

    {
        CExchangesDatabaseInfoDlg d;
        d.OnBnClickedDownload();
        EXPECT_EQ(d.Text(1804), "No download server is configured.\nSet [DataFiles] MakerServer in Options > Data files > "
                                "Download servers...");
    }
    // The address is known only now, as the server picks its port at run time. The section and key
    // are the ones the status text above tells the user to set.
    QxApp().WriteSettingStringByName("DataFiles", "MakerServer",
                                     ("http://127.0.0.1:" + std::to_string(server->port())).c_str());
    {
        CExchangesDatabaseInfoDlg d;
        // The answer must be in place before the click, because the box is answered while
        // OnBnClickedDownload is still running.
        boxes.answers = {platform::IDNO};
        d.OnBnClickedDownload();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("backed up"), std::string::npos);
        EXPECT_EQ(qxtest::readFile(dbPath("TEST.DTB")), old) << "No keeps the database";
        EXPECT_EQ(d.m_reload, 0);
    }
    boxes.boxes.clear();
    CExchangesDatabaseInfoDlg d;
    boxes.answers = {platform::IDYES};
    d.OnBnClickedDownload();
    EXPECT_EQ(qxtest::readFile(dbPath("TEST.DTB")), fresh);
    EXPECT_EQ(d.Text(1804), "Download completed");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(d.m_reload, 1);
    int backups = 0;
    for (const auto& e : std::filesystem::directory_iterator(QxApp().GetDatabasePath())) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 is a "starts with" test. A backup lies beside the database under a
        // name beginning with "TEST_", and it must hold the old bytes, not the downloaded ones.
        if (name != "TEST.DTB" && name.rfind("TEST_", 0) == 0) {
            ++backups;
            EXPECT_EQ(qxtest::readFile(e.path().string()), old) << name;
        }
    }
    EXPECT_EQ(backups, 1);

    // Same size on the server: nothing to do, and the user is told so.
    boxes.boxes.clear();
    CExchangesDatabaseInfoDlg again;
    again.OnBnClickedDownload();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "No update available.");
    // Still 1 from the download before: without new data there is no question about reloading.
    EXPECT_EQ(asked, 1);
}

// Sets the reload flag by hand, so no server or download is involved. What is tested is the step
// after the dialog closes, where the command turns the flag into one posted QXM_RELOAD_LOG.
TEST_F(RefdataDialogs, DatabaseCommandReloadsTheLogWhenAsked)
{
    useDatabase("TEST");
    onModal([](QWidget* w) {
        auto* d = qobject_cast<CExchangesDatabaseInfoDlg*>(w);
        ASSERT_NE(d, nullptr);
        d->m_reload = 1; // as a completed download with the reload box ticked leaves it
        d->accept();
    });
    DTBUI_runExchangesDatabaseDialog(nullptr);
    const auto posted = platform::takePostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, unsigned(QXM_RELOAD_LOG));
}

namespace {

// A heading line followed by its pattern. The part of the heading after " - " becomes the remark
// in the report. The first pattern catches DL12AB, two letters and then two digits; the second
// catches QA1X by its leading Q. K1AR and OH2BH match neither.
const char* const kPatterns = "Error - Two digits after the prefix\n"
                              ":A:A:D:D\n"
                              "Warning - Q prefix\n"
                              "Q\n";

constexpr int64_t kTime = 1709647629; // 2024-03-05 14:07:09 UTC

// Reads one row as the local 8-bit strings the expectations are written in. The row must exist, as
// topLevelItem gives a null pointer beyond the end; callers check the row count first.
std::vector<std::string> row(const QTreeWidget* list, int r)
{
    std::vector<std::string> out;
    for (int c = 0; c < list->columnCount(); ++c)
        out.push_back(qxui::toLocal8(list->topLevelItem(r)->text(c)));
    return out;
}

} // namespace

TEST_F(RefdataDialogs, SyntaxReportListsTheBadCallsAndCopiesThem)
{
    qxtest::writeFile(QxApp().GetExtraPath() + "CALLSIGN.PAT", kPatterns);
    ASSERT_EQ(CALLSIGN_load(), 1);
    logQso("K1AR", 5, 0, kTime);
    logQso("DL12AB", 3, 1, kTime + 60);
    logQso("OH2BH", 5, 0, kTime + 120);
    logQso("QA1X", 5, 0, kTime + 3600);

    CCallsignsSyntaxReportDlg d;
    CALLSIGNUI_buildSyntaxReport(d);
    grabTo(d, "callsigns_syntax_report_dlg.png");
    const QTreeWidget* list = d.List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The first number counts report rows, the second is the QSO's place in the log: DL12AB was
    // logged second and QA1X fourth. kTime + 60 is 14:08:09, shown without its seconds, and kTime
    // + 3600 gives 15:07.
    EXPECT_EQ(row(list, 0), (std::vector<std::string>{"", "1", "2", "2024-03-05", "14:08", " 40  SSB", "DL12AB",
                                                      "Two digits after the prefix"}));
    EXPECT_EQ(row(list, 1), (std::vector<std::string>{"", "2", "4", "2024-03-05", "15:07", " 20   CW", "QA1X",
                                                      "Q prefix"}));
    EXPECT_EQ(list->columnWidth(6), 80);

    // The header begins with a tab because the row number column has no title. Lines end in a bare
    // LF here, unlike in the copy.
    const std::string text = "\tQSO #\tDate\tTime\tBand\tCallsign\tRemark\n"
                             "1\t2\t2024-03-05\t14:08\t 40  SSB\tDL12AB\tTwo digits after the prefix\n"
                             "2\t4\t2024-03-05\t15:07\t 20   CW\tQA1X\tQ prefix\n";
    EXPECT_EQ(d.ListText(), text);
    // The copy starts at the first column after the row number, lines end in CR LF.
    QApplication::clipboard()->clear();
    QTest::keyClick(d.List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(qxui::toLocal8(QApplication::clipboard()->text()),
              "QSO #\tDate\tTime\tBand\tCallsign\tRemark\r\n"
              "2\t2024-03-05\t14:08\t 40  SSB\tDL12AB\tTwo digits after the prefix\r\n"
              "4\t2024-03-05\t15:07\t 20   CW\tQA1X\tQ prefix\r\n");

    // "Open in Notepad": a text file handed to the desktop, never a program by name.
    std::vector<std::string> opened;
    std::string path;
    // No hooks are installed yet, so there is nothing to open the file with: the call fails and
    // leaves exactly one message box.
    EXPECT_FALSE(d.OnOpenInNotepad(&path)) << "without a desktop the user is told";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    TOOLS_setDesktopHooks({nullptr, [&](const std::string& address) {
                               opened.push_back(address);
                               return true;
                           }});
    EXPECT_TRUE(d.OnOpenInNotepad(&path));
    ASSERT_EQ(opened, std::vector<std::string>{"file://" + path});
    EXPECT_EQ(qxtest::readFile(path), text);
    std::remove(path.c_str());
    // Still the one box of the failed attempt; a successful opening shows none.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(RefdataDialogs, SyntaxReportDoubleClickGoesToTheQsoAndRefreshRebuilds)
{
    qxtest::writeFile(QxApp().GetExtraPath() + "CALLSIGN.PAT", kPatterns);
    ASSERT_EQ(CALLSIGN_load(), 1);
    logQso("DL12AB", 5, 0, kTime);
    logQso("K1AR", 5, 0, kTime);
    logQso("OH2BH", 5, 0, kTime);

    int shown = 0;
    std::vector<int> rows;
    // A std::function, so that the action can queue itself again by name. Queued copies refer to
    // the local variables here, which stay alive because CALLSIGNUI_runSyntaxReport returns only
    // after the last dialog has closed.
    std::function<void(QWidget*)> step = [&](QWidget* w) {
        auto* d = qobject_cast<CCallsignsSyntaxReportDlg*>(w);
        ASSERT_NE(d, nullptr);
        ++shown;
        rows.push_back(d->List()->topLevelItemCount());
        // Two rounds: the first moves the cursor, logs another bad call and asks for a refresh,
        // the second closes the report. The cursor is checked before logQso, which would move it
        // back to the entry QSO.
        if (shown == 1) {
            d->OnRowActivated(0);
            EXPECT_EQ(logState().cursorIndex, 0) << "the entry line is on QSO 1";
            logQso("QA1X", 5, 0, kTime); // logged while the report is open
            // Queued before F5, as the refresh brings up another dialog. The first one carries the
            // seen mark, so the action waits for the one that follows.
            onModal(step);
            QTest::keyClick(d->List(), Qt::Key_F5);
        } else {
            QTest::keyClick(d->List(), Qt::Key_Escape);
        }
    };
    onModal(step);
    CALLSIGNUI_runSyntaxReport(nullptr);
    EXPECT_EQ(shown, 2);
    // One bad call in the first report, two in the second: the refresh has read the log again and
    // found QA1X.
    EXPECT_EQ(rows, (std::vector<int>{1, 2}));
}

// One field per download server, public defaults where there are public sources, a test
// that asks the typed server for a file it holds, and OK writing only what changed.
TEST_F(RefdataDialogs, DownloadServersAreSetAndTestedInOneDialog)
{
    qxtest::TempDir served;
    ASSERT_TRUE(platform::createFolderPath(served.file("downloads")));
    // The SCP test button asks for this very path, so the file has to exist for the server to
    // count as answering.
    qxtest::writeFile(served.file("downloads/MASTER.SCP"), "K1AR\n");
    auto server = fileServer(served.path());
    ASSERT_GT(server->port(), 0);
    const std::string local = "http://127.0.0.1:" + std::to_string(server->port());

    CDataFileServersDlg d;
    auto text = [&](int i) { return qxui::toLocal8(d.AddressField(i)->text()); };
    // Nothing has been written to the settings yet, so these are the built-in defaults; the three
    // empty ones have no public address.
    EXPECT_EQ(text(DATAFILES_MAKER), "");
    EXPECT_EQ(text(DATAFILES_SCP), "https://www.supercheckpartial.com");
    EXPECT_EQ(text(DATAFILES_FCC), "");
    EXPECT_EQ(text(DATAFILES_BEACONS), "https://www.ncdxf.org/beacon/");
    EXPECT_EQ(text(DATAFILES_SPOTTERS), "");

    QTest::mouseClick(d.TestButton(DATAFILES_MAKER), Qt::LeftButton);
    EXPECT_EQ(d.ResultText(DATAFILES_MAKER), "Not set: downloads from this server are not offered.");

    // Typed with a trailing slash. The tested address has a single slash before "downloads", and
    // the stored one, compared after OK, has none.
    d.AddressField(DATAFILES_SCP)->setText(QString::fromStdString(local + "/"));
    QTest::mouseClick(d.TestButton(DATAFILES_SCP), Qt::LeftButton);
    EXPECT_EQ(d.ResultText(DATAFILES_SCP), "Answered: " + local + "/downloads/MASTER.SCP");

    // The same server, but it holds no CTY.DAT. An HTTP error such as 404 counts as no answer,
    // even though the server was reached.
    d.AddressField(DATAFILES_MAKER)->setText(QString::fromStdString(local));
    QTest::mouseClick(d.TestButton(DATAFILES_MAKER), Qt::LeftButton);
    EXPECT_EQ(d.ResultText(DATAFILES_MAKER), "No answer from " + local + "/files/country/CTY.DAT: [404] Not Found");

    // A closed port: the cause as a download would give it.
    d.AddressField(DATAFILES_SPOTTERS)->setText(QStringLiteral("http://127.0.0.1:9"));
    QTest::mouseClick(d.TestButton(DATAFILES_SPOTTERS), Qt::LeftButton);
    // Only the beginning is compared, up to the colon; the cause after it is left open.
    EXPECT_EQ(d.ResultText(DATAFILES_SPOTTERS).rfind("No answer from http://127.0.0.1:9/SPOTTERS.DAT: ", 0), 0u)
        << d.ResultText(DATAFILES_SPOTTERS);
    // Back to the value the dialog opened with, so OK must see no change here. The check for a
    // missing SpottersDownloadBase below depends on it.
    d.AddressField(DATAFILES_SPOTTERS)->clear();

    d.AddressField(DATAFILES_BEACONS)->clear(); // no beacon status wanted
    d.accept();
    EXPECT_EQ(DATAFILES_scpServer(), local);
    EXPECT_EQ(DATAFILES_makerServer(), local);
    EXPECT_EQ(DATAFILES_address(DATAFILES_BEACONS), "");
    std::string written;
    // The default "?" tells an empty value from a missing key: an empty result means the key was
    // written empty, a returned "?" means it was never written.
    EXPECT_EQ(QxApp().GetSettingStringByName("NCDXF", "BaseAddress", "?", written), 0);
    EXPECT_EQ(written, "") << "an emptied default is written empty";
    EXPECT_GT(QxApp().GetSettingStringByName("DxCluster", "SpottersDownloadBase", "?", written), 0) << "not written";
    EXPECT_EQ(written, "?");
    EXPECT_EQ(DATAFILES_notConfiguredText(DATAFILES_SPOTTERS),
              "No download server is configured.\nSet [DxCluster] SpottersDownloadBase in Options > Data files > Download "
              "servers...");
}
