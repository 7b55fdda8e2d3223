// The started program under a flood of each kind of frame it takes (300 a second, from 16
// stations, each frame a new one as a hostile host would make it) while another station
// logs QSOs, with the log synchronisation off: every QSO arrives. The kinds come from the
// program's own list; a kind added there without a sample here fails by its name.
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "maps/sked_list.h"
#include "network/lan_kinds.h"
#include "network/log_sync.h"
#include "network/network_trace.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "qtc/qtc_line.h"
#include "rules/contest_ids.h"
#include "far_qso_frame.h"
#include "lan_station_fixture.h"
#include "ui_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using qxtest::waitFor;

// The i-th frame of a flood, formatted as the station named name sends it (the program's
// own formatter where it sends the kind itself).
std::string asStation(const std::string& name, const std::function<void(std::string&)>& format)
{
    // The formatters write the station's own name as the sender, so the name is swapped for the
    // length of one call. It is a setting of the whole program: the old one is copied first and
    // put back before the program runs on, and the function must not be called while another
    // thread uses the name.
    const std::string own = PROTOCOL_getOwnStationName();
    PROTOCOL_setOwnStationName(name.c_str());
    std::string out;
    format(out);
    PROTOCOL_setOwnStationName(own.c_str());
    return out;
}

// For samples written out as text here; those made by the program's formatters are used as they
// come, without this step.
std::string sealed(std::string text)
{
    PROTOCOL_seal(text);
    return text;
}

// Skeds for different i differ in time and note. The call repeats after 10000 and the frequency
// after 500, which matters for the UPDATESKED sample.
tagSKED skedOf(int i)
{
    tagSKED s{};
    s.time = int64_t(std::time(nullptr)) + 3600 + i;
    // Stays within 140300 to 140799 however large i gets.
    s.frequency = uint32_t(140300 + i % 500);
    s.band = 5;
    s.mode = 0;
    std::snprintf(s.callsign, sizeof s.callsign, "K%dSK", i % 10000);
    std::snprintf(s.note, sizeof s.note, "sked %d", i);
    return s;
}

// Gives a QSO that carries the flooding station's name, so the QSOs of the ADDQSO flood are not
// mistaken for those of MULT that the test counts.
tagQSO_v4 qsoOf(const std::string& station, int i)
{
    tagQSO_v4 q{};
    q.nSerialSent = i + 1;
    q.nBandID = 5;
    // Lies between 900 and 301 seconds back, so the time is in the past for any i from 0 up.
    q.lgmtTime = int64_t(std::time(nullptr)) - 900 + i % 600;
    q.dwFrequency = 140250;
    // Starts at 1 for i = 0, so the id is not zero, and it differs from frame to frame.
    q.dwUniqueID = uint32_t(i + 1);
    // The same number follows the @ in the IHAVE and NOTE samples, so those name the same log as
    // these QSOs.
    q.wLogId = 4321;
    std::snprintf(q.szLoggedCall, sizeof q.szLoggedCall, "W%dFLD", i % 10000);
    std::strcpy(q.szRstSent, "599");
    std::strcpy(q.szRcvd, "5");
    std::snprintf(q.szStationName, sizeof q.szStationName, "%s", station.c_str());
    return q;
}

using Sample = std::function<std::string(const std::string& sender, int i)>;

