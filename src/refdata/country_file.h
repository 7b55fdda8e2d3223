// One loaded country file in the CTY.DAT text format and the resolver that turns a
// callsign into its entity (a DXCC country, or a region of a regional file), with zones,
// continent, position, WPX prefix and call area. The program-wide resolver and the
// regional files each hold one CCty.
#pragma once
#include "foundation/file_utils.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The entity record every resolution fills (a copy, changed by the alias's overrides).
struct tagCTY_ENTITY {
    char szPrefix[10];    // primary prefix, without a leading "*"
    char szName[40];
    int32_t nCqZone;
    int32_t nItuZone;
    int32_t nContinent;   // 0 unknown, 1 EU, 2 NA, 3 SA, 4 AF, 5 AS, 6 OC, 7 AN
    double dLatitude;     // north positive
    double dLongitude;    // west positive, as the file writes it
    double dUtcOffset;    // hours
    int32_t nEntity;      // 1-based position among the kept entities
    char szWpxPrefix[10]; // per resolution
    char szCallArea[10];  // per resolution; empty unless call areas count
    int32_t nAdif;        // from the "# ADIF " line before the entity, 0 when none
};
static_assert(sizeof(tagCTY_ENTITY) == 120);
static_assert(offsetof(tagCTY_ENTITY, nCqZone) == 52);
static_assert(offsetof(tagCTY_ENTITY, dLatitude) == 64);
static_assert(offsetof(tagCTY_ENTITY, nEntity) == 88);
static_assert(offsetof(tagCTY_ENTITY, szWpxPrefix) == 92);
static_assert(offsetof(tagCTY_ENTITY, nAdif) == 112);

// One alias of the file; its text (without its leading "=") and then its overrides (from
// the first override character to the end) lie in the file's alias text.
struct tagCTY_PREFIX {
    uint32_t nText;          // where the text starts in the alias text
    uint16_t nTextLength;
    uint16_t nOverridesLength; // 0 when none; the overrides follow the text
    int32_t nEntityIndex;    // 0-based index into the entity array
    int32_t bExact;          // the alias is a whole callsign ("=" in the file)
};
class CCty {
public:
    CCty();
    virtual ~CCty();
    CCty(const CCty&) = delete;
    CCty& operator=(const CCty&) = delete;

    // Loads the file. Returns -1 when it cannot be opened, -2 when it is malformed or
    // cannot be read (LoadError says what is wrong, nothing stays loaded), else the number
    // of entities kept. keepWae keeps the entities of the WAE list (prefix "*...").
    int Load(const std::string& path, int keepWae);
    // What made the last Load return -2, for the owner to tell the user with what follows
    // from it; empty after a load that did not fail so.
    const std::string& LoadError() const { return m_loadError; }
    // Whether a Load(path, keepWae) now would read what the last one read: it succeeded,
    // the file is the same and unchanged, and so are the contest's choices that shape it.
    bool IsLoadOf(const std::string& path, int keepWae) const;

    // Resolves a callsign. 1 with out filled; 0 with out zeroed; an empty callsign gives
    // 0 and leaves out untouched.
    int Lookup(const char* callsign, tagCTY_ENTITY* out, int wholeCallFirst) const;
    // Lookup with the whole call first, for what a QSO takes from its entity: the same
    // entity, but the WPX prefix and the call area are left empty.
    int LookupEntity(std::string_view callsign, tagCTY_ENTITY* out) const;

    // Longest alias that matches the text (an exact alias only the whole text): copies
    // the entity with the alias's overrides into out and the alias into matched; returns
    // the alias length, 0 when none matches.
    int FindPrefix(std::string_view text, tagCTY_ENTITY* out, std::string* matched) const;

    const tagCTY_ENTITY* GetEntity(int index) const;
    int GetCount() const { return static_cast<int>(m_entities.size()); }
    const std::string& GetPath() const { return m_path; }

