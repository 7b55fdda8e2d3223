// Every inbound tick of the protocol's advanced settings window closes the door it names,
// in the started program: each class the window offers is unticked there (OK), the far
// station sends the frame kinds of that class, and nothing of what they do happens here;
// ticked again, the same kinds act. A class the window offers without a row here fails by
// its name.
#include "lan_station_fixture.h"

#include "cluster/packet_stream.h"
#include "cluster/spot_store.h"
#include "log/file/log_accessors.h"
#include "log/housekeeping/qso_notes.h"
#include "log/operators.h"
#include "maps/pileup.h"
#include "maps/rotator_table.h"
#include "maps/sked_list.h"
#include "network/gab_store.h"
#include "network/log_sync.h"
#include "network/network_trace.h"
#include "network/protocol.h"
#include "network/protocol_advanced_settings.h"
#include "network/time_distribution.h"
#include "network/ui/protocol_advanced_settings_dlg.h"
#include "network/ui/xfer_dlgs.h"
#include "network/xfer_transfer.h"
#include "ports/ports_config.h"
#include "qtc/qtc_store.h"
#include "station/status_list_state.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <functional>
#include <map>
#include <set>

namespace {

using qxtest::settle;
using qxtest::waitFor;

// Works the started program from both ends: the operator's side through the advanced settings
// window, the far station's side through sent frames. world() turns what the frames could change
// into one string, so a closed door is proved by two equal strings and an open one by a
// difference. offered() and setInbound() act on the window from a timer, because opening it blocks
// until it is closed. drain() waits on the network's counters between sending and comparing.
struct InboundDoors : qxtest::LanStationFixture {
    std::map<std::string, int> answers; // frames this station addressed to the far stations, by keyword
    // Raised by the clock setter that SetUp installs; world() prints it, which is how a received
    // time that was taken becomes visible.
    int clockSets = 0;