// One well-formed frame of each kind the program takes. Words that would close this
// station's network or retune its radio are addressed to another station: what is
// flooded is the receiver's work, not a door the LAN leaves open by design.
const std::map<std::string, Sample>& samples()
{
    // Built on the first call and kept, so each call returns the same map; the test depends on
    // that when it compares an iterator from one call with end() from another.
    static const std::map<std::string, Sample> kSamples = {
        {"HELLO:", [](const std::string& s, int i) {
             // The id is 1 to 16 past this station's own, wrapped at 32768, so it does not collide
             // with it: with an own id of 32760, i = 15 gives 32776 % 32768 = 8. The sender's
             // number is also i % 16, so a station keeps one id through the whole flood.
             return sealed("HELLO: \"" + s + "\" \"\" " + std::to_string((PROTOCOL_getInstanceId() + 1 + i % 16) % 32768) +
                           " " + std::to_string(PROTOCOL_VERSION) + " \"SLAVE\" " + std::to_string(QX_CONTEST_CQWW_DX) +
                           " 0 0");
         }},
        {"VIOLATION:", [](const std::string& s, int i) {
             // The id named is again 1 to 16 past this station's own, so the violation is about
             // another station.
             return asStation(s, [&](std::string& o) {
                 PROTOCOL_formatViolation(o, (PROTOCOL_getInstanceId() + 1 + i % 16) % 32768, "STATION NAME");
             });
         }},
        {"FATAL:", [](const std::string& s, int) { return sealed("FATAL: \"" + s + "\" \"OTHER\" \"UNIQUEID\""); }},
        {"ADDQSO:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatAddQso(o, qsoOf(s, i), nullptr); });
         }},
        {"UPDQSO:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) {
                 // Old and new QSO come from the same i, and then the call is replaced: for i = 7,
                 // W7FLD becomes K7UPD.
                 tagQSO_v4 after = qsoOf(s, i);
                 std::snprintf(after.szLoggedCall, sizeof after.szLoggedCall, "K%dUPD", i % 10000);
                 PROTOCOL_formatUpdQso(o, qsoOf(s, i), after);
             });
         }},
        {"NEEDQSO:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatNeedQso(o, "RUN", "MULT@1234", 1 + i % 8, 50); });
         }},
        {"NEEDQSOWAN:", [](const std::string& s, int i) {
             return sealed("NEEDQSOWAN: \"" + s + "\" \"RUN\" \"MULT@1234\" " + std::to_string(1 + i % 8) + " 50");
         }},
        {"IHAVE:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) {
                 PROTOCOL_formatIHave(o, "", (s + "@4321").c_str(), 'E', 1, 1, std::to_string(1 + i % 400).c_str(), 0);
             });
         }},
        {"IHAVEWAN:", [](const std::string& s, int i) {
             // The last argument, 1 here and 0 in the sample above, selects the keyword; if the
             // two were swapped, the test's check of the frame's kind would fail.
             return asStation(s, [&](std::string& o) {
                 PROTOCOL_formatIHave(o, "", (s + "@4321").c_str(), 'E', 1, 1, std::to_string(1 + i % 400).c_str(), 1);
             });
         }},
        {"TIME:", [](const std::string& s, int) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatTime(o, uint64_t(std::time(nullptr))); });
         }},
        {"GAB:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatGab(o, ("flood line " + std::to_string(i)).c_str(), ""); });
         }},
        {"NOTE:", [](const std::string& s, int i) {
             // The note's number is i + 1, so each frame brings a note with a new number instead
             // of repeating an earlier one.
             return asStation(s, [&](std::string& o) {
                 PROTOCOL_formatNote(o, (s + "@4321").c_str(), i + 1, "2026-12-16", "10:00:00", 5, 0, "W1FLD",
                                     ("note " + std::to_string(i)).c_str());
             });
         }},
        {"SENDPKT:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatPacket(o, ("DX 14025 K" + std::to_string(i % 10) + "PKT").c_str()); });
         }},
        {"RCVDPKT:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) {
                 // The text keeps the column layout of a cluster spot line. Frequencies run from
                 // 14000.0 to 14299.0: i = 305 gives 14005.0 and W5PKT.
                 PROTOCOL_formatReceivedPacket(
                     o, ("DX de K1ABC:     " + std::to_string(14000 + i % 300) + ".0  W" + std::to_string(i % 10) +
                         "PKT         cq                             1200Z")
                            .c_str());
             });
         }},
        {"PILEUP:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) {
                 PROTOCOL_formatPileupAdd(o, 5, 0, uint32_t(140100 + i % 800), ("K" + std::to_string(i % 10000) + "PU").c_str());
             });
         }},
        {"STATUS:", [](const std::string& s, int i) {
             return sealed("STATUS: \"" + s + "\" \"\" 0 5 0 0 " + std::to_string(140000 + i % 300) + " \"0\" 0 \"0\" 0 \"OP\"");
         }},
        {"TXSTATE:", [](const std::string& s, int i) {
             // The state follows the parity of i, and with 16 senders so does the station's
             // number: FL0, FL2 and the other even ones send 0, the odd ones 1.
             return asStation(s, [&](std::string& o) { PROTOCOL_formatTxState(o, i % 2, 5, 0, 1); });
         }},
        {"LOCKSKED:", [](const std::string& s, int) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatLockSked(o, s.c_str()); });
         }},
        {"UNLOCKSKED:", [](const std::string& s, int) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatUnlockSked(o, s.c_str()); });
         }},
        {"DELETESKED:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatDeleteSked(o, skedOf(i)); });
         }},
        {"UPDATESKED:", [](const std::string& s, int i) {
             // The new sked is the old one moved by 100000: for i = 7 the call K7SK and frequency
             // 140307 stay, since both remainders are the same, while the time moves by more than
             // a day and the note becomes "sked 100007".
             return asStation(s, [&](std::string& o) { PROTOCOL_formatUpdateSked(o, skedOf(i), skedOf(i + 100000)); });
         }},
        {"ADDSKED:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatAddSked(o, skedOf(i)); });
         }},
        {"REMOTE:", [](const std::string& s, int) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatRemote(o, "RUN", "COPYLOG", 0); });
         }},
        {"BANDMAP:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) {
                 PROTOCOL_formatBandmap(o, 140100 + i % 800, 0, ("K" + std::to_string(i % 10000) + "BM").c_str(), 0);
             });
         }},
        {"QTC:", [](const std::string& s, int i) {
             return asStation(s, [&](std::string& o) {
                 // Zeroed first, so fields not set below are empty and the short copied texts are
                 // terminated.
                 tagQTC_LINE line{};
                 line.lgmtTime = int64_t(std::time(nullptr));
                 line.nFrequency = 140250;
                 std::snprintf(line.szStationCall, sizeof line.szStationCall, "DL%dQTC", i % 1000);
                 std::strcpy(line.szSeries, "1/10");
                 std::strcpy(line.szQtcTime, "1200");
                 std::snprintf(line.szQtcCall, sizeof line.szQtcCall, "K%dQ", i % 1000);
                 std::strcpy(line.szQtcSerial, "123");
                 std::snprintf(line.szStationName, sizeof line.szStationName, "%s", s.c_str());
                 PROTOCOL_formatQtc(o, line.szStationCall, i % 10, line);
             });
         }},
        {"INVENTORY:", [](const std::string& s, int) {
             return asStation(s, [&](std::string& o) {
                 PROTOCOL_formatInventory(o, "", "REQUEST", 0, 0, -1, -1, -1, -1, uint64_t(std::time(nullptr)), "");
             });
         }},
        {"SELFSPOT:", [](const std::string& s, int) { return asStation(s, [&](std::string& o) { PROTOCOL_formatSelfSpot(o); }); }},
        {"XSWAP:", [](const std::string& s, int) {
             return asStation(s, [&](std::string& o) { PROTOCOL_formatXswap(o, "OTHER", 0, 140250, 0, 0); });
         }},
        {"READAZIMUTH:", [](const std::string& s, int i) {
             return sealed("READAZIMUTH: \"" + s + "\" \"\" \"GRP\" \"ROT" + std::to_string(i % 1000) + "\" \"beam\" 0 " +
                           std::to_string(i % 360) + " " + std::to_string(i % 360));
         }},
        {"LOGIN:", [](const std::string& s, int i) {
             // i is used without a remainder, so each frame logs in an operator with a call not
             // used before, from K0OP to K2999OP.
             return asStation(s, [&](std::string& o) {
                 PROTOCOL_formatLogin(o, ("K" + std::to_string(i) + "OP").c_str(), ("op" + std::to_string(i)).c_str());
             });
         }},
        {"LOGOUT:", [](const std::string& s, int) { return asStation(s, [&](std::string& o) { PROTOCOL_formatLogout(o); }); }},
        {"CWSKIMMERCLIENT:", [](const std::string& s, int i) {
             // The number is added to the sender's name itself, so unlike the other samples this
             // one comes from many more than 16 names: i = 19 from FL3 is sent as FL319.
             return sealed("CWSKIMMERCLIENT: \"" + s + std::to_string(i % 1000) + "\" \"RUN\" " + std::to_string(i % 2));
         }},
        {"XFER:", [](const std::string& s, int i) {
             // The formatter is handed the rest of the frame as one text, so the quotes around the
             // reason are part of the argument.
             return asStation(s, [&](std::string& o) {
                 PROTOCOL_formatXfer(o, "RUN", "CANCEL", ("\"flood " + std::to_string(i) + "\"").c_str());
             });
         }},
    };
    return kSamples;
}

