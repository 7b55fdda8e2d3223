#include "refdata/country_file.h"

#include "platform/message_box.h"
#include "rules/current_rules.h"
#include "rules/output_facts.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <sys/stat.h>

namespace {

constexpr size_t kMaxCallsign = 13;
// Debian's cty.dat is 330 KB; the limit leaves room for files many times richer in exact
// calls. A file larger still is no country file, and reading it would take hundreds of
// megabytes and many seconds while the log waits.
constexpr size_t kMaxCountryFileMegabytes = 8;
constexpr size_t kMaxCountryFileBytes = kMaxCountryFileMegabytes << 20;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::atomic<uint64_t> g_prefixTableIds{0};

// The prefix search of the last text this thread resolved. Calls often come in
// alphabetical order (a master file's 85,000 are checked one after another when a log
// opens): a call then shares its first characters with the one before, and what the
// shorter prefixes gave was already found out.
struct PrefixSearchMemo {
    static constexpr size_t kLongest = 16;
    uint64_t table = 0;  // the prefix table searched (CCty::m_prefixTableId), 0 for none
    char text[kLongest]; // the text's first `top` characters
    size_t top = 0;      // the longest prefix length searched
    size_t hit = 0;      // the length of the alias found, 0 when none: every length above it missed
    int64_t alias = -1;
};
thread_local PrefixSearchMemo t_prefixSearch;
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trimLeft(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Numbers in the file are C-locale text whatever locale the program runs in.
double parseReal(std::string_view s)
{
    s = trimLeft(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

int parseInt(std::string_view s)
{
    s = trimLeft(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

void copyText(char* dst, size_t size, std::string_view src)
{
    size_t n = std::min(src.size(), size - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}

// Fields between ':' as strtok gives them: empty ones are not counted.
std::vector<std::string_view> splitFields(std::string_view line, std::string_view separators)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        size_t j = line.find_first_of(separators, i);
        if (j == std::string_view::npos)
            j = line.size();
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

bool isDesignator(std::string_view t)
{
    static constexpr std::string_view kDesignators[] = {"P", "QRP", "M", "MM", "A", "AM", "KT",
                                                         "AG", "AA", "AE", "LH", "R", "T"};
    if (t.size() > 3) // a whole call, most often
        return false;
    for (auto d : kDesignators)
        if (t == d)
            return true;
    return false;
}

// The first line of the message for a line of the file that is wrong.
std::string errorInLine(const std::string& path, int line)
{
    return "Error in file " + path + " in line " + std::to_string(line);
}

// Up to `limit` bytes from an opened file, appended to out; false on a read error.
bool readBytes(FILE* f, size_t limit, std::string& out)
{
    char buffer[65536];
    for (size_t n; out.size() < limit && (n = std::fread(buffer, 1, std::min(sizeof buffer, limit - out.size()), f)) > 0;)
        out.append(buffer, n);
    return !std::ferror(f);
}

// Up to `limit` bytes of the file; false when it cannot be read.
bool readWhole(const std::string& path, size_t limit, std::string& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    const bool ok = readBytes(f, limit, out);
    std::fclose(f);
    return ok;
}

// Reads one line without its line end; false at end of file or on a read error.
bool readLine(FILE* f, std::string& line)
{
    line.clear();
    int c;
    // The file is read by this thread alone: no lock per character.
    while ((c = getc_unlocked(f)) != EOF) {
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF && line.empty())
        return false;
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace

CCty::CCty() = default;

CCty::~CCty() = default;

uint64_t CCty::AliasTable::Hash(std::string_view text)
{
    uint64_t h = 0xcbf29ce484222325ULL; // FNV-1a, then mixed: aliases are short texts
    for (char c : text)
        h = (h ^ uint8_t(c)) * 0x100000001b3ULL;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ULL;
    return h ^ (h >> 32);
}

void CCty::AliasTable::Clear()
{
    std::vector<uint64_t>().swap(m_slots);
    std::vector<uint64_t>().swap(m_filter);
    m_used = 0;
}

size_t CCty::AliasTable::FilterBit(uint64_t hash) const
{
    // Mixed again: not the bits that give the slot's position.
    return size_t((hash * 0x9E3779B97F4A7C15ULL) >> 32) & (m_filter.size() * 64 - 1);
}

int64_t CCty::AliasTable::Find(std::string_view text, const CCty& owner) const
{
    if (m_slots.empty())
        return -1;
    const uint64_t hash = Hash(text) >> 32;
    if (const size_t bit = FilterBit(hash); (m_filter[bit / 64] >> (bit % 64) & 1) == 0)
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const uint64_t slot = m_slots[i];
        if (slot == 0)
            return -1;
        if (slot >> 32 == hash) {
            const uint32_t alias = uint32_t(slot) - 1;
            if (owner.TextOf(owner.m_prefixes[alias]) == text)
                return alias;
        }
    }
}

void CCty::AliasTable::Reserve(size_t aliases)
{
    size_t size = 1024;
    while (2 * aliases > size)
        size *= 2;
    if (size > m_slots.size())
        Rehash(size);
}

void CCty::AliasTable::Rehash(size_t size)
{
    std::vector<uint64_t> old(size, 0);
    old.swap(m_slots);
    // 4 filter bits per slot, 2 at most filled: a text that is no alias passes it 1 time
    // in 8 at worst.
    m_filter.assign(std::max<size_t>(1, size / 16), 0);
    const size_t mask = m_slots.size() - 1;
    for (uint64_t slot : old) {
        if (slot == 0)
            continue;
        size_t i = size_t(slot >> 32) & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
        const size_t bit = FilterBit(slot >> 32);
        m_filter[bit / 64] |= uint64_t(1) << (bit % 64);
    }
}

void CCty::AliasTable::Insert(uint32_t alias, std::string_view text, bool replace, const CCty& owner)
{
    if (2 * (m_used + 1) > m_slots.size())
        Rehash(std::max<size_t>(1024, m_slots.size() * 2));
    const uint64_t hash = Hash(text) >> 32;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        uint64_t& slot = m_slots[i];
        if (slot == 0) {
            slot = hash << 32 | (uint64_t(alias) + 1);
            ++m_used;
            const size_t bit = FilterBit(hash);
            m_filter[bit / 64] |= uint64_t(1) << (bit % 64);
            return;
        }
        if (slot >> 32 == hash && owner.TextOf(owner.m_prefixes[uint32_t(slot) - 1]) == text) {
            if (replace)
                slot = hash << 32 | (uint64_t(alias) + 1);
            return;
        }
    }
}

void CCty::Clear()
{
    m_exact.Clear();
    m_prefix.Clear();
    m_prefixes.clear();
    m_aliasText.clear();
    m_entities.clear();
    m_bytes.clear();
    m_allAsian = false;
    m_overridden.clear();
    m_longestPrefix = 0;
    m_prefixTableId = ++g_prefixTableIds;
    std::memset(m_longestByStart, 0, sizeof m_longestByStart);
}

const tagCTY_ENTITY* CCty::GetEntity(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_entities[index].get();
}

const char* CCty::GetContinentName(int code)
{
    static const char* const kNames[] = {"", "EU", "NA", "SA", "AF", "AS", "OC"};
    if (code >= 1 && code <= 6)
        return kNames[code];
    if (code == 7 && RULES_usesCountryOverrides())
        return "AN";
    return "";
}

int CCty::ContinentFromText(const char* text)
{
    if (!text || !text[0] || !text[1])
        return 0;
    static const struct { const char* name; int code; } kOrder[] = {
        {"EU", 1}, {"AS", 5}, {"AF", 4}, {"NA", 2}, {"SA", 3}, {"OC", 6}, {"AN", 7}};
    for (const auto& c : kOrder)
        if (text[0] == c.name[0] && text[1] == c.name[1])
            return c.code;
    return 0;
}

void CCty::ApplyOverrides(std::string_view s, tagCTY_ENTITY* e)
{
    size_t i = 0;
    while (i < s.size()) {
        char open = s[i];
        char close;
        switch (open) {
        case '(': close = ')'; break;
        case '[': close = ']'; break;
        case '<': close = '>'; break;
        case '{': close = '}'; break;
        case '~': close = '~'; break;
        default: ++i; continue;
        }
        size_t end = s.find(close, i + 1);
        if (end == std::string_view::npos)
            return; // an unclosed override ends the parsing; what was set stays
        std::string_view value = s.substr(i + 1, end - i - 1);
        switch (open) {
        case '(': e->nCqZone = parseInt(value); break;
        case '[': e->nItuZone = parseInt(value); break;
        case '<': {
            size_t slash = value.find('/');
            e->dLatitude = parseReal(value.substr(0, slash));
            if (slash != std::string_view::npos)
                e->dLongitude = parseReal(value.substr(slash + 1));
            break;
        }
        case '{': {
            char two[3] = {0, 0, 0};
            copyText(two, sizeof two, value);
            e->nContinent = ContinentFromText(two);
            break;
        }
        case '~': e->dUtcOffset = parseReal(value); break;
        }
        i = end + 1;
    }
}

void CCty::FileAlias(uint32_t alias)
{
    const tagCTY_PREFIX& p = m_prefixes[alias];
    const std::string_view key = TextOf(p);
    if (p.bExact) {
        m_exact.Insert(alias, key, false, *this); // the first in file order stays ahead
    } else {
        m_prefix.Insert(alias, key, true, *this); // the one added last stands first
        m_longestPrefix = std::max(m_longestPrefix, key.size());
        m_prefixTableId = ++g_prefixTableIds;
        if (key.size() >= 2) {
            uint8_t& longest = m_longestByStart[CharClass(key[0]) * kCharClasses + CharClass(key[1])];
            longest = uint8_t(std::min<size_t>(255, std::max<size_t>(longest, key.size())));
        }
    }
}

size_t CCty::CharClass(char c)
{
    if (c >= 'A' && c <= 'Z')
        return size_t(c - 'A');
    if (c >= '0' && c <= '9')
        return 26 + size_t(c - '0');
    return 36;
}

const tagCTY_PREFIX* CCty::FindEntry(std::string_view text) const
{
    if (text.empty())
        return nullptr;
    if (const int64_t alias = m_exact.Find(text, *this); alias >= 0)
        return &m_prefixes[size_t(alias)];
    // The longest prefix alias. The lengths up to those the text shares with the text
    // searched before were searched then: down to the alias found then, all missed.
    PrefixSearchMemo& memo = t_prefixSearch;
    // No alias is longer than the longest that shares the call's first two characters.
    size_t longest = 1; // an alias of one character needs no entry by its start
    if (text.size() >= 2)
        longest = std::max<size_t>(longest, m_longestByStart[CharClass(text[0]) * kCharClasses + CharClass(text[1])]);
    const size_t top = std::min({text.size(), m_longestPrefix, longest});
    size_t shared = 0;
    if (memo.table == m_prefixTableId) {
        const size_t most = std::min(top, memo.top);
        while (shared < most && memo.text[shared] == text[shared])
            ++shared;
    }
    int64_t found = -1;
    size_t length = top;
    for (; length > shared; --length)
        if ((found = m_prefix.Find(text.substr(0, length), *this)) >= 0)
            break;
    if (found < 0) {
        if (memo.table == m_prefixTableId && memo.hit <= shared) {
            found = memo.alias;
            length = memo.hit;
        } else {
            for (length = shared; length > 0; --length)
                if ((found = m_prefix.Find(text.substr(0, length), *this)) >= 0)
                    break;
        }
    }
    if (top <= PrefixSearchMemo::kLongest) {
        std::memcpy(memo.text, text.data(), top);
        memo.table = m_prefixTableId;
        memo.top = top;
        memo.hit = found >= 0 ? length : 0;
        memo.alias = found;
    } else {
        memo.table = 0;
    }
    return found >= 0 ? &m_prefixes[size_t(found)] : nullptr;
}

int CCty::FindPrefix(std::string_view text, tagCTY_ENTITY* out, std::string* matched) const
{
    // Guantanamo calls of 4 or 6 characters are US calls, KG44.. is its own prefix.
    if ((text.size() == 4 || text.size() == 6) && text.starts_with("KG4") && !text.starts_with("KG44"))
        text = "K";
    const tagCTY_PREFIX* p = FindEntry(text);
    if (!p)
        return 0;
    *out = *m_entities[p->nEntityIndex];
    if (matched)
        *matched = TextOf(*p);
    if (p->nOverridesLength != 0)
        ApplyOverrides(OverridesOf(*p), out);
    return static_cast<int>(p->nTextLength);
}

void CCty::SetPrefixFields(std::string_view callsign, std::string_view token, tagCTY_ENTITY* e)
{
    std::string_view primary = e->szPrefix;
    std::string_view text = primary.find('/') != std::string_view::npos ? callsign : token;
    e->szWpxPrefix[0] = 0;
    e->szCallArea[0] = 0;
    if (text.empty())
        return;

    text = text.substr(0, 9);
    size_t firstDigit = std::string_view::npos;
    for (size_t i = 1; i < text.size(); ++i)
        if (isDigit(text[i])) {
            firstDigit = i;
            break;
        }
    char wpx[10];
    if (firstDigit != std::string_view::npos) {
        size_t end = firstDigit;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        copyText(wpx, sizeof wpx, text.substr(0, end));
    } else {
        size_t n = text.size() >= 2 ? 2 : 1;
        std::memcpy(wpx, text.data(), n);
        wpx[n] = '0';
        wpx[n + 1] = 0;
    }
    std::memcpy(e->szWpxPrefix, wpx, sizeof wpx);

    if (!RULES_usesCallAreaMultipliers())
        return;
    std::string_view w = e->szWpxPrefix;
    std::string_view b = w;
    for (size_t i = 1; i < w.size(); ++i)
        if (isDigit(w[i])) {
            b = w.substr(0, i + 1);
            break;
        }
    bool primaryEndsInDigit = !primary.empty() && isDigit(primary.back());
    if (b != primary && primary.find('/') == std::string_view::npos &&
        (!b.starts_with(primary) || !primaryEndsInDigit)) {
        std::string_view stem = primary;
        while (stem.size() > 1 && isDigit(stem.back()))
            stem.remove_suffix(1);
        if (stem.size() > 7) {
            copyText(e->szCallArea, sizeof e->szCallArea, primary);
            return;
        }
        size_t run = b.size();
        while (run > 0 && isDigit(b[run - 1]))
            --run;
        std::string area(stem);
        if (run < b.size())
            area.push_back(b[run]);
        copyText(e->szCallArea, sizeof e->szCallArea, area);
    } else {
        copyText(e->szCallArea, sizeof e->szCallArea, b);
    }
}

int CCty::ResolveTokens(std::string_view call, tagCTY_ENTITY* out, bool prefixFields) const
{
    const std::string_view given = call;
    // A trailing "/digit" moves the call into that call area: VK2ABC/3 is VK3ABC.
    std::string rewritten;
    size_t len = call.size();
    if (len >= 3 && call[len - 2] == '/' && isDigit(call[len - 1])) {
        char d = call[len - 1];
        size_t longest = 0, cur = 0;
        for (size_t i = 1; i + 3 <= len; ++i) {
            cur = isDigit(call[i]) ? cur + 1 : 0;
            longest = std::max(longest, cur);
        }
        if (longest > 0) {
            rewritten.assign(call.substr(0, len - 2));
            if (longest == 2) {
                size_t last = len - 3;
                while (!isDigit(rewritten[last]))
                    --last;
                rewritten[last] = d;
            } else {
                size_t first = 1;
                while (!isDigit(rewritten[first]))
                    ++first;
                size_t end = first;
                while (end < rewritten.size() && isDigit(rewritten[end]))
                    ++end;
                rewritten.replace(first, end - first, 1, d);
            }
            call = rewritten;
        }
    }

    // The last token is left out when it is a designator (/P, /MM, /QRP ...); of the
    // other tokens that match, the shortest wins, the first of equal length.
    size_t lastStart = call.size();
    {
        size_t e = call.size();
        while (e > 0 && call[e - 1] == '/')
            --e;
        size_t b = e;
        while (b > 0 && call[b - 1] != '/')
            --b;
        if (e > b && isDesignator(call.substr(b, e - b)))
            lastStart = b;
    }
    std::string_view winner;
    tagCTY_ENTITY best;
    tagCTY_ENTITY candidate;
    bool found = false;
    size_t i = 0;
    while (i < lastStart) {
        size_t j = call.find('/', i);
        if (j == std::string_view::npos)
            j = call.size();
        std::string_view token = call.substr(i, j - i);
        i = j + 1;
        if (token.empty() || (found && token.size() >= winner.size()))
            continue;
        if (FindPrefix(token, &candidate, nullptr) > 0) {
            best = candidate;
            winner = token;
            found = true;
        }
    }
    if (!found) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    *out = best;
    if (prefixFields)
        SetPrefixFields(given, winner, out);
    return 1;
}

int CCty::Lookup(const char* callsign, tagCTY_ENTITY* out, int wholeCallFirst) const
{
    return callsign ? Resolve(callsign, out, wholeCallFirst != 0, true) : 0;
}

int CCty::LookupEntity(std::string_view callsign, tagCTY_ENTITY* out) const
{
    return Resolve(callsign, out, true, false);
}

int CCty::Resolve(std::string_view call, tagCTY_ENTITY* out, bool wholeCallFirst, bool prefixFields) const
{
    if (call.empty())
        return 0;
    size_t len = call.size();

    if (wholeCallFirst) {
        // Every way on from here fills out whole again where this search does not answer.
        int n = FindPrefix(call, out, nullptr);
        if (n > 0 && static_cast<size_t>(n) == len) {
            if (!prefixFields)
                return 1;
            tagCTY_ENTITY plain;
            if (std::strchr(out->szPrefix, '/') == nullptr && ResolveTokens(call, &plain, true)) {
                std::memcpy(out->szWpxPrefix, plain.szWpxPrefix, sizeof plain.szWpxPrefix);
                std::memcpy(out->szCallArea, plain.szCallArea, sizeof plain.szCallArea);
                return 1;
            }
            std::string text(call);
            if (len >= 3 && call[len - 2] == '/' && isDigit(call[len - 1])) {
                for (size_t p = len - 2; p-- > 0;) {
                    if (isDigit(call[p])) {
                        if (p != 0) {
                            text[p] = call[len - 1];
                            text.resize(len - 2);
                        }
                        break;
                    }
                }
            }
            SetPrefixFields(text, text, out);
            return 1;
        }
        // A plain call is its own only token: the search just made is the answer.
        if (call.find('/') == std::string_view::npos && !isDesignator(call)) {
            if (n == 0) {
                std::memset(out, 0, sizeof *out);
                return 0;
            }
            if (prefixFields)
                SetPrefixFields(call, call, out);
            return 1;
        }
    }
    return ResolveTokens(call, out, prefixFields);
}

bool CCty::Overridden(const tagCTY_ENTITY& entity)
{
    return RULES_usesCountryOverrides() != 0 && RULES_findCountryOverride(entity.szPrefix);
}

bool CCty::IsLoadOf(const std::string& path, int keepWae) const
{
    if (GetCount() <= 0 || path != m_path || keepWae != m_keepWae ||
        m_allAsian != (RULES_keepsAsiaticTurkey() != 0))
        return false;
    std::string bytes;
    if (!readWhole(path, m_bytes.size() + 1, bytes) || bytes != m_bytes)
        return false;
    for (size_t i = 0; i < m_entities.size(); ++i)
        if (m_overridden[i] != Overridden(*m_entities[i]))
            return false;
    return true;
}

int CCty::Load(const std::string& path, int keepWae)
{
    Clear();
    m_path = path;
    m_keepWae = keepWae;
    m_linesRead = 0;
    m_loadError.clear();

    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    const auto refuseTooLarge = [&] {
        m_loadError = "The file " + path + " is larger than a country file can be (" +
                      std::to_string(kMaxCountryFileMegabytes) + " MB).\nIt is not a country file, or it is damaged.";
        std::fclose(f);
        Clear();
        return -2;
    };

    // Room for what a file of this size can hold, taken once rather than step by step:
    // an alias takes at least a few bytes of the file, and room never used is never
    // touched. The aliases are filed in the look-up tables once all are known.
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && st.st_size > 0) {
        if (uint64_t(st.st_size) > kMaxCountryFileBytes)
            return refuseTooLarge();
        m_prefixes.reserve(size_t(st.st_size) / 4);
        m_aliasText.reserve(size_t(st.st_size));
    }

    // The bytes are kept to know the same file again at the next opening; the entities
    // are read from them rather than from the file again, so that the two always agree.
    {
        // One byte more than the most a country file holds tells a device or a pipe that
        // goes on from one that ends in time.
        if (readBytes(f, kMaxCountryFileBytes + 1, m_bytes)) { // else the read below ends at once and reports it
            if (m_bytes.size() > kMaxCountryFileBytes)
                return refuseTooLarge();
            FILE* bytes = m_bytes.empty() ? nullptr : ::fmemopen(m_bytes.data(), m_bytes.size(), "rb");
            if (bytes) {
                std::fclose(f);
                f = bytes;
            } else {
                std::rewind(f);
            }
        }
    }

    const bool allAsian = RULES_keepsAsiaticTurkey() != 0;
    m_allAsian = allAsian;
    int pendingAdif = 0;
    std::set<std::string> sharedWith4U1V, sharedWithGMs;
    std::string line;
    bool failed = false;
    // The country whose prefixes are being read, for a file that ends before their ";".
    int countryLine = 0;
    std::string countryName;
    bool cutShort = false;

    auto next = [&](std::string& l) {
        if (!readLine(f, l))
            return false;
        ++m_linesRead;
        return true;
    };

    while (next(line)) {
        std::string_view sv = line;
        if (trimRight(sv).empty())
            continue;
        if (sv.front() == '#') {
            if (sv.starts_with("# ADIF "))
                pendingAdif = parseInt(sv.substr(7));
            continue;
        }

        auto fields = splitFields(sv, ":");
        if (fields.size() < 8) {
            m_loadError = errorInLine(path, m_linesRead) +
                          "\nThe line should begin a country: eight fields separated by \":\" (name, CQ zone, ITU "
                          "zone, continent, latitude, longitude, UTC offset, prefix). The file is not a country "
                          "file, or it is damaged.";
            failed = true;
            break;
        }
        countryLine = m_linesRead;
        countryName = trimRight(trimLeft(fields[0]));
        std::string_view prefix = trimRight(trimLeft(fields[7]));
        bool wae = prefix.starts_with("*");
        bool keep = prefix != "0VER" && !(wae && !keepWae) && !(wae && allAsian && prefix != "*TA1");
        if (!keep) {
            bool ended = false;
            while (!ended && next(line))
                ended = line.find(';') != std::string::npos;
            if (!ended) {
                cutShort = true;
                break;
            }
            continue;
        }
        if (wae)
            prefix.remove_prefix(1);

        auto entity = std::make_unique<tagCTY_ENTITY>();
        std::memset(entity.get(), 0, sizeof(tagCTY_ENTITY));
        copyText(entity->szPrefix, sizeof entity->szPrefix, prefix);
        copyText(entity->szName, sizeof entity->szName, fields[0]);
        entity->nCqZone = parseInt(fields[1]);
        entity->nItuZone = parseInt(fields[2]);
        std::string continent(trimLeft(fields[3]));
        entity->nContinent = ContinentFromText(continent.c_str());
        entity->dLatitude = parseReal(fields[4]);
        entity->dLongitude = parseReal(fields[5]);
        entity->dUtcOffset = parseReal(fields[6]);
        m_overridden.push_back(Overridden(*entity));
        if (m_overridden.back())
            entity->nContinent = 7;
        entity->nEntity = GetCount() + 1;
        entity->nAdif = pendingAdif;
        pendingAdif = 0;
        const int entityIndex = GetCount();
        const std::string primary = entity->szPrefix;
        m_entities.push_back(std::move(entity));

        std::string aliases;
        bool ended = false;
        while (!ended && next(line)) {
            std::string_view a = trimLeft(trimRight(line));
            if (!a.empty() && a.back() == ';')
                ended = true;
            if (a.empty() || a.front() == '#')
                continue;
            aliases.append(a);
        }
        // A file cut short would still resolve the countries before the cut, and the log
        // would then blame its own callsign, or take calls of a country that lost its
        // prefixes: the file is refused where it is cut.
        if (!ended) {
            cutShort = true;
            break;
        }

        for (std::string_view raw : splitFields(aliases, ",;")) {
            std::string alias(trimRight(trimLeft(raw)));
            for (char& c : alias)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            if (alias.empty() || alias.starts_with("=VER"))
                continue;
            tagCTY_PREFIX p {};
            p.nEntityIndex = entityIndex;
            p.bExact = alias.front() == '=';
            std::string_view proper = alias;
            if (p.bExact)
                proper.remove_prefix(1);
            std::string_view overridden;
            size_t ov = proper.find_first_of("([<{~");
            if (ov != std::string_view::npos) {
                overridden = proper.substr(ov);
                proper = proper.substr(0, ov);
            }
            // An alias longer than any the tables can hold is a broken line: it cannot
            // match a callsign anyway.
            if (proper.empty() || proper.size() > UINT16_MAX || overridden.size() > UINT16_MAX)
                continue;
            // Aliases two entities share are kept by the first of them only.
            if (primary == "OE" || primary == "GM" || primary == "4U1V" || primary == "GM/s") {
                std::string shared(proper.substr(0, kMaxCallsign));
                if (primary == "OE" && sharedWith4U1V.count(shared))
                    continue;
                if (primary == "GM" && sharedWithGMs.count(shared))
                    continue;
                if (primary == "4U1V")
                    sharedWith4U1V.insert(shared);
                else if (primary == "GM/s")
                    sharedWithGMs.insert(shared);
            }
            p.nText = uint32_t(m_aliasText.size());
            p.nTextLength = uint16_t(proper.size());
            p.nOverridesLength = uint16_t(overridden.size());
            m_aliasText.append(proper);
            m_aliasText.append(overridden);
            m_prefixes.push_back(p);
        }
    }
    // The prefix aliases first, each kind in file order, their texts together: a
    // resolution reads prefix aliases far more often than exact ones, and they then lie
    // side by side rather than among thousands of exact calls.
    const size_t prefixes = size_t(std::stable_partition(m_prefixes.begin(), m_prefixes.end(),
                                                         [](const tagCTY_PREFIX& p) { return !p.bExact; }) -
                                   m_prefixes.begin());
    std::string texts;
    texts.reserve(m_aliasText.size());
    for (tagCTY_PREFIX& p : m_prefixes) {
        const uint32_t at = uint32_t(texts.size());
        texts.append(m_aliasText, p.nText, size_t(p.nTextLength) + p.nOverridesLength);
        p.nText = at;
    }
    m_aliasText.swap(texts);
    m_exact.Reserve(m_prefixes.size() - prefixes);
    m_prefix.Reserve(prefixes);
    for (uint32_t alias = 0; alias < m_prefixes.size(); ++alias)
        FileAlias(alias);

    if (!failed && std::ferror(f)) {
        int err = errno;
        m_loadError = "Error opening file CTY.DAT.\n\nOperation canceled! [";
        m_loadError += std::strerror(err);
        m_loadError += "]\n" + path;
        failed = true;
    } else if (!failed && cutShort) {
        m_loadError = errorInLine(path, m_linesRead) + "\nThe file ends inside the country that begins in line " +
                      std::to_string(countryLine) + " (\"" + countryName.substr(0, 80) +
                      "\"): the list of its prefixes has no closing \";\". The file is cut short, or it is damaged.";
        failed = true;
    }
    std::fclose(f);
    if (failed) {
        Clear();
        return -2;
    }
    return GetCount();
}

bool CTY_readFileRelease(const std::string& path, tagDATA_FILE_RELEASE& out)
{
    if (!TOOLS_readDataFileRelease(path, out, true))
        return false;
    if (!out.dated)
        return true;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return true;
    // The mark may stand anywhere in an alias line, and a line may be long.
    static constexpr char kMark[] = "=VER";
    char tail[sizeof kMark - 1 + 8] = {};
    size_t held = 0;
    bool found = false;
    for (int c; !found && (c = std::fgetc(f)) != EOF;) {
        if (held == sizeof tail) {
            std::memmove(tail, tail + 1, sizeof tail - 1);
            --held;
        }
        tail[held++] = char(c);
        if (held < sizeof tail || std::memcmp(tail, kMark, sizeof kMark - 1) != 0)
            continue;
        const char* digits = tail + sizeof kMark - 1;
        found = std::all_of(digits, digits + 8, [](char d) { return d >= '0' && d <= '9'; });
        // The eight digits end the alias: a ninth would make it no date.
        if (found) {
            const int next = std::fgetc(f);
            found = next == ',' || next == ';' || next == EOF || next == '\r' || next == '\n' || next == ' ';
        }
        if (found)
            std::snprintf(out.release, sizeof out.release, "%.4s.%.2s.%.2s.00", digits, digits + 4, digits + 6);
    }
    std::fclose(f);
    if (found)
        out.dated = 0;
    return true;
}
