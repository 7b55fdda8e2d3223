/*
 * Proposes contest exchanges by looking up the prefixes of a callsign in tables read from text
 * files. The load functions match each line against patterns whose bracket style selects the
 * table, and addKeys expands the key lists into single keys. A lookup resolves the callsign
 * through the country file and then tries the WPX prefix, the call area and the primary prefix, so
 * that a narrower entry wins over the entity's general one. The tables live in two module-wide
 * states; a table that is not loaded counts as a miss. IOTA_load also reads the log header, so the
 * log's sent exchange must be in place before it runs.
 */
#include "refdata/iota_tables.h"

#include "foundation/data_file_notes.h"
#include "foundation/fixed_field.h"
#include "foundation/regexp/reg_exp.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "platform/message_box.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/data_file_path.h"
#include "refdata/mult_list.h"
#include "refdata/secondary_country_files.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kLineBuffer = 1023;
constexpr size_t kKeyListLength = 255;
constexpr size_t kRangeStemLength = 14;
// The own reference is kept without a dash, as in EU005.
constexpr size_t kOwnReferenceLength = 5;

const char* const kContinents[] = {"AF", "AS", "EU", "NA", "SA", "OC", "AN"};

struct IotaState {
    // Null while no list is loaded; IOTA_isValidReference then falls back to the syntax test and
    // IOTA_getName to empty text.
    std::unique_ptr<CMultList> list;
    std::unique_ptr<RefdataTable> primary, wpx, callArea, oblast, candidates;
    char ownReference[8] = {};
};
IotaState g_iota;

struct EuState {
    std::unique_ptr<RefdataTable> primary, wpx, callArea;
};
EuState g_eu;

bool isTokenSeparator(char c) { return c == ' ' || c == ',' || c == ';' || c == '\t'; }

// Runs of separators are skipped as one, so no token is ever empty. addKeys relies on this when it
// calls back() on a token.
std::vector<std::string> splitTokens(const std::string& text, const char* separators)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::strchr(separators, text[i]))
            ++i;
        size_t j = i;
        while (j < text.size() && !std::strchr(separators, text[j]))
            ++j;
        if (j > i)
            tokens.push_back(text.substr(i, j - i));
        i = j;
    }
    return tokens;
}

// Files every key a key-list token stands for under value. tenDigits: a token that does
// not end in a digit stands for itself followed by each digit.
void addKeys(RefdataTable& table, const std::string& keyList, const std::string& value, bool tenDigits)
{
    // Splits a range into stem, first digit and last digit: UA1-3 gives the stem UA and the keys
    // UA1, UA2 and UA3.
    static CRegExp range("(.*)(\\d)\\-(\\d)");
    for (const std::string& token : splitTokens(keyList.substr(0, kKeyListLength), " ,;\t")) {
        // This test comes before the range test; a range ends in a digit and so still reaches the
        // branch below. With tenDigits set, a token EA is filed as EA0 to EA9 and not as EA
        // itself.
        if (tenDigits && !std::isdigit(static_cast<unsigned char>(token.back()))) {
            for (char d = '0'; d <= '9'; ++d)
                table[token + d] = value;
        } else if (range.Match(token)) {
            const std::string stem = range.GetGroup(1);
            if (stem.size() > kRangeStemLength)
                continue; // a stem this long is no prefix: refused rather than cut
            // A descending range such as 3-1 adds nothing. A key that is already in the table
            // takes the newer value, so later lines of a file override earlier ones.
            for (char d = range.GetGroup(2)[0]; d <= range.GetGroup(3)[0]; ++d)
                table[stem + d] = value;
        } else {
            table[token] = value;
        }
    }
}

// Reads the text file line by line, trailing CR and LF removed; lines of up to 1,022
// characters, longer ones in pieces. False when it cannot be opened.
template <typename F>
bool forEachLine(const std::string& path, F&& onLine)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    char line[kLineBuffer];
    while (std::fgets(line, sizeof line, file)) {
        size_t n = std::strlen(line);
        while (n && (line[n - 1] == '\r' || line[n - 1] == '\n'))
            line[--n] = 0;
        onLine(std::string(line, n));
    }
    std::fclose(file);
    return true;
}

std::string countryFile(const char* name) { return REFDATA_findFile(QxSettings().GetCountryFilesPath(), name); }

