/*
 * Runs the N+1 window and the master and country file dialogs on real files in a temporary data
 * folder, and checks what they draw, store and ask. Calls reach the window through the open master
 * file, the log and the dupe sheet; a request is searched on another thread, and the window has to
 * be painted again before its cells can be read. Downloads go to servers on the loopback address,
 * while message boxes and the reload question are answered by the tests. Log state, settings and
 * paths are global, so the fixture sets them up before anything is opened.
 */
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/index/dupe_sheet.h"
#include "log/file/log_accessors.h"
#include "log/store/log_state.h"
#include "loopback_server.h"
#include "platform/data_folders.h"
#include "platform/post_queue.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"
#include "refdata/ui/country_files_dialogs.h"
#include "refdata/ui/np1_wnd.h"
#include "refdata/ui/scp_file_dialogs.h"
#include "test_support.h"
#include "ui_start.h"

#include "foundation/ui/progress_wnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Gives up silently after 10 seconds; the checks that follow each call then fail on the old or
// empty list.
void settleNp1()
{
    QElapsedTimer clock;
    clock.start();
    while (!SCP_isNp1Settled() && clock.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct ScpWindows : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    tagSCP_OPEN_PLAN plan;

    void SetUp() override
    {
        SETTINGS_initNames();
        // The environment has to be set before the paths are initialised, so that data folders are
        // resolved inside the temporary directory.
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        ASSERT_TRUE(QxApp().InitPaths("-n"));
        platform::takePostedMessages();
        plan.folder = QxApp().GetDatabasePath();
        plan.bandClass = "HF";
        for (bool& b : plan.contestBand)
            b = true;
        for (bool& m : plan.contestMode)
            m = true;
        logState().qsos.clear();
        logState().cursorIndex = 0;
        DUPE_init(1, 1); // dupes per band and per mode, as in CQ WW
    }
    void TearDown() override
    {
        SCP_close();
        DUPE_free();
        // The list holds bare pointers to pool records, so each record goes back to the pool
        // before the list is cleared.
        for (tagQSO_v4* q : logState().qsos)
            logState().pool.Release(q);
        logState().qsos.clear();
        unsetenv("XDG_RUNTIME_DIR");
    }
    void put(const std::string& name, const std::string& text) { qxtest::writeFile(plan.folder + name, text); }
    // Adds a QSO in front of the entry being typed and tells both the dupe sheet and the call
    // search about it. The call must fit the fixed-size field it is copied into.
    void logQso(const char* call, int band, int mode)
    {
        tagQSO_v4* q = logState().pool.Allocate();
        std::strcpy(q->szLoggedCall, call);
        q->nBandID = band;
        q->nModeID = mode;
        // The last record is the QSO being entered.
        if (logState().qsos.empty())
            logState().qsos.push_back(logState().pool.Allocate());
        logState().qsos.insert(logState().qsos.end() - 1, q);
        // The new record sits just before the entry record. The first call makes a list of two,
        // giving index 0 and cursor 1; the second gives index 1 and cursor 2.
        const int index = int(logState().qsos.size()) - 2;
        logState().cursorIndex = index + 1;
        DUPE_addQso(index, q, 0, 1);
        SCP_addLogCall(call); // as the log road files each QSO it adds
    }
};

// The cells are those of the last paint, so the window has to be grabbed after a search or a band
// change before this is called.
std::vector<std::string> texts(const CNp1Wnd& w)
{
    std::vector<std::string> out;
    for (const CNp1Wnd::Drawn& d : w.DrawnCells())
        out.push_back(d.text);
    return out;
}

// The centre of the cell that shows N+1 entry `index`.
QPoint cellOf(const CNp1Wnd& w, int index)
{
    // Scanning row by row from the top left, the first hit is on the cell's upper edge; three
    // pixels further in lies inside the cell. An entry that isn't drawn gives (-1, -1).
    for (int y = 0; y < w.height(); ++y)
        for (int x = 0; x < w.width(); ++x)
            if (w.HitTest(x, y) == index)
                return QPoint(x + 3, y + 3);
    return QPoint(-1, -1);
}

} // namespace

