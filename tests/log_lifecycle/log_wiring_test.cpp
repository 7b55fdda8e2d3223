// What opening a log starts for the other subsystems and what the QSO hooks feed them: the
// contest's exchange database, its reference lists, the check-partial store, the LAN (a
// peer on loopback hears the log's QSOs and runs remote commands here).
#include "cqww_log_fixture.h"

#include "station/entry_state.h"
#include "log/entry/entry_store.h"
#include "log/file/log_accessors.h"
#include "log/log_contest_setup.h"
#include "log/log_events.h"
#include "log/store/log_header.h"
#include "log/log_recount.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "platform/ini_store.h"
#include "scripting/script_bindings.h"
#include "refdata/exchange_db.h"
#include "refdata/mult_list.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace lifecycle;

namespace {

std::string dtbRecord(const std::string& call, const std::string& exchange)
{
    std::string r(DTB_RECORD_SIZE, ' ');
    r.replace(0, call.size(), call);
    r.replace(14, exchange.size(), exchange);
    r[24] = '\r';
    r[25] = '\n';
    return r;
}

std::string lookup(const char* call, int kind)
{
    char out[DTB_EXCHANGE_LENGTH + 1] = {};
    return DTB_lookup(call, out, kind) ? out : "";
}

// Another station's computer on the loopback LAN.
struct Peer {
    CEtherNetwork udp;
    explicit Peer(int port) { EXPECT_EQ(udp.Open("127.255.255.255", port), 1); }

    void send(std::string text)
    {
        PROTOCOL_seal(text);
        ASSERT_EQ(udp.SendFrame(text.c_str(), text.size() + 1), 1);
    }
    // The texts of the frames that arrive within the wait.
    std::vector<std::string> receive(int milliseconds)
    {
        std::vector<std::string> texts;
        char buffer[NETWORK_POLL_BUFFER], text[NETWORK_POLL_BUFFER];
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p {udp.GetSocket(), POLLIN, 0};
            ::poll(&p, 1, 20);
            while (size_t n = udp.ReceiveFrame(buffer, sizeof buffer)) {
                buffer[std::min(n, sizeof buffer - 1)] = '\0';
                texts.emplace_back(text, PROTOCOL_unseal(buffer, text));
            }
        }
        return texts;
    }
    // The first received text that begins with the keyword, "" when none came.
    std::string first(const std::string& keyword, int milliseconds = 500)
    {
        for (const std::string& t : receive(milliseconds))
            if (t.compare(0, keyword.size(), keyword) == 0)
                return t;
        return "";
    }
};

class WiringTest : public LifecycleTest {
protected:
    // The log's LAN on a loopback port of its own.
    void enableLan()
    {
        port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        const std::string line = "1 127.255.255.255 " + std::to_string(port);
        QxApp().WriteSettingStringByName("Interfaces", "ETHERNET", line.c_str());
    }
    void pollLog(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            if (CEtherNetwork* udp = NETWORK_getUdpTransport()) {
                pollfd p {udp->GetSocket(), POLLIN, 0};
                ::poll(&p, 1, 20);
            }
            NETWORK_poll();
        }
    }
    int port = 0;
};

} // namespace

TEST_F(WiringTest, TheContestExchangeDatabaseLearnsTheLogAndFollowsItsChanges)
{
    qxtest::writeFile(QxApp().GetDatabasePath() + "CQWW.DTB", dtbRecord("DL1AB", "14") + dtbRecord("OK1XX", "15"));
    qxtest::writeFile(path(), cqwwLog({{"DL1AB", 5, "15", kStart, 1}, {"K1ZZ", 5, "05", kStart + 60, 2},
                                       {"JA1XY", 3, "25", kStart + 120, 3}}));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    ASSERT_NE(DTB_get(), nullptr);
    EXPECT_EQ(DTB_getTotalCount(), 2);
    // The file's exchange stays; what the log says is learnt beside it.
    EXPECT_EQ(lookup("DL1AB", 2), "14");
    EXPECT_EQ(lookup("DL1AB", 1), "15");
    EXPECT_EQ(lookup("K1ZZ", 1), "05");
    EXPECT_EQ(lookup("OK1XX", 1), "");

    // A changed call: the old call is forgotten, the new one learnt; a deleted QSO is forgotten.
    LOG_changeQso(1, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "W1AW"); }, 1);
    EXPECT_EQ(lookup("K1ZZ", 1), "");
    EXPECT_EQ(lookup("W1AW", 1), "05");
    LOG_deleteQso(2);
    EXPECT_EQ(lookup("JA1XY", 1), "");
    tagQSO_v4 added {};
    std::strcpy(added.szLoggedCall, "VK2AB");
    std::strcpy(added.szRcvd, "59930");
    added.nBandID = 7;
    added.lgmtTime = kStart + 600;
    ASSERT_EQ(LOG_addQso(&added, 1, 1), 1);
    EXPECT_EQ(lookup("VK2AB", 1), "30");

    ASSERT_EQ(LOG_openLog("", 1), 1);
    EXPECT_EQ(DTB_get(), nullptr);
    EXPECT_EQ(lookup("DL1AB", 0), "");
}

