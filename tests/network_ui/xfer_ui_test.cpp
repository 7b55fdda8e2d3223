// The LAN file transfer in the started program (station RUN) against a far station on the
// loopback port that plays the other side frame by frame: the download command fetches a
// station's log file into <destination>/<log title>/<station>/, the program serves its own
// log to a requester without a box, and hostile or silent far sides end in the failing
// procedure with CANCEL.
#include "lan_station_fixture.h"

#include "foundation/settings_store.h"
#include "log/log_tools.h"
#include "maps/ncdxf.h"
#include "network/protocol_advanced_settings.h"
#include "network/protocol_messages.h"
#include "network/ui/download_files_dlg.h"
#include "network/ui/xfer_dlgs.h"
#include "network/xfer_transfer.h"
#include "output/ui/reg1test_dlgs.h"
#include "ports/ports_config.h"
#include "rules/config/config_dialog_hooks.h"
#include "station/status_list_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

namespace {

using qxtest::readFile;
using qxtest::settle;
using qxtest::waitFor;
using qxtest::writeFile;

struct Xfer {
    std::string sender, addressee, word, text;
    int number = 0;
};

// A heard XFER: frame, split into its fields.
bool parseXfer(const std::string& frame, Xfer& out)
{
    std::string copy = frame;
    char* t[LAN_TOKEN_TABLE_SIZE] = {};
    const int n = PROTOCOL_tokenize(t, copy.data());
    if (n < 4 || std::string(t[0]) != "XFER:")
        return false;
    out = Xfer{t[1], t[2], t[3], "", 0};
    for (int i = 4; i < n; ++i) {
        if (out.word == "BLOCK" && i == 4)
            out.number = PROTOCOL_toInt(t[i]);
        else if (out.word == "BLOCK_ACK" || (out.word == "WREQ" && i == 5))
            out.number = PROTOCOL_toInt(t[i]);
        else
            out.text = t[i];
    }
    return true;
}

// Where a served log differs from the log on disk, or "" where it does not. The open
// program keeps writing its own window layout and rate settings into the header while it
// serves (a moment after each change), so those are left out; every other header byte and
// every QSO record must be the same. A difference is named by its offset, not dumped.
std::string firstDifference(std::string served, std::string onDisk)
{
    if (served.size() != onDisk.size())
        return "sizes " + std::to_string(served.size()) + " and " + std::to_string(onDisk.size());
    if (served.size() < LOG_HEADER_SIZE)
        return "shorter than a header";
    const auto forget = [](std::string& file) {
        tagLOG_HEADER h;
        std::memcpy(&h, file.data(), sizeof h);
        std::memset(h.aWindowSlots, 0, sizeof h.aWindowSlots);
        std::memset(h.abyWindowState, 0, sizeof h.abyWindowState);
        h.byCreateDefaultWindows = 0;
        h.nRatePeriod = h.nRateSheetBand = h.nRateSheetMode = h.nRateSheetBand2 = h.nRateSheetMode2 = 0;
        std::memcpy(file.data(), &h, sizeof h);
    };
    forget(served);
    forget(onDisk);
    for (size_t i = 0; i < served.size(); ++i)
        if (served[i] != onDisk[i])
            return (i < LOG_HEADER_SIZE ? "header byte " : "record byte ") + std::to_string(i);
    return "";
}

std::string randomBytes(size_t n)
{
    std::mt19937 gen(42);
    std::string out(n, '\0');
    for (char& c : out)
        c = char(gen());
    return out;
}

struct XferUi : qxtest::LanStationFixture {
    QTimer peerTimer;
    std::vector<Xfer> sent; // every XFER frame RUN sent
    std::function<void(const Xfer&)> onFrame;