// Writes up to len characters and then a NUL, so out must hold len + 1 bytes. With len 0 only the
// NUL is written; a null out or a negative len writes nothing.
void copyOut(const std::string& text, char* out, int len)
{
    if (!out || len < 0)
        return;
    const size_t n = text.size() < size_t(len) ? text.size() : size_t(len);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// A missing table and an empty key both count as a miss, so callers can pass any entity field
// without testing it. The result points into the table and is valid only until that entry is
// overwritten or the table is freed.
const std::string* find(const std::unique_ptr<RefdataTable>& table, const char* key)
{
    if (!table || !key || !*key)
        return nullptr;
    auto it = table->find(key);
    return it == table->end() ? nullptr : &it->second;
}

// Callers must not read entity after a false result: with no callsign it is left uninitialised.
bool resolve(const tagQSO_v4* qso, tagCTY_ENTITY& entity)
{
    if (!qso || !qso->szLoggedCall[0])
        return false;
    std::memset(&entity, 0, sizeof entity);
    return CTY_lookupCallsign(qso->szLoggedCall, &entity) != 0;
}

void loadIotaPrefixTables()
{
    // The bracket style of the key list selects the table: none for primary prefixes, round for
    // WPX prefixes, square for call areas, curly for oblasts. In all four patterns group 1 is the
    // key list and group 3 the complete reference.
    static CRegExp patterns[] = {
        CRegExp("((\\h|,)+)\\b*:\\b*((AF|AS|EU|NA|SA|OC|AN)(\\b|\\-)?\\d\\d?\\d?)"),
        CRegExp("\\(((\\j|,)+)\\)\\b*:\\b*((AF|AS|EU|NA|SA|OC|AN)(\\b|\\-)?\\d\\d?\\d?)"),
        CRegExp("\\[((\\j|,)+)\\]\\b*:\\b*((AF|AS|EU|NA|SA|OC|AN)(\\b|\\-)?\\d\\d?\\d?)"),
        CRegExp("\\{((\\j|,)+)\\}\\b*:\\b*((AF|AS|EU|NA|SA|OC|AN)(\\b|\\-)?\\d\\d?\\d?)"),
    };
    // Runs parallel to patterns, so the two orders must stay the same. The tables must exist
    // before this function is called, since they are dereferenced without a test.
    RefdataTable* tables[] = {g_iota.primary.get(), g_iota.wpx.get(), g_iota.callArea.get(), g_iota.oblast.get()};
    forEachLine(countryFile("CTY_IOTA.DAT"), [&](const std::string& line) {
        if (line.empty() || line[0] == '!' || line[0] == '#')
            return;
        for (int i = 0; i < 4; ++i) {
            if (patterns[i].Match(line)) {
                // Only the WPX table, index 1, has tokens without a final digit expanded to ten
                // keys. The first matching pattern takes the line.
                addKeys(*tables[i], patterns[i].GetGroup(1), patterns[i].GetGroup(3), i == 1);
                return;
            }
        }
    });
}

// Turns the file round: each line names one reference and, in square brackets, the prefixes that
// may claim it, while the table maps a prefix to all its references.
void loadIotaCandidates()
{
    static CRegExp brackets("\\[(.*)\\]");
    forEachLine(countryFile("IOTA.DAT"), [&](const std::string& line) {
        if (line.empty() || line[0] == '#')
            return;
        size_t i = 0;
        while (i < line.size() && isTokenSeparator(line[i]))
            ++i;
        size_t j = i;
        while (j < line.size() && !isTokenSeparator(line[j]))
            ++j;
        if (j == i)
            return;
        char reference[8] = {};
        // Cut to the 6 characters of the longest accepted form, which leaves room for the NUL in
        // reference.
        std::string token = line.substr(i, j - i).substr(0, 6);
        for (size_t k = 0; k < token.size(); ++k)
            reference[k] = char(std::toupper(static_cast<unsigned char>(token[k])));
        if (!IOTA_isValidSyntax(reference))
            return;
        IOTA_removeDash(reference);
        std::string description = j < line.size() ? line.substr(j + 1) : std::string();
        description.erase(0, description.find_first_not_of(' ') == std::string::npos
                                 ? description.size()
                                 : description.find_first_not_of(' '));
        if (!brackets.Match(description))
            return;
        for (const std::string& entry : splitTokens(brackets.GetGroup(1).substr(0, kKeyListLength), "; ")) {
            auto add = [&](const std::string& key) {
                // A prefix named on several lines collects its references separated by blanks, as
                // in "EU005 EU115".
                std::string& text = (*g_iota.candidates)[key];
                if (!text.empty())
                    text += ' ';
                text += reference;
            };
            const size_t star = entry.find('*');
            if (star == std::string::npos) {
                add(entry);
            } else {
                // A star stands for each letter from A to Z, so M*0 is filed as MA0 to MZ0. Only
                // the first star of an entry is replaced.
                for (char letter = 'A'; letter <= 'Z'; ++letter) {
                    std::string key = entry;
                    key[star] = letter;
                    add(key);
                }
            }
        }
    });
}

void setOwnReference()
{
    // Without a log header this stays empty, and so does the own reference.
    char own[16] = {};
    if (const tagLOG_HEADER* header = LOG_getHeader())
        TOOLS_copyField(own, 8, header->szSentExchange);
    // The sent exchange DX is no island reference and is stored as empty.
    if (std::strcmp(own, "DX") == 0) {
        own[0] = 0;
    } else if (own[0] && own[1] && own[2] == '-') {
        // The number is read from behind the dash and written over it, so EU-5 becomes EU005.
        // IOTA_normalizeReference cannot do this, because atoi would take the dash for a minus
        // sign.
        const int number = std::atoi(own + 3);
        std::snprintf(own + 2, sizeof own - 2, "%03d", number);
    } else {
        IOTA_normalizeReference(own);
    }
    own[kOwnReferenceLength] = 0;
    std::memcpy(g_iota.ownReference, own, kOwnReferenceLength + 1);
}

} // namespace