TEST_F(WiringTest, TheCheckPartialStoreAndTheContestListsLiveWhileTheLogIsOpen)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(3)));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_TRUE(SCP_isOpen());

    // Each contest reads the lists it names when it is set up, and a new set-up or the
    // closing of the log frees them (the open log's rule set stands in for the contest's).
    const std::string folder = QxApp().GetCountryFilesPath();
    qxtest::writeFile(folder + "DOK.DAT", "B22 Bamberg\n");
    qxtest::writeFile(folder + "DOK_XMAS.DAT", "XMAS23 Weihnachten\n");
    qxtest::writeFile(folder + "RDA.DAT", "MO-01 Moskva\n");
    qxtest::writeFile(folder + "UFT.DAT", "123 Member\n");
    const struct {
        int contest;
        void (*getName)(const char*, char*, int);
        const char* key;
        const char* name;
    } cases[] = {
        {1403, DOK_getName, "B22", "Bamberg"},
        {1404, DOKXMAS_getName, "XMAS23", "Weihnachten"},
        {301, RDA_getName, "MO01", "Moskva"},
        {3200, EXCHLIST_getName, "123", "Member"},
    };
    tagLOG_HEADER header = *LOG_getHeader();
    for (const auto& c : cases) {
        header.nContestId = c.contest;
        ASSERT_EQ(LOG_setUpContest(header), 1);
        for (const auto& other : cases) {
            char name[32] = {};
            other.getName(other.key, name, 20);
            EXPECT_STREQ(name, other.contest == c.contest ? other.name : "") << c.contest << " " << other.key;
        }
    }
    ASSERT_EQ(LOG_openLog("", 1), 1);
    EXPECT_FALSE(SCP_isOpen());
    char name[32] = {};
    EXCHLIST_getName("123", name, 20);
    EXPECT_STREQ(name, "");
}

TEST_F(WiringTest, StoredAndChangedQsosReachAPeerUnlessTheChangeIsLocal)
{
    enableLan();
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(3)));
    Peer peer(port);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    ASSERT_NE(NETWORK_getUdpTransport(), nullptr);
    EXPECT_NE(peer.first("HELLO:"), "");

    tagQSO_v4* entry = LOG_getEntryQso(-1);
    std::strcpy(entry->szLoggedCall, "DL1ABC");
    std::strcpy(entry->szRstSent, "599");
    std::strcpy(entry->szRcvd, "59914");
    ASSERT_EQ(LOG_storeQso(0), -1);
    const std::string add = peer.first("ADDQSO:");
    EXPECT_NE(add.find("\"DL1ABC\""), std::string::npos) << add;

    LOG_changeQso(0, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "OK1XX"); }, 0);
    const std::string update = peer.first("UPDQSO:");
    EXPECT_NE(update.find("\"OK1XX\""), std::string::npos) << update;
    LOG_changeQso(1, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "OK2XX"); }, 1);
    EXPECT_EQ(peer.first("UPDQSO:"), "");

    // Closing the log stops the LAN.
    ASSERT_EQ(LOG_openLog("", 1), 1);
    EXPECT_EQ(NETWORK_getUdpTransport(), nullptr);
}