    void SetUp() override
    {
        CXferDialog::TickMilliseconds() = 100;
        LanStationFixture::SetUp();
        // The beacon status refresh the program starts with keeps a temporary file of its
        // own in TMPDIR while it runs (late on a loaded machine): it ends before a test
        // counts what a transfer left there.
        NCDXF_waitStatusThread();
        QObject::connect(&peerTimer, &QTimer::timeout, [this] {
            for (const std::string& f : heard("XFER:")) {
                Xfer x;
                if (!parseXfer(f, x) || x.sender != "RUN")
                    continue;
                sent.push_back(x);
                if (onFrame)
                    onFrame(x);
            }
        });
        peerTimer.start(5);
    }
    void TearDown() override
    {
        peerTimer.stop();
        LanStationFixture::TearDown();
        CXferDialog::TickMilliseconds() = 1000;
    }
    void xfer(const std::string& from, const std::string& rest) { send("XFER: \"" + from + "\" \"RUN\" " + rest); }
    int count(const std::string& word, const std::string& to = {}) const
    {
        return int(std::count_if(sent.begin(), sent.end(),
                                 [&](const Xfer& x) { return x.word == word && (to.empty() || x.addressee == to); }));
    }
    // The CANCELs sent (to one station), once the five a failing side sends have come. The
    // program spaces them on a timer of its own, which a loaded machine runs late; the count
    // is read once they are all in, and a sixth is looked for as long again as they take.
    int cancels(const std::string& to = {})
    {
        constexpr int kCancels = 5, kSpacingMs = 50;
        waitFor([&] { return count("CANCEL", to) >= kCancels; }, 30000);
        settle(kCancels * kSpacingMs);
        return count("CANCEL", to);
    }
    std::string title()
    {
        std::string t;
        TOOLS_getLogTitle(t);
        return t;
    }

    // Serves the zip of a file as station `from`: the offer on each request, the blocks on
    // each acknowledgement (block 1 sent twice, the first acknowledgement of block 0
    // ignored as if lost), TERMINATED at the end.
    struct Upload {
        std::string name, zip;
        int blocks = 0;
        bool droppedAck = false, duplicated = false;
    };
    void serve(const std::string& from, const std::string& fileName, const std::string& bytes, Upload& u)
    {
        writeFile(dir.file("serve_" + from), bytes);
        u.name = fileName;
        const std::string zipPath = dir.file("serve_" + from + ".zip");
        ASSERT_EQ(XFER_zipFile(zipPath, dir.file("serve_" + from), fileName), "");
        u.zip = readFile(zipPath);
        u.blocks = int((u.zip.size() + 575) / 576);
        auto block = [this, from, &u](int n) {
            const std::string part = u.zip.substr(size_t(n) * 576, 576);
            xfer(from, "BLOCK " + std::to_string(n) + " \"" +
                           XFER_encodeBase64(reinterpret_cast<const unsigned char*>(part.data()), part.size()) + "\"");
        };
        onFrame = [this, from, &u, block](const Xfer& x) {
            if (x.addressee != from)
                return;
            if (x.word == "RREQ")
                xfer(from, "WREQ \"" + u.name + "\" " + std::to_string(u.blocks));
            else if (x.word == "WREQ_ACK")
                block(0);
            else if (x.word == "BLOCK_ACK") {
                if (x.number == 0 && !u.droppedAck) {
                    u.droppedAck = true;
                    QTimer::singleShot(300, [block] { block(0); }); // the resend after a lost ack
                    return;
                }
                const int next = x.number + 1;
                if (next < u.blocks) {
                    block(next);
                    if (next == 1 && !u.duplicated) {
                        u.duplicated = true;
                        block(next);
                    }
                } else {
                    xfer(from, "TERMINATED");
                }
            }
        };
    }
};

TEST_F(XferUi, DownloadCommandFetchesTheCheckedStationsFiles)
{
    send("STATUS: \"MULT\" \"\" 2 3 0 0 70250 0 0 1 0 \"DL1AB\"");
    ASSERT_TRUE(waitFor([] { return STATUS_findStation("MULT") != nullptr; }));
    const std::string data = randomBytes(1500);
    Upload u;
    serve("MULT", "MULT.qx4", data, u);
    ASSERT_EQ(u.blocks, 3);
    writeFile(dir.file("cqww.not"), "my notes\n");
    const std::string dest = dir.file("dest");

    // A folder that does not exist is refused and the dialog stays.
    bool refused = false;
    qxtest::onModal<QDialog>([&](QDialog* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("list1197"));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->count(), 1); // the own station is not offered
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("MULT"));
        EXPECT_TRUE(d->findChild<QCheckBox*>(QStringLiteral("check1144"))->isChecked());
        EXPECT_EQ(d->findChild<QCheckBox*>(QStringLiteral("check1144"))->text(), QStringLiteral("Contest Binary Files (.qx4)"));
        QLineEdit* edit = d->findChild<QLineEdit*>(QStringLiteral("edit1616"));
        // The proposed folder is the log's, written as the program writes folders: with a
        // final "/". A folder in that form is taken.
        EXPECT_EQ(edit->text().toStdString(), QxSettings().GetLogPath());
        EXPECT_TRUE(edit->text().endsWith('/'));
        edit->setText(QString::fromStdString(dest));
        d->accept();
        refused = d->isVisible() && !boxes.boxes.empty() && boxes.boxes.back().text == "Folder does not exist!";
        std::filesystem::create_directory(dest);
        edit->setText(QString::fromStdString(dest + "/"));
        d->findChild<QPushButton*>(QStringLiteral("button1199"))->click();
        d->findChild<QCheckBox*>(QStringLiteral("check1146"))->setChecked(true);
        d->accept();
    });
    frame->OnCommand(XFERUI_CMD_DOWNLOAD_FILES);
    EXPECT_TRUE(refused);

    const std::string folder = dest + "/" + title() + "/";
    EXPECT_EQ(readFile(folder + "MULT/MULT.qx4"), data);
    EXPECT_EQ(readFile(folder + "RUN/cqww.qx4"), readFile(log));
    EXPECT_FALSE(std::filesystem::exists(folder + "RUN/cqww.not")); // notes were not asked for
    EXPECT_TRUE(u.droppedAck && u.duplicated);
    // Requests came until the offer; every block answered, the duplicate and the resend too.
    EXPECT_GE(count("RREQ"), 1);
    EXPECT_TRUE(waitFor([this] { return count("TERMINATED_ACK") >= 1; }, 2000));
    // Block 1 came twice, and the resent block 0 once more: each acknowledged again.
    EXPECT_GE(count("BLOCK_ACK"), u.blocks + 2);
    EXPECT_EQ(count("CANCEL"), 0);
    // The command ends by saying what came and where: the station's file and the own copy.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "2 of 2 files downloaded into\n" + folder + "\n(one folder per station).");
}