TEST_F(ScpWindows, Np1WindowStylesCallsAndPutsOneIntoTheEntryLine)
{
    put("MASTER.SCP", "DL1ABD\nDL1ABE\nDL1BAC\n");
    SCP_openWith(plan);
    logQso("DL1ABD", 5, 0); // 20 m CW
    auto window = qxtest::startQx(QxApp().GetDataRoot());
    qxui::CQxFrame& frame = *window;
    std::vector<std::pair<uintptr_t, std::string>> filled;
    frame.onPostedMessage = [&](const platform::PostedMessage& m) {
        // The text is copied while the handler runs, so the checks don't depend on how long the
        // pointer in the message stays valid.
        if (m.message == QXM_FILL_CALLSIGN)
            filled.emplace_back(m.wParam, reinterpret_cast<const char*>(m.lParam));
    };
    CChildWnd::Context().mainWindow = frame.EntryWindow();
    CNp1Wnd w;
    ASSERT_TRUE(w.Create(frame.EntryWindow()));
    w.resize(600, 200);
    w.OnFrameHook();
    w.grab(); // the first paint measures the columns
    SCP_requestNp1("DL1ABC", 0, 0);
    settleNp1();

    struct Case {
        int band, mode;
        int color, font;
    };
    // DL1ABD was logged on band 5 in mode 0 only. On band 3 it is therefore worked, but not here,
    // and on band 5 it is a dupe; DL1ABE was never logged and keeps its colour in both cases. No
    // new search is requested in between: painting again is enough to restyle the cells.
    for (const Case& c : {Case{3, 0, CNp1Wnd::COLOR_NOT_WORKED_HERE, 1}, Case{5, 0, CNp1Wnd::COLOR_DUPE, 2}}) {
        logState().currentBand = c.band;
        logState().currentMode = c.mode;
        w.grab();
        ASSERT_EQ(texts(w), (std::vector<std::string>{"[UNIQUE]", "DL1ABD", "DL1ABE", "DL1BAC"}));
        EXPECT_EQ(w.DrawnCells()[0].color, CNp1Wnd::COLOR_UNIQUE_TEXT);
        EXPECT_EQ(w.DrawnCells()[1].color, c.color) << c.band;
        EXPECT_EQ(w.DrawnCells()[1].font, c.font) << c.band;
        EXPECT_EQ(w.DrawnCells()[2].color, CNp1Wnd::COLOR_NOT_WORKED);
    }

    // Entry 0 is the header and entry 2 is DL1ABE, the call expected in the message after the
    // second double click.
    const QPoint unique = cellOf(w, 0), call = cellOf(w, 2);
    ASSERT_GE(call.x(), 0);
    w.DoubleClickAt(unique.x(), unique.y());
    EXPECT_TRUE(filled.empty()) << "[UNIQUE] is not a call";
    w.DoubleClickAt(call.x(), call.y());
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0], (std::pair<uintptr_t, std::string>{1, "DL1ABE"}));

    // Hidden, the window is not searched for; shown, it searches the last call at once.
    w.OnShowWindowHook(SW_HIDE);
    SCP_requestNp1("DL1ABF", 0, 0);
    settleNp1();
    // Still the list for DL1ABC, a header and three calls. The new text is searched only once the
    // window is shown, and then DL1BAC drops out because it is more than one edit from DL1ABF.
    EXPECT_EQ(SCP_getNp1ResultCount(), 4);
    w.OnShowWindowHook(SW_SHOW);
    settleNp1();
    w.grab();
    EXPECT_EQ(texts(w), (std::vector<std::string>{"[UNIQUE]", "DL1ABD", "DL1ABE"}));
    // The context is global and points into the frame, which is destroyed at the end of this test.
    CChildWnd::Context().mainWindow = nullptr;
}