TEST_F(WiringTest, ARemoteCommandRunsHereAndIsAnsweredAsTheSenderAsked)
{
    enableLan();
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(3)));
    Peer peer(port);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    peer.receive(200);

    // CW is a mode of this CW log; SSB is refused; the last one is for another station.
    const struct {
        const char* addressee;
        const char* command;
        int replyMode;
        const char* answer; // "" none
    } cases[] = {
        {"STN1", "CW", 0, "The command \"CW\" was carried out."},
        {"", "CW", 2, "The command \"CW\" was carried out."},
        {"STN1", "CW", 3, ""},
        {"STN1", "CW", 1, ""},
        {"STN1", "SSB", 3, "The command \"SSB\" was NOT carried out."},
        {"STN1", "SSB", 2, ""},
        {"STN9", "CW", 0, ""},
    };
    for (const auto& c : cases) {
        peer.send(std::string("REMOTE: \"MULT\" \"") + c.addressee + "\" \"" + c.command + "\" " +
                  std::to_string(c.replyMode));
        pollLog(150);
        const std::string gab = peer.first("GAB:", 150);
        const std::string expected = *c.answer ? std::string("GAB: \"STN1\" \"MULT\" \"") + c.answer + "\"" : "";
        // The gab text escapes its double quotes.
        std::string unescaped;
        for (size_t i = 0; i < gab.size(); ++i)
            if (!(gab[i] == '\\' && i + 1 < gab.size() && gab[i + 1] == '"'))
                unescaped += gab[i];
        EXPECT_EQ(unescaped, expected) << c.addressee << " " << c.command << " " << c.replyMode;
    }
}

// The LAN has no authentication: the inbound message classes are what keeps a computer's
// frames out. A peer's remote command runs the text command and the operator's script bound
// to it (with the whole Lua library: this one writes a file) unless "Remote commands" is
// closed; its QSOs are added unless "QSO" is closed; each setting closes its door only.
TEST_F(WiringTest, InboundClassesKeepRemoteCommandsAndQsosOut)
{
    enableLan();
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(3)));
    const std::string mark = dir.file("remote.txt");
    qxtest::writeFile(QxApp().GetScriptPath() + "mark.qxs",
                      "local f = io.open(\"" + mark + "\", \"a\")\nf:write(qxFrom, \"\\n\")\nf:close()\n");
    platform::writeProfileSection("ScriptKeys", {{"Key0", "0 0"}, {"Argument0", ""}, {"Script0", "mark"}, {"TextCmd0", "MARK"}},
                                  QxApp().GetIniPath());
    SCRIPTS_load();
    const struct {
        const char* disabled;
        bool remoteRuns, qsoAdded;
    } cases[] = {{"", true, true}, {"14", false, true}, {"2", true, false}, {"2 14", false, false}};
    uint32_t uniqueId = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("DisabledInbound=") + c.disabled);
        QxApp().WriteSettingString(SECTION_Protocol, KEY_Protocol_DisabledInbound, c.disabled);
        Peer peer(port);
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        peer.receive(200);
        std::remove(mark.c_str());
        const int before = LOG_getQsoCount();

        peer.send("REMOTE: \"MULT\" \"\" \"MARK\" 1");
        // Another station's QSO, as that station would send it.
        tagQSO_v4 q = *LOG_getQso(0);
        std::strcpy(q.szLoggedCall, "OK1LAN");
        std::strcpy(q.szStationName, "MULT");
        q.dwUniqueID = ++uniqueId;
        q.lgmtTime += 600;
        std::string frame;
        PROTOCOL_formatAddQso(frame, q, nullptr);
        char text[NETWORK_POLL_BUFFER];
        std::string sent(text, PROTOCOL_unseal(frame.c_str(), text));
        const std::string own = "ADDQSO: \"" + PROTOCOL_getOwnStationName() + "\"";
        ASSERT_EQ(sent.rfind(own, 0), 0u) << sent;
        peer.send("ADDQSO: \"MULT\"" + sent.substr(own.size()));
        pollLog(400);

        EXPECT_EQ(qxtest::readFile(mark), c.remoteRuns ? "MULT\n" : "");
        EXPECT_EQ(LOG_getQsoCount(), before + (c.qsoAdded ? 1 : 0));
        ASSERT_EQ(LOG_openLog("", 1), 1);
    }
    QxApp().WriteSettingString(SECTION_Protocol, KEY_Protocol_DisabledInbound, "");
}

namespace {

// What the test's own listeners saw, with the QSOs the file held at that moment.
std::vector<std::string> g_heard;
std::string g_logFile;

std::string heard(const char* event)
{
    return std::string(event) + " " +
           std::to_string((qxtest::readFile(g_logFile).size() - LOG_HEADER_SIZE) / QSO_RECORD_SIZE);
}

template <typename List> std::vector<std::string> names(const List& list)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i)
        out.emplace_back(list.nameAt(i));
    return out;
}

} // namespace