TEST_F(XferUi, HostileOffersFailWithCancelAndTheNextStationStillComes)
{
    const struct {
        const char* offer;
        std::vector<std::string> then;
    } cases[] = {
        {"WREQ \"../evil.qx4\" 1", {}},
        {"WREQ \"/tmp/evil.qx4\" 1", {}},
        {"WREQ \"evil.exe\" 1", {}},
        {"WREQ \"a.qx4\" 1", {"BLOCK 0 \"QUJD\"", "BLOCK 1 \"QUJD\""}}, // past the announced count
        {"WREQ \"a.qx4\" 1", {"BLOCK 0 \"QUJD\"", "TERMINATED"}},      // not a zip
    };
    const std::string dest = dir.file("dest");
    std::filesystem::create_directory(dest);
    for (const auto& c : cases) {
        sent.clear();
        boxes.boxes.clear();
        bool offered = false;
        onFrame = [&](const Xfer& x) {
            if (x.addressee == "EVIL" && x.word == "RREQ" && !offered) {
                offered = true;
                // A station nobody asked tries first.
                send("XFER: \"S3\" \"RUN\" WREQ \"S3.qx4\" 1");
                xfer("EVIL", c.offer);
                for (const std::string& t : c.then)
                    xfer("EVIL", t);
            }
            if (x.addressee == "GOOD" && x.word == "RREQ")
                xfer("GOOD", "CANCEL \"File not found:\\n\"");
        };
        XFERUI_runDownload(frame.get(), {"EVIL", "GOOD"}, true, false, false, dest);
        const std::string text = c.offer;
        ASSERT_EQ(boxes.boxes.size(), 2u) << text;
        EXPECT_EQ(boxes.boxes[0].text.rfind("Transfer canceled.\nReason: ", 0), 0u) << boxes.boxes[0].text;
        EXPECT_EQ(boxes.boxes[1].text, "Transfer canceled by the remote station.\nReason: File not found:\n");
        EXPECT_EQ(cancels("EVIL"), 5) << text;
        int toS3 = 0;
        for (const Xfer& x : sent)
            toS3 += x.addressee == "S3";
        EXPECT_EQ(toS3, 0) << text;
    }
    // No file was written anywhere under the destination, nor beside it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dest))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil.qx4"));

    // A station whose name is no plain folder name is not asked at all.
    boxes.boxes.clear();
    sent.clear();
    XFERUI_runDownload(frame.get(), {"../up"}, true, false, false, dest);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Transfer canceled.\nReason: Unacceptable station name: ../up");
    EXPECT_EQ(count("RREQ"), 0);
    EXPECT_EQ(cancels(), 5); // all out before the program ends
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "evil.qx4"));
}