TEST_F(ScpWindows, Np1WindowShowsHowManyMoreDoNotFit)
{
    std::string master;
    // Gives 26 calls, K1AA to K1AZ, each one substitution away from the others.
    for (char c = 'A'; c <= 'Z'; ++c)
        master += std::string("K1A") + c + "\n";
    put("MASTER.SCP", master);
    SCP_openWith(plan);
    CNp1Wnd w;
    ASSERT_TRUE(w.Create(nullptr));
    w.resize(260, 80);
    w.OnFrameHook();
    w.grab();
    const int capacity = w.GetDisplayCapacity();
    // The list must overflow the window, with room for at least one entry beside the mark;
    // otherwise the checks below would prove nothing.
    ASSERT_GT(capacity, 1);
    ASSERT_LT(capacity, 26);
    SCP_requestNp1("K1AA", 0, 0);
    settleNp1();
    w.grab();
    const int total = SCP_getNp1ResultCount();
    ASSERT_EQ(int(w.DrawnCells().size()), capacity);
    // The mark takes the last cell, so one entry more is left out than the plain difference. With
    // 26 results and a capacity of 10, nine entries are shown and the mark reads [+17].
    EXPECT_EQ(w.DrawnCells().back().text, "[+" + std::to_string(total - capacity + 1) + "]");

    w.OnCommand(CNp1Wnd::CMD_LIMIT_SEARCHES); // the list itself now ends in "[...]"
    settleNp1();
    w.grab();
    EXPECT_EQ(SCP_getNp1ResultCount(), capacity);
    EXPECT_EQ(w.DrawnCells().back().text, "[...]");
    w.OnCommand(CNp1Wnd::CMD_LIMIT_SEARCHES);
    // The starting value is -1 and the default passed is 1, so a 0 can only come from the setting
    // that the second toggle wrote.
    int stored = -1;
    QxApp().GetSettingBool(SECTION_NP1, KEY_NP1_LimitSearches, 1, stored);
    EXPECT_EQ(stored, 0);
}

TEST_F(ScpWindows, FilesDialogAndGridShowWhatIsLoaded)
{
    put("MASTER.SCP", "# RELEASE 2024.02.03.01\nK1AR\nW1AW\n");
    SCP_openWith(plan);
    {
        CNp1FilesListDlg d;
        EXPECT_EQ(d.Text(1703), "MASTER.SCP:\n2 relevant callsigns on 2");
        EXPECT_EQ(d.Text(1704), "Installed release: 2024.02.03.01");
        EXPECT_TRUE(d.Button(1701)->isHidden());
        EXPECT_FALSE(d.Button(1702)->isHidden());
        EXPECT_TRUE(d.Button(1707)->isHidden());
        EXPECT_FALSE(d.IsContestGroupShown());
    }
    SCP_close();

    put("MASTER_CW.SCP", "DL1ABC\n");
    put("HF_20.SCP", "OH2BH\n");
    SCP_openWith(plan);
    SCP_selectBandMode(0, 5);
    {
        CNp1FilesListDlg d;
        EXPECT_EQ(d.Text(1703).rfind("MASTER_CW.SCP:", 0), 0u);
        EXPECT_TRUE(d.Button(1702)->isHidden()) << "only the general master file is updated here";
        EXPECT_FALSE(d.Button(1701)->isHidden());
    }
    CNp1FileDetailsDlg grid(0);
    // One marker for each file: the general master at row 1, column 1, the CW master beside it in
    // column 2, and the 20 m file at row 7, column 1. Row 7, column 2 has no file of its own,
    // hence the empty tip below.
    EXPECT_EQ(grid.MarkerCount(), 3);
    EXPECT_EQ(grid.CellText(0, 1), "All");
    EXPECT_EQ(grid.CellText(0, 2), "CW");
    EXPECT_EQ(grid.CellText(1, 0), "All");
    EXPECT_EQ(grid.CellText(7, 0), "20");
    EXPECT_NE(grid.MarkerTip(1, 1).find("File: MASTER.SCP\nInstalled release: 2024.02.03.01\n2 callsigns"), std::string::npos);
    EXPECT_NE(grid.MarkerTip(1, 2).find("File: MASTER_CW.SCP\n"), std::string::npos);
    EXPECT_NE(grid.MarkerTip(7, 1).find("File: HF_20.SCP\n"), std::string::npos);
    EXPECT_EQ(grid.MarkerTip(7, 2), "");
}