void IOTA_load()
{
    OBL_load();
    g_iota.list = std::make_unique<CMultList>();
    // If the list cannot be loaded it is dropped again, but the tables are still built below, so
    // proposals by prefix do not depend on it.
    if (g_iota.list->Load("IOTA.DAT", IOTA_isValidSyntax, IOTA_removeDash) < 0)
        IOTA_free();
    g_iota.primary = std::make_unique<RefdataTable>();
    g_iota.wpx = std::make_unique<RefdataTable>();
    g_iota.callArea = std::make_unique<RefdataTable>();
    g_iota.oblast = std::make_unique<RefdataTable>();
    loadIotaPrefixTables();
    g_iota.candidates = std::make_unique<RefdataTable>();
    loadIotaCandidates();
    setOwnReference();
}

void IOTA_free()
{
    OBL_free();
    g_iota.list.reset();
    g_iota.primary.reset();
    g_iota.wpx.reset();
    g_iota.callArea.reset();
    g_iota.oblast.reset();
    g_iota.candidates.reset();
}

int IOTA_isValidSyntax(const char* text)
{
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    if (length < 3 || length > 6)
        return 0;
    bool continent = false;
    for (const char* c : kContinents)
        continent = continent || std::strncmp(text, c, 2) == 0;
    if (!continent)
        return 0;
    // Six characters are accepted only with the dash: EU-005 passes, EU0005 fails here and also
    // exceeds the limit of five below.
    if (length == 6 && text[2] == '-')
        return std::atoi(text + 3) > 0 ? 1 : 0;
    // In a shorter text a dash turns the number negative, so EU-05 is refused.
    return length <= 5 && std::atoi(text + 2) > 0 ? 1 : 0;
}

int IOTA_isValidReference(const char* text)
{
    return g_iota.list ? g_iota.list->IsValid(text) : IOTA_isValidSyntax(text);
}

char* IOTA_normalizeReference(char* text)
{
    if (IOTA_isValidSyntax(text)) {
        // For a dashed EU-005 this gives -5, and the text is left unchanged. At most five
        // characters get here otherwise, so the number has no more than three digits and the
        // rewritten text fits in 6 bytes.
        const int number = std::atoi(text + 2);
        if (number >= 1 && number <= 999)
            std::snprintf(text + 2, 4, "%03d", number);
    }
    return text;
}

char* IOTA_formatReference(const char* reference, char* out)
{
    if (!IOTA_isValidReference(reference)) {
        std::strcpy(out, "------");
    } else if (reference[2] == '-') {
        std::snprintf(out, 7, "%s", reference);
    } else {
        // Two letters, the dash, up to three more characters and the NUL fill at most the 7 bytes
        // of out.
        std::snprintf(out, 7, "%.2s-%.3s", reference, reference + 2);
    }
    return out;
}

void IOTA_getName(const char* reference, char* out, int len)
{
    if (g_iota.list)
        g_iota.list->GetText(reference, out, len);
    else if (out)
        out[0] = 0;
}

const char* IOTA_getOwnReference() { return g_iota.ownReference; }