    static const char* GetContinentName(int code);
    static int ContinentFromText(const char* text);
    static void ApplyOverrides(std::string_view overrides, tagCTY_ENTITY* entity);
    static void SetPrefixFields(std::string_view callsign, std::string_view token, tagCTY_ENTITY* entity);

private:
    // Aliases by their text: open addressing over the alias array, each slot the text's
    // hash above the alias number + 1 (0: free), so that a miss (most of a resolution's
    // look-ups) reads no text.
    class AliasTable {
    public:
        // Files the alias under its text; an alias already there stays unless replace.
        void Insert(uint32_t alias, std::string_view text, bool replace, const CCty& owner);
        // Room for that many aliases before the table grows.
        void Reserve(size_t aliases);
        // The alias number, or -1.
        int64_t Find(std::string_view text, const CCty& owner) const;
        void Clear();

    private:
        static uint64_t Hash(std::string_view text);
        void Rehash(size_t size);
        size_t FilterBit(uint64_t hash) const;
        std::vector<uint64_t> m_slots;
        size_t m_used = 0;
        // One bit per filed hash, in a block a few times smaller than the slots: most
        // searched texts are no alias, and their bit, clear, answers without a read of
        // the slots, which do not stay in the cache.
        std::vector<uint64_t> m_filter;
    };

    void FileAlias(uint32_t alias); // files m_prefixes[alias] in its look-up table
    void Clear();
    const tagCTY_PREFIX* FindEntry(std::string_view text) const;
    int Resolve(std::string_view callsign, tagCTY_ENTITY* out, bool wholeCallFirst, bool prefixFields) const;
    int ResolveTokens(std::string_view callsign, tagCTY_ENTITY* out, bool prefixFields) const;
    std::string_view TextOf(const tagCTY_PREFIX& p) const { return std::string_view(m_aliasText).substr(p.nText, p.nTextLength); }
    std::string_view OverridesOf(const tagCTY_PREFIX& p) const
    {
        return std::string_view(m_aliasText).substr(p.nText + p.nTextLength, p.nOverridesLength);
    }

    // The first alias that matches a text is the longest one, and at equal length an
    // exact alias before a prefix alias: two hashed tables give that order without
    // walking the aliases (exact: first in file order; prefix: the last one added).
    std::vector<tagCTY_PREFIX> m_prefixes;
    std::string m_aliasText;
    AliasTable m_exact;
    AliasTable m_prefix;
    size_t m_longestPrefix = 0;
    // Names the prefix table's present contents, for the search remembered between calls
    // (FindEntry): a new number whenever an alias is filed or the tables are emptied.
    uint64_t m_prefixTableId = 0;
    // The longest prefix alias by its first two characters, each as its class (a letter, a
    // digit, anything else): a call's search starts at the longest alias that can match
    // it rather than at the longest of all, most of whose look-ups miss.
    static constexpr size_t kCharClasses = 37;
    static size_t CharClass(char c);
    uint8_t m_longestByStart[kCharClasses * kCharClasses] {};

    std::vector<std::unique_ptr<tagCTY_ENTITY>> m_entities;
    // What the last load read: the file's bytes (compared whole, as a file rewritten
    // within a clock tick keeps its time), the contest's choices.
    // Whether the contest takes the entity's continent from its overrides.
    static bool Overridden(const tagCTY_ENTITY& entity);
    std::string m_bytes;
    bool m_allAsian = false;
    std::vector<bool> m_overridden; // per entity
    int m_keepWae = 0;
    int m_linesRead = 0;
    std::string m_loadError;
    std::string m_path;
};

// The release of a country file: its "# RELEASE" line where it has one; else the public
// files' own mark, an exact alias "=VERyyyymmdd" (cty.dat carries one among its aliases),
// gives "yyyy.mm.dd.00"; else the file's date. False when the file cannot be opened.
bool CTY_readFileRelease(const std::string& path, tagDATA_FILE_RELEASE& out);