TEST_F(ScpWindows, MasterFileUpdateFromTheTableOrATypedUrl)
{
    qxtest::TempDir served;
    ASSERT_TRUE(platform::createFolderPath(served.file("downloads")));
    ASSERT_TRUE(platform::createFolderPath(served.file("custom")));
    qxtest::writeFile(served.file("downloads/MASTER.SCP"), "K1AR\nW1AW\nN2IC\n");
    for (const char* mode : {"CW", "SSB", "RTTY"})
        qxtest::writeFile(served.file(std::string("custom/MASTER_") + mode + ".SCP"), std::string("K") + mode + "\n");
    qxtest::writeFile(served.file("custom/MASTER.SCP"), "# CUSTOM\nDL1ABC\n");
    auto server = fileServer(served.path());
    ASSERT_GT(server->port(), 0);
    QxApp().WriteSettingStringByName("DataFiles", "ScpServer", ("http://127.0.0.1:" + std::to_string(server->port())).c_str());
    int reloadAsked = 0;
    // Stands in for the reload question: it agrees each time and counts how often it was asked.
    g_askReloadLog = [&](QWidget*, int& reloadNow) {
        ++reloadAsked;
        reloadNow = 1;
        return true;
    };

    put("MASTER.SCP", "K1AR\n");
    SCP_openWith(plan);
    {
        CMasterFileUpdateDlg d;
        EXPECT_EQ(d.m_fileText, "Master file: MASTER.SCP (1 callsigns)");
        EXPECT_EQ(d.m_selected, 3);
        // The answer is queued beforehand because the question is raised inside the download call.
        boxes.answers = {platform::IDYES};
        d.OnDownload(false);
        EXPECT_EQ(d.InfoText(), "Download completed");
        EXPECT_EQ(d.m_reload, 1);
        EXPECT_EQ(qxtest::readFile(plan.folder + "MASTER.SCP"), "K1AR\nW1AW\nN2IC\n");
        EXPECT_FALSE(qxtest::readFile(plan.folder + "MASTER_CW.SCP").size()) << "the table URL fetches one file";
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes[0].text, "Download latest MASTER.SCP from 127.0.0.1?");
    }
    SCP_close();

    // A file marked custom asks for the URL, and brings the per-mode files along.
    put("MASTER.SCP", "# CUSTOM\nK1AR\n");
    SCP_openWith(plan);
    const std::string typed = server->url("custom/MASTER.SCP");
    // Replaces the prompt for the URL. It refers to the local string, which therefore has to
    // outlive the downloads below.
    CMasterFileUpdateDlg::askCustomUrl = [&](QWidget*, std::string& url) {
        url = typed;
        return true;
    };
    CMasterFileUpdateDlg d;
    boxes.boxes.clear();
    boxes.answers = {platform::IDYES};
    d.OnDownload(false);
    EXPECT_EQ(d.InfoText(), "Download completed");
    EXPECT_EQ(qxtest::readFile(plan.folder + "MASTER.SCP"), "# CUSTOM\nDL1ABC\n");
    EXPECT_EQ(qxtest::readFile(plan.folder + "MASTER_RTTY.SCP"), "KRTTY\n");
    EXPECT_EQ(qxtest::readFile(plan.folder + "MASTER_SSB.SCP"), "KSSB\n");
    std::string saved;
    QxApp().GetSettingString(SECTION_Options, KEY_Options_CustomMasterUrl, "", saved);
    EXPECT_EQ(saved, typed);

    // The same file again: nothing to do, and the user is told so.
    boxes.boxes.clear();
    d.OnDownload(false);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "No update available.");
    // One question for each of the two downloads that brought a new file; the attempt that found
    // no update adds none.
    EXPECT_EQ(reloadAsked, 2);
}