    void SetUp() override
    {
        // Set before the base SetUp so that the program starts with the short tick: the 500 ms
        // wait for the transfer class then spans about five ticks instead of half of one. The
        // value is reached by reference and outlives the fixture, so TearDown puts 1000 back.
        CXferDialog::TickMilliseconds() = 100;
        LanStationFixture::SetUp();
        // The setter counts the call and returns 0 without touching the computer's clock, so a
        // TIME frame can be let through in a test.
        NETWORK_setClockSetter([this](const std::tm&, int) {
            ++clockSets;
            return 0;
        });
    }
    void TearDown() override
    {
        // The setter captures this fixture, so it is removed before the fixture goes away.
        NETWORK_setClockSetter({});
        LanStationFixture::TearDown();
        CXferDialog::TickMilliseconds() = 1000;
    }
    // What the frames of any class could change here, as one text.
    std::string world()
    {
        for (const std::string& f : heard("")) {
            // The tokenizer needs a writable buffer, and the pointers in t are used while that
            // buffer lives, so the work is done on a copy.
            std::string copy = f;
            char* t[LAN_TOKEN_TABLE_SIZE] = {};
            // Counts frames from RUN whose addressee starts with FAR, so FAR, FART and FARX all
            // match. A frame with an empty addressee is left out, which keeps this station's own
            // broadcasts from changing the text while a door is closed.
            if (PROTOCOL_tokenize(t, copy.data()) >= 3 && std::string(t[1]) == "RUN" &&
                std::string(t[2]).rfind("FAR", 0) == 0)
                ++answers[t[0]];
        }
        std::string w;
        for (const auto& [word, n] : answers)
            w += word + std::to_string(n) + " ";
        // The calls are listed along with the clock count because a correction leaves the number
        // of QSOs as it was: DL1AA becoming DL1ZB shows only in the call.
        w += "clock " + std::to_string(clockSets) + " log";
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            w += std::string(" ") + LOG_getQso(i)->szLoggedCall;
        // The overload with an error code does not throw: a missing file gives the largest
        // uintmax_t value, so its later creation shows as a change even if it is still empty. An
        // empty path gives 0.
        auto fileSize = [](const std::string& path) {
            std::error_code error;
            return std::to_string(path.empty() ? 0 : std::filesystem::file_size(path, error));
        };
        w += " gab " + std::to_string(GAB_getLastIndex()) + " notes " + fileSize(NOTE_getFilePath());
        w += " traffic " + std::to_string(PACKET_getLastTrafficIndex()) + "/" +
             std::to_string(PACKET_getPendingTraffic().size()) + "/" + fileSize(PACKET_getFileName()) + "/" +
             std::to_string(PACKET_getSpotsCount());
        // Without statistics for the band the text says -1, which differs from a band with 0
        // spots.
        const tagSPOT_BAND_STATS* spots = BANDMAP_getBandStats(5);
        w += " spots " + std::to_string(spots ? spots->nSpots : -1) + " pileup";
        for (int slot = 0; slot < PILEUP_STACK_SLOTS; ++slot)
            w += std::string(" ") + (PILEUP_getCall(slot) ? PILEUP_getCall(slot) : "");
        // The two names are those of the STATUS row in the test: FAR10A is sent with the door
        // closed, FAR10B with it open.
        for (const char* name : {"FAR10A", "FAR10B"})
            w += STATUS_findStation(name) ? std::string(" ") + name : "";
        w += " skeds " + std::to_string(SKED_getCount()) + " lock " + SKED_getLockStation();
        w += " qtc " + std::to_string(QTC_getLineCount());
        int rotators = 0;
        // The table is walked until the first null entry, which gives the count.
        while (ROTATORS_getAt(rotators))
            ++rotators;
        w += " rotators " + std::to_string(rotators) + " operators " + std::to_string(OPERATOR_getCount());
        return w;
    }
    // Every frame sent so far has been through the dispatcher.
    void drain(uint64_t frames)
    {
        // Accepted and refused frames are summed, so a frame counts whichever way it was settled.
        // The target starts from the counters at the time of the call: with 40 accepted, 2 refused
        // and 2 frames sent, the wait ends at 44. Call it right after sending, before those frames
        // have been dispatched, or it waits for frames that do not come.
        const uint64_t target = NETWORK_getDropCounts().accepted + NETWORK_getDropCounts().refused + frames;
        ASSERT_TRUE(waitFor([&] {
            const NETWORK_DROP_COUNTS c = NETWORK_getDropCounts();
            return c.accepted + c.refused >= target;
        }));
    }
    // Ticks or unticks the inbound class in the window, as the operator does, and presses OK.
    void setInbound(unsigned messageClass, bool on)
    {
        // Scheduled before the window opens, since the call that shows it returns only once it is
        // closed; the timer fires inside the window's own event loop.
        QTimer::singleShot(50, [messageClass, on] {
            auto* d = qobject_cast<CProtocolAdvancedSettingsDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d) << "no advanced settings window";
            auto* list = d->findChild<QListWidget*>(QStringLiteral("1458"));
            ASSERT_TRUE(list);
            // The row is found by the class stored in its user data, not by position or text. If
            // no row matches, OK is still pressed and nothing changes, so the test checks the
            // class's state afterwards.
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->data(Qt::UserRole).toUInt() == messageClass)
                    list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        PROTOCOL_showAdvancedSettings(*config());
    }
    // The port configuration the window is opened from (its radio-information port must be
    // one the window takes).
    tagINTERFACES_CONFIG* config()
    {
        // Filled on the first call and reused, so later openings of the window within a test start
        // from the same structure.
        if (!m_config) {
            m_config = std::make_unique<tagINTERFACES_CONFIG>();
            std::memset(m_config.get(), 0, sizeof *m_config);
            std::strcpy(m_config->extUdpAddress, "127.0.0.1");
            m_config->extUdpPort = 12060;
        }
        return m_config.get();
    }
    std::unique_ptr<tagINTERFACES_CONFIG> m_config;
    // The inbound classes the window offers, in its order.
    std::vector<unsigned> offered()
    {
        std::vector<unsigned> classes;
        // The timer's function writes into the local vector by reference; that holds because the
        // call below does not return before the window has closed.
        QTimer::singleShot(50, [&classes] {
            auto* d = qobject_cast<CProtocolAdvancedSettingsDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d) << "no advanced settings window";
            auto* list = d->findChild<QListWidget*>(QStringLiteral("1458"));
            ASSERT_TRUE(list);
            for (int row = 0; row < list->count(); ++row)
                classes.push_back(list->item(row)->data(Qt::UserRole).toUInt());
            // Cancel, because the rows are only read here and no setting is to be applied.
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        PROTOCOL_showAdvancedSettings(*config());
        return classes;
    }
};

// Takes each offered class through two attempts: unticked, its frames must leave world()
// unchanged; ticked again, a second set must change it. The closed attempt comes first, so the
// open one starts from a state its class has not yet altered.
TEST_F(InboundDoors, EveryInboundTickClosesTheFrameKindsItNames)
{
    const std::string now = std::to_string(int64_t(std::time(nullptr)));
    const std::string soon = std::to_string(int64_t(std::time(nullptr)) + 100);
    const std::string later = std::to_string(int64_t(std::time(nullptr)) + 3600);
    // unique serves as the QSO's id and also shifts its time: 1 gives a QSO 599 seconds old. The
    // calls below use 1, then 2 and 3, then 20 and 21, so no two QSOs share an id.
    auto qso = [](const std::string& addressee, int unique, const std::string& call) {
        return "ADDQSO: \"FAR\" \"" + addressee + "\" \"FAR\" " + std::to_string(int64_t(std::time(nullptr)) - 600 + unique) +
               " 140250 0 5 0 0 0 " + std::to_string(unique) + " 1 \"" + call +
               "\" \"599\" \"14\" \"\" \"\" \"\" 0 \"\" \"\" \"OP\" 3";
    };
    // A QSO of the far station to correct, taken while every door is open.
    send(qso("", 1, "DL1AA"));
    // The QSO must be in the log before its time is read back, because the UPDQSO frames below
    // repeat that time for both the old and the corrected QSO.
    ASSERT_TRUE(waitFor([] { return LOG_getQsoCount() == 1; }));
    const int64_t firstTime = LOG_getQso(0)->lgmtTime;
    // The station that announced itself as the time distributor: its time is taken.
    send("HELLO: \"FART\" \"\" 4321 131 \"MASTER\" " + std::to_string(LOG_getContestId()) + " " +
         std::to_string(LOG_getModeCategoryId()) + " 0");

    // Each class's frames for attempt k (0 with the door closed, 1 open): names and calls
    // differ so that what the open attempt does shows.
    using Frames = std::function<std::vector<std::string>(int k)>;
    // Marks the attempt in names and calls: DL2AA is sent with the QSO door closed, DL2BA with it
    // open.
    const std::string K[] = {"A", "B"};
    const std::map<unsigned, Frames> kinds = {
        {PROTOCOL_CLASS_TIME, [&](int) { return std::vector<std::string> {"TIME: \"FART\" \"\" " + soon}; }},
        {PROTOCOL_CLASS_QSO,
         [&](int k) {
             // Both corrections name DL1AA as the old call. That works for the second one because
             // the first, sent with the door closed, must have left DL1AA in the log.
             return std::vector<std::string> {
                 qso("", 2 + k, "DL2" + K[k] + "A"),
                 "UPDQSO: \"FAR\" \"\" \"FAR\" " + std::to_string(firstTime) + " 140250 0 \"DL1AA\" \"FAR\" " +
                     std::to_string(firstTime) + " 140250 0 0 0 0 1 1 \"DL1Z" + K[k] +
                     "\" \"599\" \"14\" \"\" \"\" \"\" 0 \"\" \"\" \"OP\" 3"};
         }},
        {PROTOCOL_CLASS_QTC,
         [&](int k) {
             return std::vector<std::string> {"QTC: \"FAR\" \"\" " + now + " 140250 0 " + std::to_string(k) +
                                              " \"DL3" + K[k] + "Q\" \"1/10\" \"1200\" \"F5X\" \"001\" \"t\""};
         }},
        // A request for QSOs (NEEDQSO) is answered by what goes out: the outbound tick.
        {PROTOCOL_CLASS_SYNC,
         [&](int k) {
             // The ADDQSO here is addressed to RUN, while the one in the QSO row has an empty
             // addressee; the same keyword is thus tried under both classes.
             return std::vector<std::string> {
                 "IHAVE: \"FAR\" \"\" \"FAR@3\" O 1 1 " + std::to_string(10 + k),
                 qso("RUN", 20 + k, "DL4" + K[k] + "S")};
         }},
        {PROTOCOL_CLASS_GAB, [&](int k) { return std::vector<std::string> {"GAB: \"FAR\" \"\" \"hi " + K[k] + "\""}; }},
        {PROTOCOL_CLASS_NOTE,
         [&](int k) {
             return std::vector<std::string> {"NOTE: \"FAR\" \"\" \"FAR@3@" + std::to_string(1 + k) +
                                              "\" 1 \"2024-01-01\" \"12:00\" 5 0 \"DL1AA\" \"note " + K[k] + "\""};
         }},
        {PROTOCOL_CLASS_PACKET_IN,
         [&](int k) {
             return std::vector<std::string> {"RCVDPKT: \"FAR\" \"\" \"DX de K1TTT:     14025.0  DL5" + K[k] +
                                              "P        cq                    1200Z\""};
         }},
        {PROTOCOL_CLASS_PACKET_OUT,
         [&](int k) { return std::vector<std::string> {"SENDPKT: \"FAR\" \"\" \"DX 14025.0 F5XYZ " + K[k] + "\""}; }},
        {PROTOCOL_CLASS_PARTNER,
         [&](int k) {
             return std::vector<std::string> {"PILEUP: \"FAR\" \"\" \"ADD\" 5 0 140250 \"DL6" + K[k] + "P\""};
         }},
        {PROTOCOL_CLASS_STATUS,
         [&](int k) {
             return std::vector<std::string> {"STATUS: \"FAR10" + K[k] + "\" \"\" 2 5 0 0 140250 \"0\" 0 \"1\" 0 \"OP\""};
         }},
        {PROTOCOL_CLASS_SKED,
         [&](int k) {
             // Two kinds of one class: the first shows in the number of skeds, the second in the
             // name of the lock's holder.
             return std::vector<std::string> {"ADDSKED: \"FAR\" \"\" " + later + " 140250 5 0 \"DL7" + K[k] + "S\" \"n\"",
                                              "LOCKSKED: \"FAR\" \"\" \"FAR" + K[k] + "\""};
         }},
        {PROTOCOL_CLASS_SPOTS,
         [&](int k) {
             // The attempt number is the last digit of the frequency: 140260 closed, 140261 open.
             return std::vector<std::string> {"BANDMAP: \"FAR\" \"\" 14026" + std::to_string(k) + " 0 \"DL8" + K[k] +
                                              "B\" 0"};
         }},
        {PROTOCOL_CLASS_REMOTE,
         [&](int k) { return std::vector<std::string> {"REMOTE: \"FAR\" \"RUN\" \"NOSUCH" + K[k] + "\" 0"}; }},
        {PROTOCOL_CLASS_INVENTORY,
         [&](int k) {
             return std::vector<std::string> {"INVENTORY: \"FAR\" \"RUN\" \"STATUS\" 0 0 -1 -1 -1 -1 " + now +
                                              " \"v1 [mbs] " + std::to_string(k) + " Q\""};
         }},
        {PROTOCOL_CLASS_XSWAP, [&](int) { return std::vector<std::string> {"XSWAP: \"FAR\" \"RUN\" 0 140250 0 0"}; }},
        {PROTOCOL_CLASS_ROTATORS,
         [&](int k) {
             return std::vector<std::string> {"READAZIMUTH: \"ROT\" \"\" \"G\" \"R" + K[k] + "\" \"A" + K[k] +
                                              "\" 5 90 90"};
         }},
        {PROTOCOL_CLASS_XFER, [&](int) { return std::vector<std::string> {"XFER: \"FARX\" \"RUN\" RREQ \"qx4\""}; }},
        {PROTOCOL_CLASS_LOGIN,
         [&](int k) {
             return std::vector<std::string> {"LOGIN: \"FAR\" \"\" \"F5A" + K[k] + "\" \"Bob\"", "LOGOUT: \"FAR\" \"\""};
         }},
    };

    std::vector<unsigned> classes = offered();
    ASSERT_FALSE(classes.empty());
    // Synchronisation last: with it on, the requests it makes go on by themselves a while.
    std::stable_partition(classes.begin(), classes.end(), [](unsigned c) { return c != PROTOCOL_CLASS_SYNC; });
    for (unsigned c : classes) {
        const auto row = kinds.find(c);
        ASSERT_NE(row, kinds.end()) << "no frames for the offered class " << PROTOCOL_getInboundClassText(int(c));
        const char* name = PROTOCOL_getInboundClassText(int(c));
        if (c == PROTOCOL_CLASS_SYNC)
            SYNC_setEnabled(1);
        setInbound(c, false);
        // Confirms that OK carried the tick from the window into the protocol; without it, a
        // failed click would look like an open door.
        ASSERT_TRUE(PROTOCOL_isClassDisabled(c, PROTOCOL_LIST_INBOUND)) << name;
        std::string before = world();
        for (const std::string& f : row->second(0))
            send(f);
        drain(row->second(0).size());
        // Being dispatched is not the end of it: an effect may follow from a timer, so the program
        // runs on before the comparison.
        settle(c == PROTOCOL_CLASS_XFER ? 500 : 200); // an upload would offer on its first tick
        EXPECT_EQ(world(), before) << "the door stayed open: " << name;

        setInbound(c, true);
        ASSERT_FALSE(PROTOCOL_isClassDisabled(c, PROTOCOL_LIST_INBOUND)) << name;
        before = world();
        for (const std::string& f : row->second(1))
            send(f);
        // Any one difference ends the wait, so in a row with two frames the first to act is enough
        // here, whereas the closed attempt above holds both to no effect.
        EXPECT_TRUE(waitFor([&] { return world() != before; }, 3000)) << "the frames did nothing: " << name;
        // The accepted request starts a transfer, so the same station cancels it. Left running, it
        // could go on sending to FARX and change world() while the next class has its door closed.
        if (c == PROTOCOL_CLASS_XFER) {
            send("XFER: \"FARX\" \"RUN\" CANCEL \"enough\"");
            EXPECT_TRUE(waitFor([] { return XFER_count() == 0; }));
        }
    }
    EXPECT_TRUE(waitFor([] { return XFER_count() == 0; }));
}

} // namespace