// A far side that offers more than a download may take, sends a block larger than a block
// holds, sends blocks without end, or repeats one block for ever is refused and said, and
// nothing of what it sent stays on the disk.
TEST_F(XferUi, OversizeAndEndlessDownloadsAreRefusedSaidAndLeaveNothing)
{
    const std::string block = randomBytes(XFER_BLOCK_SIZE);
    const std::string oversize = randomBytes(735);
    auto base64 = [](const std::string& bytes) {
        return "\"" + XFER_encodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) + "\"";
    };
    const struct {
        const char* what;
        std::string offer;
        // The far side's answer to each acknowledgement: -1 the offer's, else the block's.
        std::function<std::string(int acked)> next;
        std::string reason;
    } cases[] = {
        {"a block count past the cap", "WREQ \"x.qx4\" 2147483647", nullptr,
         "File too large: 2147483647 blocks of 576 bytes, at most " + std::to_string(XFER_MAX_BLOCKS) + " are taken"},
        {"one block past the cap", "WREQ \"x.qx4\" " + std::to_string(XFER_MAX_BLOCKS + 1), nullptr,
         "File too large: " + std::to_string(XFER_MAX_BLOCKS + 1) + " blocks of 576 bytes, at most " +
             std::to_string(XFER_MAX_BLOCKS) + " are taken"},
        {"an oversize block", "WREQ \"x.qx4\" 3",
         [&](int) { return "BLOCK 0 " + base64(oversize); }, "Block 0 too large: 735 bytes, a block holds at most 576"},
        {"blocks without end", "WREQ \"x.qx4\" 2",
         [&](int acked) { return "BLOCK " + std::to_string(acked + 1) + " " + base64(block); }, "Unexpected block 2"},
        {"one block for ever", "WREQ \"x.qx4\" 3", [&](int) { return "BLOCK 0 " + base64(block); },
         "Transfer Timeout"},
    };
    const std::string dest = dir.file("dest");
    std::filesystem::create_directory(dest);
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path temporary = tmp && *tmp ? tmp : "/tmp";
    auto leftovers = [&] {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temporary))
            n += entry.path().filename().string().rfind("QX_", 0) == 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dest))
            n += !entry.is_directory();
        return n;
    };
    ASSERT_EQ(leftovers(), 0);
    for (const auto& c : cases) {
        sent.clear();
        boxes.boxes.clear();
        onFrame = [&](const Xfer& x) {
            if (x.addressee != "EVIL")
                return;
            if (x.word == "RREQ")
                xfer("EVIL", c.offer);
            else if (x.word == "WREQ_ACK" && c.next)
                xfer("EVIL", c.next(-1));
            else if (x.word == "BLOCK_ACK" && c.next)
                xfer("EVIL", c.next(x.number));
        };
        const tagXFER_DOWNLOAD_RESULT result = XFERUI_runDownload(frame.get(), {"EVIL"}, true, false, false, dest);
        EXPECT_EQ(XFERUI_downloadSummary(result), "No file was downloaded.") << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, "Transfer canceled.\nReason: " + c.reason) << c.what;
        EXPECT_EQ(leftovers(), 0) << c.what;
        EXPECT_EQ(cancels(), 5) << c.what;
    }
}

TEST_F(XferUi, SilenceTimesOutAndTheOperatorCancelsQuietly)
{
    const std::string dest = dir.file("");
    const tagXFER_DOWNLOAD_RESULT result = XFERUI_runDownload(frame.get(), {"GHOST"}, true, false, false, dest);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Transfer canceled.\nReason: Transfer Timeout");
    EXPECT_EQ(XFERUI_downloadSummary(result), "No file was downloaded.");
    EXPECT_GE(count("RREQ"), 15);
    EXPECT_EQ(cancels(), 5);

    sent.clear();
    boxes.boxes.clear();
    QTimer::singleShot(300, [] {
        if (auto* d = CXferReqFileDlg::Running())
            d->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    });
    XFERUI_runDownload(frame.get(), {"GHOST"}, true, false, false, dest);
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(cancels(), 5);
    EXPECT_EQ(sent.back().text, "Canceled by Operator");
}