// Without a country file of its own the data root uses the installed one, and the dialog
// says so with the release the file itself gives.
TEST_F(ScpWindows, CountryFilesDialogNamesTheInstalledFileAndItsRelease)
{
    CCountryFilesSelectionDlg d;
    EXPECT_EQ(d.m_release[0], "Installed release: 2023.05.02.00, read from /usr/share/hamradio-files/cty.dat");
    EXPECT_EQ(d.m_release[1], "Installed release: File not found");
    EXPECT_EQ(d.m_release[2], "Installed release: File not found");
    // The selected button is the file read, not the missing file of the default choice.
    EXPECT_EQ(d.m_choice, 0);
    EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("1398"))->isChecked());
}

// A server that takes the connection and never answers: the question comes first, the
// program keeps answering behind the progress window, and its Cancel ends the wait.
TEST_F(ScpWindows, CountryFileDownloadFromASilentServerShowsProgressAndCancels)
{
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Binding to port 0 lets the system pick a free port, which getsockname reads back for the URL
    // below.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Connections are never accepted. The system completes them from the backlog, so the client
    // connects and then waits for an answer that doesn't come.
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    QxApp().WriteSettingStringByName("DataFiles", "MakerServer",
                                     ("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str());
    CCountryFilesSelectionDlg d;
    boxes.answers = {platform::IDYES};
    QElapsedTimer clock;
    clock.start();
    qint64 cancelledAt = -1;
    // Armed before the blocking call below. It can fire only if events are still processed during
    // the download, so a recorded time also proves that the program kept answering.
    QTimer::singleShot(500, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<CProgressWnd*>(w); progress && progress->isVisible()) {
                cancelledAt = clock.elapsed();
                progress->OnCancel();
            }
    });
    d.OnBnClickedDownload();
    // Taken while the listening socket is still open, so it is the cancel that ended the wait and
    // not a closed connection.
    const qint64 ended = clock.elapsed();
    ::close(silent);
    ASSERT_GE(cancelledAt, 0) << "no progress window, or the program did not answer for 0.5 s";
    EXPECT_LT(ended - cancelledAt, 2000) << "Cancel ends the wait";
    EXPECT_EQ(d.InfoText(), "Download cancelled");
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.boxes.back().text;
    EXPECT_EQ(boxes.boxes[0].text, "Download latest CTY.DAT from 127.0.0.1?");
    EXPECT_FALSE(std::filesystem::exists(QxApp().GetCountryFilesPath() + "CTY.DAT"));
}

TEST_F(ScpWindows, CountryFileChoiceAsksForAReloadOnlyWhenItMatters)
{
    // With a file in the data root's own folder, the release text no longer names the installed
    // path.
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat", "# Release 2023.05.02.00\n");
    int asked = 0;
    bool answer = false;
    g_askReloadLog = [&](QWidget*, int& reloadNow) {
        ++asked;
        reloadNow = 1;
        return answer;
    };
    {
        CCountryFilesSelectionDlg d;
        EXPECT_EQ(d.m_release[0], "Installed release: 2023.05.02.00");
        EXPECT_EQ(d.m_release[1], "Installed release: File not found");
        d.SetChoice(0);
        EXPECT_TRUE(d.OnOK());
        EXPECT_EQ(asked, 0) << "no log open: no reload";
    }
    int stored = -1;
    QxApp().GetSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 2, stored);
    EXPECT_EQ(stored, 0);

    CCountryFilesSelectionDlg d;
    d.m_logOpen = 1;
    d.SetChoice(1);
    EXPECT_FALSE(d.OnOK()) << "Cancel in the reload question keeps the dialog open";
    QxApp().GetSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 2, stored);
    EXPECT_EQ(stored, 1) << "the choice is saved already";
    answer = true;
    EXPECT_TRUE(d.OnOK()) << "the same choice again, now with a download pending";
    // The choice now equals the saved one and no download has been flagged yet, so accepting asks
    // nothing and the count stays at 1.
    EXPECT_EQ(asked, 1);
    // A downloaded file is a reason to ask on its own, even when the choice hasn't changed.
    d.m_downloaded = 1;
    EXPECT_TRUE(d.OnOK());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(d.m_reloadNow, 1);
}