// Called when the parameterised tests are registered, before any SetUp, so it must rely on the
// program's table alone and not on a running station. The keywords keep their colon, as the keys
// of samples() do.
std::vector<std::string> receivedKinds()
{
    std::vector<std::string> out;
    for (const LAN_KIND& kind : LAN_kinds())
        if (kind.use == LanUse::Received)
            out.push_back(kind.keyword);
    return out;
}

struct LanKindFlood : qxtest::LanStationFixture, ::testing::WithParamInterface<std::string> {
    // Counts by the station name stored in the QSO, which separates the QSOs under test from any
    // the flood itself puts in the log.
    int qsosOf(const char* station)
    {
        int n = 0;
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            if (const tagQSO_v4* q = LOG_getQso(i); q && std::strcmp(q->szStationName, station) == 0)
                ++n;
        return n;
    }
};

// Prepares all frames first, then sends the flood from a thread while the test's own thread runs
// the program and sends ten QSOs as MULT. It passes when exactly those ten are in the log under
// that name.
TEST_P(LanKindFlood, EveryQsoTypedAtAnotherStationArrives)
{
    const std::string keyword = GetParam();
    const auto sample = samples().find(keyword);
    ASSERT_NE(sample, samples().end()) << "no flood sample for " << keyword;
    // With synchronisation on, a lost QSO could be fetched again later and the loss would go
    // unseen.
    ASSERT_FALSE(SYNC_isEnabled());

    // 300 frames a second for 10 s, each one new, from 16 stations.
    constexpr int kPerSecond = 300, kSeconds = 10, kQsos = 10;
    // Built before the thread starts: asStation() changes the program's own name for a moment, and
    // the thread then merely reads finished texts at an even pace.
    std::vector<std::string> flooding;
    for (int i = 0; i < kPerSecond * kSeconds; ++i) {
        flooding.push_back(sample->second("FL" + std::to_string(i % 16), i));
        // Checks that the program recognises each frame as the kind under test; otherwise the
        // flood could be turned away early and the test would prove nothing about that kind.
        ASSERT_EQ(LAN_kindOfFrame(flooding.back().c_str(), flooding.back().size()), LAN_findKind(keyword.c_str()))
            << flooding.back();
    }
    std::vector<std::string> qsos;
    for (int i = 1; i <= kQsos; ++i)
        qsos.push_back(qxtest::farQsoFrame("MULT", i, int64_t(std::time(nullptr)) - 600 + i));

    // The flood has a device of its own, used by its thread, while the QSOs go out through far.
    CEtherNetwork device;
    ASSERT_EQ(device.Open("127.255.255.255", port), 1);
    std::atomic<bool> stop{false};
    // Both the index of the next frame and the progress that the test's thread reads to time its
    // QSOs; the flood thread alone changes it.
    std::atomic<size_t> flooded{0};
    std::thread flood([&] {
        using Clock = std::chrono::steady_clock;
        // Three frames every 10 ms.
        for (auto at = Clock::now(); !stop && flooded < flooding.size(); at += std::chrono::milliseconds(10)) {
            // Sleeping until a deadline that advances by 10 ms, not for 10 ms, lets a late wake-up
            // be made good, so the rate stays at 300 a second.
            std::this_thread::sleep_until(at);
            for (int i = 0; i < 3 && flooded < flooding.size(); ++i) {
                const std::string& f = flooding[flooded];
                // The extra byte sends the text's terminating zero along with it.
                device.SendFrame(f.c_str(), f.size() + 1);
                ++flooded;
            }
        }
    });
    // A QSO each second while the flood runs, the program running between them.
    for (size_t i = 0; i < qsos.size(); ++i) {
        // Spreads the QSOs by the flood's progress instead of by the clock. Dividing by 11 puts
        // the first after 272 frames and the tenth after 2727 of 3000, so the last one still has
        // flood behind it.
        waitFor([&] { return flooded >= (i + 1) * kPerSecond * kSeconds / (kQsos + 1); }, 20000);
        ASSERT_EQ(far.SendFrame(qsos[i].c_str(), qsos[i].size() + 1), 1);
    }
    waitFor([&] { return flooded >= flooding.size(); }, 30000);
    // Set even though the thread ends by itself after the last frame: if the wait above ran out of
    // time, the join would otherwise last until the flood was done.
    stop = true;
    flood.join();

    // The program may still be working through frames received earlier, hence the long wait. The
    // count must be equal, so a QSO logged twice would not pass either.
    const bool all = waitFor([&] { return qsosOf("MULT") == kQsos; }, 30000);
    // Read for the failure message, where the counters tell whether a missing QSO goes with frames
    // lost, given up or held back by a rate; they do not decide the result.
    const NETWORK_DROP_COUNTS c = NETWORK_getDropCounts();
    EXPECT_TRUE(all) << qsosOf("MULT") << " of " << kQsos << " QSOs under a flood of " << keyword << " (lost "
                     << c.overflow << ", given up " << c.givenUp + c.chatterDropped << ", over rate " << c.overRate << ")";
}

INSTANTIATE_TEST_SUITE_P(EachKind, LanKindFlood, ::testing::ValuesIn(receivedKinds()), [](const auto& info) {
    // Test names may not contain a colon, so the last character is cut: "HELLO:" becomes HELLO.
    std::string name = info.param.substr(0, info.param.size() - 1);
    return name;
});

} // namespace