TEST_F(WiringTest, AStoredQsoIsToldToTheSubsystemsInTheirOrderOnceItIsOnTheDisk)
{
    using V = std::vector<std::string>;
    // The order the program subscribes them in: the counts before the band map and the LAN.
    EXPECT_EQ(names(LOG_qsoCountedEvents()), (V {"sked", "pileup"}));
    EXPECT_EQ(names(LOG_qsoChangedEvents()), (V {"bandmap spot"}));
    EXPECT_EQ(names(LOG_bandQsosChangedEvents()), (V {"bandmap"}));
    EXPECT_EQ(names(LOG_qsoStoredEvents()), (V {"lan"}));
    EXPECT_EQ(names(LOG_qsoRemovedEvents()), (V {"sequence", "check partial and N+1"}));
    EXPECT_EQ(names(LOG_closedEvents()), (V {"every subsystem frees"}));
    EXPECT_EQ(names(LOG_openingEvents()), (V {"log-bound modules start"}));
    EXPECT_EQ(names(LOG_loadedEvents()), (V {"counts, summary, recorder"}));
    EXPECT_EQ(names(LOG_readyEvents()), (V {"log lists"}));

    enableLan();
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(3)));
    Peer peer(port);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);

    // Listeners of the test's own after the program's, for one QSO stored from the entry line.
    const auto counted = LOG_qsoCountedEvents();
    const auto changed = LOG_qsoChangedEvents();
    const auto band = LOG_bandQsosChangedEvents();
    const auto stored = LOG_qsoStoredEvents();
    g_heard.clear();
    g_logFile = path();
    LOG_qsoCountedEvents().subscribe("test", [](const tagQSO_v4*) { g_heard.push_back(heard("counted")); });
    LOG_qsoChangedEvents().subscribe("test", [](const tagQSO_v4*, const tagQSO_v4*) { g_heard.push_back(heard("changed")); });
    LOG_bandQsosChangedEvents().subscribe("test", [](int, int) { g_heard.push_back(heard("band")); });
    LOG_qsoStoredEvents().subscribe("test", [](const tagQSO_v4*, const tagQSO_v4&) { g_heard.push_back(heard("stored")); });

    tagQSO_v4* entry = LOG_getEntryQso(-1);
    std::strcpy(entry->szLoggedCall, "DL1ABC");
    std::strcpy(entry->szRstSent, "599");
    std::strcpy(entry->szRcvd, "59914");
    const int result = LOG_storeQso(0);
    LOG_qsoCountedEvents() = counted;
    LOG_qsoChangedEvents() = changed;
    LOG_bandQsosChangedEvents() = band;
    LOG_qsoStoredEvents() = stored;
    ASSERT_EQ(result, -1);

    // Counted while typed into the indexes; those who listen to the count (the partner list,
    // the skeds), the band map and the LAN hear of it once the file holds it, the LAN last.
    EXPECT_EQ(g_heard, (V {"changed 3", "counted 4", "band 4", "stored 4"}));
    // Its sequence number came from the registry before it was counted.
    EXPECT_EQ(LOG_getQso(3)->dwUniqueID, 1u);
    EXPECT_NE(peer.first("ADDQSO:").find("\"DL1ABC\""), std::string::npos);
}

// A deleted QSO leaves the N+1 list as it leaves the check-partial list: both are searched
// again for what the entry line holds, without waiting for the next key.
TEST_F(WiringTest, ADeletedQsosCallLeavesTheNp1List)
{
    std::vector<Qso> qsos = cqwwQsos(3);
    qsos[0].call = "DL9QXZ"; // in no master file
    qxtest::writeFile(path(), cqwwLog(qsos));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    SCP_setNp1CapacityProvider([] { return 20; });
    SCP_setNp1WindowActive(1);
    auto settledList = [] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!SCP_isNp1Settled() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(SCP_isNp1Settled()) << "the N+1 search did not end";
        std::vector<std::string> out;
        std::string call;
        for (int i = 0; SCP_getNp1Result(i, call); ++i)
            out.push_back(call);
        return out;
    };
    auto has = [](const std::vector<std::string>& list, const char* call) {
        return std::find(list.begin(), list.end(), call) != list.end();
    };
    SCP_requestNp1("DL9QXY", 0, 0);
    ASSERT_TRUE(has(settledList(), "DL9QXZ"));
    LOG_deleteQso(0);
    EXPECT_FALSE(has(settledList(), "DL9QXZ"));
    SCP_setNp1WindowActive(0);
    SCP_setNp1CapacityProvider(nullptr);
}
