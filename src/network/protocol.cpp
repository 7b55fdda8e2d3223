/*
 * Takes checked LAN frames to their handlers and keeps the settings and rate limits that go with
 * them. PROTOCOL_dispatch unseals and tokenizes a frame, drops this station's own echoes, charges
 * the sender's and the kind's buckets, then calls the handler found in the route table; a result
 * of 0 is counted and traced as a refusal. PROTOCOL_init must run first: until then the instance
 * id is 0 and no class list is loaded. The disabled class lists are live state handed out by
 * reference, and reach the settings store only through PROTOCOL_saveSettings.
 */
#include "network/protocol.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "network/lan_clock.h"
#include "network/lan_frame.h"
#include "network/lan_kinds.h"
#include "network/network_trace.h"
#include "network/protocol_messages.h"
#include "network/remote_command.h"
#include "network/time_distribution.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>

namespace {

int s_instanceId = 0;
// Indexed by PROTOCOL_LIST_INBOUND (0) and PROTOCOL_LIST_OUTBOUND (1); kSettingKeys must keep the
// same order.
std::vector<unsigned> s_disabled[2];
int s_bridgeHead = 0;
int s_timeRefused = 0;

struct ClassRow {
    int messageClass;
    const char* name;
};

// The rows the advanced settings offer, in display order; the inbound table has no
// Summary row (this program never takes SUMMARY: in), and the transmit state has none.
const ClassRow kOutboundRows[] = {
    {0, "System"}, {1, "Time"}, {2, "QSO"}, {3, "QTC"}, {4, "Synchronisation"}, {5, "Gab"}, {6, "Note"},
    {7, "Packet - Inbound"}, {8, "Packet - Outbound"}, {9, "Partner"}, {10, "Status"}, {11, "Sked"},
    {12, "Op. entered spots"}, {13, "Summary"}, {14, "Remote commands"}, {15, "Inventory"},
    {16, "Freq. crossed swap"}, {17, "Rotators Traffic"}, {18, "File Transfers"}, {19, "Login / Logout"},
};
// Without the Summary row, row and class number part ways here from row 13 on: row 13 is class 14
// and the last row, 18, is class 19. Always go from row to class through the table.
const ClassRow kInboundRows[] = {
    {0, "System"}, {1, "Time"}, {2, "QSO"}, {3, "QTC"}, {4, "Synchronisation"}, {5, "Gab"}, {6, "Note"},
    {7, "Packet - Inbound"}, {8, "Packet - Outbound"}, {9, "Partner"}, {10, "Status"}, {11, "Sked"},
    {12, "Op. entered spots"}, {14, "Remote commands"}, {15, "Inventory"}, {16, "Freq. crossed swap"},
    {17, "Rotators Traffic"}, {18, "File Transfers"}, {19, "Login / Logout"},
};

using Handler = int (*)(char**, int);
// The keyword includes its colon and is compared whole and case-sensitively, so "NEEDQSO:" does
// not catch "NEEDQSOWAN:"; a variant that shares a handler needs its own row.
struct Route {
    const char* keyword;
    Handler handler;
};

// Compared in this order; the first match handles the message.
const Route kRoutes[] = {
    {"HELLO:", PROTOCOL_receivedHello},
    {"ADDQSO:", PROTOCOL_receivedAddQso},
    {"UPDQSO:", PROTOCOL_receivedUpdQso},
    {"TIME:", PROTOCOL_receivedTime},
    {"GAB:", PROTOCOL_receivedGab},
    {"NOTE:", PROTOCOL_receivedNote},
    {"SENDPKT:", PROTOCOL_receivedSendPkt},
    {"RCVDPKT:", PROTOCOL_receivedRcvdPkt},
    {"VIOLATION:", PROTOCOL_receivedViolation},
    {"PILEUP:", PROTOCOL_receivedPileup},
    {"STATUS:", PROTOCOL_receivedStatus},
    {"TXSTATE:", PROTOCOL_receivedTxState},
    {"FATAL:", PROTOCOL_receivedFatalError},
    {"NEEDQSO:", PROTOCOL_receivedNeedQso},
    {"NEEDQSOWAN:", PROTOCOL_receivedNeedQso},
    {"LOCKSKED:", PROTOCOL_receivedLockSked},
    {"UNLOCKSKED:", PROTOCOL_receivedUnlockSked},
    {"DELETESKED:", PROTOCOL_receivedDeleteSked},
    {"UPDATESKED:", PROTOCOL_receivedUpdateSked},
    {"ADDSKED:", PROTOCOL_receivedAddSked},
    {"REMOTE:", PROTOCOL_receivedRemote},
    {"BANDMAP:", PROTOCOL_receivedBandmap},
    {"QTC:", PROTOCOL_receivedQtc},
    {"INVENTORY:", PROTOCOL_receivedInventory},
    {"SELFSPOT:", PROTOCOL_receivedSelfSpot},
    {"IHAVE:", PROTOCOL_receivedIHave},
    {"IHAVEWAN:", PROTOCOL_receivedIHave},
    {"XSWAP:", PROTOCOL_receivedXswap},
    {"READAZIMUTH:", PROTOCOL_receivedReadAzimuth},
    {"LOGIN:", PROTOCOL_receivedLogin},
    {"LOGOUT:", PROTOCOL_receivedLogout},
    {"CWSKIMMERCLIENT:", PROTOCOL_receivedCwSkimmerClient},
    {"XFER:", PROTOCOL_receivedXfer},
};

Handler handlerOf(const char* keyword)
{
    for (const Route& route : kRoutes)
        if (std::strcmp(keyword, route.keyword) == 0)
            return route.handler;
    return nullptr;
}

// Why the frame being dispatched was refused when it was well formed; null otherwise.
const char* s_refusalReason = nullptr;

// The per-kind bounds of lan_kinds.h as buckets that fill at the bound's rate and hold a
// quarter of a minute's worth: a sender may send a short burst, never more than its rate.
constexpr double kLeastBurst = 5;

// One token pays for one frame. The balance is brought up to date only when a frame arrives, from
// the time passed since at.
struct Bucket {
    double tokens = 0;
    std::chrono::steady_clock::time_point at{};
};

// Refills the bucket for the time passed, then takes one token if a whole one is there. At 60 per
// minute the capacity is 60 / 4 = 15 and one token returns each second; at 8 per minute a quarter
// is 2, so the least burst of 5 applies. A fresh bucket starts full.
bool take(Bucket& bucket, int perMinute, std::chrono::steady_clock::time_point now, bool fresh)
{
    const double capacity = std::max(kLeastBurst, perMinute / 4.0);
    if (fresh) {
        bucket.tokens = capacity;
    } else {
        const double seconds = std::chrono::duration<double>(now - bucket.at).count();
        // Time that seems to run backwards adds nothing, and a long silence cannot save up more
        // than the capacity.
        bucket.tokens = std::min(capacity, bucket.tokens + std::max(0.0, seconds) * perMinute / 60.0);
    }
    // Moved on even when the frame is refused, since the time passed is already credited and must
    // not count twice.
    bucket.at = now;
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

// The bucket shared by all senders of one kind, and one bucket per sender. started plays the part
// of "fresh" for the shared bucket, which has no map entry whose absence could show it.
struct KindBounds {
    Bucket all;
    bool started = false;
    std::unordered_map<std::string, Bucket> senders;
};
// Keyed by the address of the kind's entry, so one kind must always be passed as the same object.
std::unordered_map<const LAN_KIND*, KindBounds> s_bounds;

// Senders remembered per kind at most: a forger naming a new sender for each frame meets
// the kind's bound for all senders, and an idle sender's full bucket is the same as none.
constexpr size_t kSendersKept = 256;

// Charges one frame to its sender and to its kind, and returns false when either is out of tokens.
// A kind whose per-sender rate is zero or less is not limited at all, not even by its bound for
// all senders.
bool admitFromSender(const LAN_KIND& kind, const char* senderIn)
{
    if (kind.perSenderPerMinute <= 0)
        return true;
    const auto now = LAN_now();
    KindBounds& bounds = s_bounds[&kind];
    // Only the first 32 characters count, which bounds the key's size: longer names that agree
    // that far share one bucket. A null sender counts as the empty name.
    std::string sender(senderIn ? senderIn : "", senderIn ? strnlen(senderIn, 32) : 0);
    auto it = bounds.senders.find(sender);
    if (it == bounds.senders.end() && bounds.senders.size() >= kSendersKept) {
        const double capacity = std::max(kLeastBurst, kind.perSenderPerMinute / 4.0);
        // With the table full, forget the senders whose buckets would be full again by now; coming
        // back as new gives them the same balance. At 60 per minute an empty bucket qualifies
        // after 15 seconds.
        for (auto i = bounds.senders.begin(); i != bounds.senders.end();) {
            const double seconds = std::chrono::duration<double>(now - i->second.at).count();
            i = i->second.tokens + seconds * kind.perSenderPerMinute / 60.0 >= capacity ? bounds.senders.erase(i) : std::next(i);
        }
        // Nobody was idle long enough: the new sender is refused, and those already known keep
        // their balances.
        if (bounds.senders.size() >= kSendersKept)
            return false;
    }
    const bool freshSender = it == bounds.senders.end();
    Bucket& own = freshSender ? bounds.senders[sender] : it->second;
    // The sender's own bound first: a sender over it does not use up the others' share.
    Bucket probe = own;
    // Charged on a copy, so that a refusal by the shared bucket below costs the sender no token.
    if (!take(probe, kind.perSenderPerMinute, now, freshSender)) {
        own = probe;
        return false;
    }
    if (!take(bounds.all, kind.allSendersPerMinute, now, !bounds.started)) {
        bounds.started = true;
        return false;
    }
    bounds.started = true;
    own = probe;
    return true;
}

const unsigned kSettingKeys[2] = {KEY_Protocol_DisabledInbound, KEY_Protocol_DisabledOutbound};

// Negative and repeated numbers are dropped, and the first occurrence keeps its place. An empty
// text gives an empty list: nothing is switched off.
std::vector<unsigned> parseClassList(const std::string& text)
{
    std::vector<unsigned> classes;
    const char* p = text.c_str();
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        const int value = PROTOCOL_toInt(p);
        while (*p && *p != ' ' && *p != '\t')
            ++p;
        if (value >= 0 && std::find(classes.begin(), classes.end(), unsigned(value)) == classes.end())
            classes.push_back(unsigned(value));
    }
    return classes;
}

// The inverse of parseClassList: {1, 5} gives "1 5", and an empty list the empty string.
std::string formatClassList(const std::vector<unsigned>& classes)
{
    std::string text;
    for (unsigned c : classes)
        text += std::to_string(c) + " ";
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace

int PROTOCOL_getInstanceId() { return s_instanceId; }
int PROTOCOL_isTimeRefused() { return s_timeRefused; }
void PROTOCOL_setTimeRefused(int flag) { s_timeRefused = flag ? 1 : 0; }
int PROTOCOL_isBridgeHead() { return s_bridgeHead; }

void PROTOCOL_init()
{
    PROTOCOL_setOwnStationName(LOG_getHeader()->szStationName);
    const auto now = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    const auto ticks = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    // Clock values and the random device are mixed so that stations started together still draw
    // different ids in most cases. The | 1 keeps the multiplier odd, so it is never zero and loses
    // no bits of now.
    std::mt19937 generator(uint32_t(now * (ticks | 1)) ^ std::random_device{}());
    s_instanceId = int(std::uniform_int_distribution<int>(0, 32767)(generator));
    PROTOCOL_loadSettings();
    PROTOCOL_forgetQsoRefusals();
    // Forgets the balances of an earlier run: after this each bucket starts full.
    s_bounds.clear();
    REMOTE_forgetCopyRate();
    PROTOCOL_forgetSkedRefusals();
    NETWORK_forgetTimeDistributor();
}

void PROTOCOL_loadSettings()
{
    for (int list = 0; list < 2; ++list) {
        std::string text;
        QxSettings().GetSettingString(SECTION_Protocol, kSettingKeys[list], "", text);
        s_disabled[list] = parseClassList(text);
    }
    int flag = 0;
    QxSettings().GetSettingBool(SECTION_Protocol, KEY_Protocol_BridgeHead, 0, flag);
    s_bridgeHead = flag ? 1 : 0;
}

void PROTOCOL_saveSettings()
{
    for (int list = 0; list < 2; ++list)
        QxSettings().WriteSettingString(SECTION_Protocol, kSettingKeys[list], formatClassList(s_disabled[list]).c_str());
    QxSettings().WriteSettingBool(SECTION_Protocol, KEY_Protocol_BridgeHead, s_bridgeHead);
}

// Stores the flag at once, unlike changes to the class lists, which wait for
// PROTOCOL_saveSettings.
void PROTOCOL_setBridgeHead(int flag)
{
    s_bridgeHead = flag ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_Protocol, KEY_Protocol_BridgeHead, s_bridgeHead);
}

// Any list value but the two known ones answers 0, so it never indexes outside s_disabled.
int PROTOCOL_isClassDisabled(unsigned messageClass, int list)
{
    if (list != PROTOCOL_LIST_INBOUND && list != PROTOCOL_LIST_OUTBOUND)
        return 0;
    const auto& classes = s_disabled[list];
    return std::find(classes.begin(), classes.end(), messageClass) != classes.end() ? 1 : 0;
}

// Returns the live list: a change takes effect at the next check. A value other than outbound
// selects the inbound list.
std::vector<unsigned>& PROTOCOL_getDisabledList(int list)
{
    return s_disabled[list == PROTOCOL_LIST_OUTBOUND ? 1 : 0];
}

// The -1 past the last row is also what ends the loops that walk the table without knowing its
// length.
int PROTOCOL_getInboundClass(int row)
{
    return row >= 0 && row < int(std::size(kInboundRows)) ? kInboundRows[row].messageClass : -1;
}

const char* PROTOCOL_getInboundClassText(int row)
{
    return row >= 0 && row < int(std::size(kInboundRows)) ? kInboundRows[row].name : nullptr;
}

int PROTOCOL_getOutboundClass(int row)
{
    return row >= 0 && row < int(std::size(kOutboundRows)) ? kOutboundRows[row].messageClass : -1;
}

const char* PROTOCOL_getOutboundClassText(int row)
{
    return row >= 0 && row < int(std::size(kOutboundRows)) ? kOutboundRows[row].name : nullptr;
}

// An empty addressee means every station; null, a missing token, is for nobody.
bool PROTOCOL_isForThisStation(const char* addressee)
{
    return addressee && (!*addressee || PROTOCOL_getOwnStationName() == addressee);
}

bool PROTOCOL_hasHandler(const char* keyword) { return keyword && handlerOf(keyword) != nullptr; }

std::vector<const char*> PROTOCOL_routedKeywords()
{
    std::vector<const char*> out;
    for (const Route& route : kRoutes)
        out.push_back(route.keyword);
    return out;
}

// Keeps the pointer, not a copy, so the text must outlive the dispatch; a string literal does. It
// counts only if the handler then returns 0, and the next dispatch clears it.
void PROTOCOL_refuseWellFormed(const char* reason) { s_refusalReason = reason; }

int PROTOCOL_dispatch(const char* frame, int local)
{
    if (!frame || !*frame)
        return 0;
    char text[LAN_MAX_FRAME + 1];
    PROTOCOL_unseal(frame, text);
    char* tokens[LAN_TOKEN_TABLE_SIZE];
    const int count = PROTOCOL_tokenize(tokens, text);
    s_refusalReason = nullptr;
    int result = 0;
    const LAN_KIND* kind = count > 0 ? LAN_findKind(tokens[0]) : nullptr;
    if (count == 0) {
        result = 0;
    } else if (std::strcmp(tokens[0], "HELLO:") == 0) {
        // Judged by instance id, not by name, and before the own-name rule below: a greeting from
        // another computer using this station's name still reaches the handler.
        if (count > 3 && PROTOCOL_toInt(tokens[3]) == PROTOCOL_getInstanceId())
            return 0; // our own greeting, back from the network: not a fault
        if (!local && count > 1 && !admitFromSender(*kind, tokens[1]))
            s_refusalReason = "over its sender's rate";
        else
            result = PROTOCOL_receivedHello(tokens, count);
    } else if (!local && count > 1 && PROTOCOL_getOwnStationName() == tokens[1]) {
        return 0; // our own message, back from the network
    } else if (kind && kind->use == LanUse::OtherPrograms) {
        // Messages of the protocol that other programs take (the rotator program, skimmer
        // clients, summary viewers): this one hears them on the shared port and leaves
        // them alone, which is no fault of theirs.
        return 0;
    } else if (Handler handler = kind && kind->use == LanUse::Received ? handlerOf(tokens[0]) : nullptr) {
        // The rate is checked before the handler runs, so a frame over it changes nothing here.
        // Local messages are not charged.
        if (!local && count > 1 && !admitFromSender(*kind, tokens[1]))
            s_refusalReason = "over its sender's rate";
        else
            result = handler(tokens, count);
    }
    // Only real refusals arrive here; the echoes and other programs' messages above returned 0
    // without being counted. A known kind without a handler counts as refused.
    if (!result) {
        NETWORK_countRefused();
        if (s_refusalReason)
            NETWORK_countOverRate();
        NETWORK_traceDrop(s_refusalReason ? s_refusalReason : "malformed or unknown message", frame);
    } else if (kind && kind->carriesQso && count > 2 && *tokens[2] && std::strcmp(tokens[0], "ADDQSO:") == 0) {
        // An addressed QSO answers this station's synchronisation.
        NETWORK_noteCatchUp();
    }
    return result;
}