TEST_F(XferUi, TheProgramServesItsLogWithoutABox)
{
    std::string zip;
    int blocks = -1;
    bool done = false, droppedAck = false;
    int uploads = 0;
    onFrame = [&](const Xfer& x) {
        if (x.addressee != "MULT")
            return;
        if (x.word == "WREQ") {
            blocks = x.number;
            send("XFER: \"MULT\" \"RUN\" WREQ_ACK");
            // A second request while being served starts nothing.
            send("XFER: \"MULT\" \"RUN\" RREQ \"qx4\"");
        } else if (x.word == "BLOCK") {
            int open = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                open += w->objectName() == QStringLiteral("CXferSendFileDlg") && w->isVisible();
            uploads = std::max(uploads, open);
            if (x.number == int(zip.size() / 576) && zip.size() % 576 == 0)
                zip += XFER_decodeBase64(x.text);
            if (x.number == 0 && !droppedAck) {
                droppedAck = true; // lost: the program sends block 0 again
                return;
            }
            send("XFER: \"MULT\" \"RUN\" BLOCK_ACK " + std::to_string(x.number));
        } else if (x.word == "TERMINATED") {
            send("XFER: \"MULT\" \"RUN\" TERMINATED_ACK");
            done = true;
        }
    };
    send("XFER: \"MULT\" \"RUN\" RREQ \"qx4\"");
    ASSERT_TRUE(waitFor([&] { return done; }, 60000));
    EXPECT_EQ(uploads, 1); // the second request started nothing
    EXPECT_TRUE(waitFor([] { return XFER_find("MULT") == nullptr; }));
    EXPECT_EQ(int((zip.size() + 575) / 576), blocks);
    writeFile(dir.file("got.zip"), zip);
    const std::string command = "python3 -c 'import zipfile; z=zipfile.ZipFile(\"" + dir.file("got.zip") +
                                "\"); assert z.testzip() is None and z.namelist()==[\"cqww.qx4\"]'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(XFER_unzipOnlyEntry(dir.file("got.zip"), dir.file("got.qx4")), "");
    EXPECT_EQ(firstDifference(readFile(dir.file("got.qx4")), readFile(log)), "");
    EXPECT_TRUE(droppedAck);

    // An unknown item is refused with CANCEL, on the status bar, never in a box.
    sent.clear();
    onFrame = nullptr;
    send("XFER: \"MULT\" \"RUN\" RREQ \"exe\"");
    ASSERT_EQ(cancels(), 5);
    EXPECT_EQ(sent.back().text, "File not found:\n");
    EXPECT_TRUE(boxes.boxes.empty());
}

// A dialog the program brings up while an upload's progress window is the active one
// outlives that window: the far station ends the upload while the dialog runs, the window
// closes and goes, and the dialog is still there to answer.
TEST_F(XferUi, ADialogOverAnUploadsWindowOutlivesTheUpload)
{
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"protocol settings",
         [] {
             tagINTERFACES_CONFIG config {};
             std::strcpy(config.extUdpAddress, "127.0.0.1");
             config.extUdpPort = 12060;
             PROTOCOL_showAdvancedSettings(config);
         }},
        {"working conditions", [] { CONTESTCFG_askWorkingConditions(QX_CONTEST_CQWW_DX); }},
        {"REG1TEST station",
         [] {
             tagREG1TEST_STATION station {};
             OUTPUT_askReg1TestStation(station);
         }},
    };
    for (const auto& [name, show] : dialogs) {
        SCOPED_TRACE(name);
        send("XFER: \"MULT\" \"RUN\" RREQ \"qx4\"");
        QPointer<QWidget> upload;
        ASSERT_TRUE(waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("CXferSendFileDlg") && w->isVisible())
                    upload = w;
            return !upload.isNull();
        }));
        upload->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == upload; }));

        // Inside the dialog's own loop: the far station cancels, and once the upload's
        // window is gone the dialog is answered (or, at the bound, answered anyway).
        bool cancelled = false, answered = false;
        QElapsedTimer clock;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            if (!cancelled) {
                cancelled = true;
                clock.start();
                send("XFER: \"MULT\" \"RUN\" CANCEL \"enough\"");
            } else if (upload.isNull() || clock.elapsed() > 30000) {
                answered = upload.isNull();
                watch.stop();
                if (auto* d = qobject_cast<QDialog*>(dialog))
                    d->reject();
            }
        });
        watch.start();
        show();
        watch.stop();
        EXPECT_TRUE(answered) << "the upload's window did not go while the dialog ran";
        EXPECT_TRUE(waitFor([] { return XFER_find("MULT") == nullptr; }));
    }
}

} // namespace