int IOTA_guessReference(const tagQSO_v4* qso, char* out, int len)
{
    tagCTY_ENTITY entity;
    if (!resolve(qso, entity))
        return 0;
    const std::string* hit = find(g_iota.wpx, entity.szWpxPrefix);
    if (!hit)
        hit = find(g_iota.callArea, entity.szCallArea);
    if (!hit)
        hit = find(g_iota.primary, entity.szPrefix);
    if (!hit) {
        // The oblast is tried last and needs its own lookup, as the country-file entity does not
        // supply that prefix.
        tagCTY_ENTITY oblast {};
        if (OBL_lookupCallsign(qso->szLoggedCall, &oblast))
            hit = find(g_iota.oblast, oblast.szPrefix);
    }
    if (!hit || hit->empty())
        return 0;
    copyOut(*hit, out, len);
    return 1;
}

int IOTA_getCandidates(const tagQSO_v4* qso, char* out, int len)
{
    tagCTY_ENTITY entity;
    if (!resolve(qso, entity))
        return 0;
    const std::string* hit = nullptr;
    // The WPX prefix and the call area count only if the prefix tables know them too; otherwise
    // the search moves on. The primary prefix is looked up without that condition.
    if (find(g_iota.wpx, entity.szWpxPrefix))
        hit = find(g_iota.candidates, entity.szWpxPrefix);
    if (!hit && find(g_iota.callArea, entity.szCallArea))
        hit = find(g_iota.candidates, entity.szCallArea);
    if (!hit)
        hit = find(g_iota.candidates, entity.szPrefix);
    if (!hit)
        return 0;
    copyOut(*hit, out, len);
    return 1;
}

void EU_load()
{
    // The tables are created before the file is looked for. If it is missing they stay empty but
    // not null, and each lookup simply misses.
    g_eu.primary = std::make_unique<RefdataTable>();
    g_eu.wpx = std::make_unique<RefdataTable>();
    g_eu.callArea = std::make_unique<RefdataTable>();
    const std::string folder = QxSettings().GetCountryFilesPath();
    if (!REFDATA_fileExists(folder, "EU.DAT")) {
        platform::messageBox(DATAFILE_missingListText("EU.DAT", folder), "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
// A macro and not a constant, because the three patterns are joined from adjacent string literals
// at compile time.
#define QX_EU_CODES "(AT|BE|BG|CZ|CY|HR|DK|EE|FI|FR|DE|GR|HU|IE|IT|LV|LT|LX|MT|NL|PL|PT|RO|SK|SI|ES|SE)"
    static CRegExp primary("(\\h+)\\b+(" QX_EU_CODES "\\d?\\d?)");
    static CRegExp wpx("\\(((\\m|,|\\-)+)\\)\\b+(" QX_EU_CODES "\\d\\d?)");
    static CRegExp callArea("\\[((\\m|,|\\-)+)\\]\\b+(" QX_EU_CODES "\\d\\d?)");
#undef QX_EU_CODES
    forEachLine(REFDATA_findFile(folder, "EU.DAT"), [&](const std::string& line) {
        if (line.empty() || line[0] == '#')
            return;
        // A line is filed in one table only, by the first pattern that matches it.
        if (primary.Match(line))
            addKeys(*g_eu.primary, primary.GetGroup(1), primary.GetGroup(3), false);
        else if (wpx.Match(line))
            addKeys(*g_eu.wpx, wpx.GetGroup(1), wpx.GetGroup(3), false);
        else if (callArea.Match(line))
            addKeys(*g_eu.callArea, callArea.GetGroup(1), callArea.GetGroup(3), false);
    });
}

void EU_free()
{
    g_eu.primary.reset();
    g_eu.wpx.reset();
    g_eu.callArea.reset();
}

int EU_guessRegion(const tagQSO_v4* qso, char* out, int len)
{
    tagCTY_ENTITY entity;
    if (!resolve(qso, entity) || !entity.szPrefix[0])
        return 0;
    // The narrower prefixes come first, so a region given for a call area overrides the entry of
    // the whole country.
    const std::string* hit = find(g_eu.wpx, entity.szWpxPrefix);
    if (!hit)
        hit = find(g_eu.callArea, entity.szCallArea);
    if (!hit)
        hit = find(g_eu.primary, entity.szPrefix);
    if (!hit)
        return 0;
    copyOut(*hit, out, len);
    return 1;
}

// The pointer is valid until EU_free or the next EU_load, which replaces the table.
const RefdataTable* EU_getCountryTable() { return g_eu.primary.get(); }
