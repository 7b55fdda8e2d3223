/*
 * Reads files of keys and names into tables and answers look-ups from them. Load finds the path;
 * LoadPath turns each usable line into a pair in m_entries and records its place in m_index, so
 * the vector keeps the order for iteration while the map serves look-ups. Keys are changed on the
 * way in, but look-ups compare the text exactly as given, so a caller must pass the stored form:
 * "007" is stored as "7" when no normaliser is set. The module functions at the end wrap four
 * separate lists, which find nothing until they are loaded.
 */
#include "refdata/mult_list.h"

#include "foundation/settings_store.h"
#include "refdata/data_file_path.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kLineBuffer = 1023; // lines of up to 1,022 characters; longer ones come in pieces
constexpr size_t kKeyLength = 254;
constexpr size_t kBuckets = 1699;

bool isKeySeparator(char c) { return c == ' ' || c == ',' || c == ';' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Testing p[1] keeps the last character, so "007" becomes "7" and "000" becomes "0", not an empty
// key.
void stripLeadingZeros(char* key)
{
    char* p = key;
    while (*p == '0' && p[1])
        ++p;
    if (p != key)
        std::memmove(key, p, std::strlen(p) + 1);
}

// The module lists.
std::unique_ptr<CMultList> g_dok, g_dokXmas, g_rda, g_exchList;

int loadModule(std::unique_ptr<CMultList>& list, const char* fileName, CMultList::Filter filter,
               CMultList::Normaliser normaliser)
{
    // The old list goes before the file is read, so a failed load leaves the module with no list
    // rather than the previous one.
    list = std::make_unique<CMultList>();
    const int count = list->Load(fileName, filter, normaliser);
    if (count < 0)
        list.reset();
    return count;
}

void moduleName(const std::unique_ptr<CMultList>& list, const char* key, char* out, int len)
{
    if (list) {
        list->GetText(key, out, len);
    } else if (out) {
        out[0] = 0;
    }
}

} // namespace

CMultList::CMultList() : m_index(kBuckets) {}

int CMultList::Load(const char* fileName, Filter filter, Normaliser normaliser)
{
    return LoadPath(REFDATA_findFile(QxSettings().GetCountryFilesPath(), fileName ? fileName : ""), filter, normaliser);
}

int CMultList::LoadPath(const std::string& path, Filter filter, Normaliser normaliser)
{
    m_filter = filter;
    m_normaliser = normaliser;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return -1;
    int count = 0;
    char line[kLineBuffer];
    while (std::fgets(line, sizeof line, file)) {
        if (line[0] == 0 || isLineEnd(line[0]) || line[0] == '#')
            continue;
        // The key is the first token; the text is what follows its delimiter.
        char* p = line;
        while (isKeySeparator(*p))
            ++p;
        char* keyStart = p;
        while (*p && !isKeySeparator(*p))
            ++p;
        // A token that runs up to the NUL has no delimiter and so no text. Dropping the line here
        // also keeps p + 1 below inside the string.
        if (!*p || p == keyStart)
            continue;
        char key[kKeyLength + 1];
        size_t keyLength = size_t(p - keyStart);
        if (keyLength > kKeyLength)
            keyLength = kKeyLength;
        std::memcpy(key, keyStart, keyLength);
        key[keyLength] = 0;
        char* text = p + 1;
        while (isLineEnd(*text))
            ++text;
        if (!*text)
            continue;
        text[std::strcspn(text, "\r\n")] = 0;

        for (char* k = key; *k; ++k)
            *k = char(std::toupper(static_cast<unsigned char>(*k)));
        // The filter sees the upper-case key before normalisation, so it has to accept the
        // spelling of the file, such as "AB-12" with its dash.
        if (filter && !filter(key))
            continue;
        while (*text == ' ')
            ++text;
        // A normaliser takes the place of the zero stripping. It edits the key in this buffer, so
        // its result must fit in 255 bytes with the NUL.
        if (normaliser)
            normaliser(key);
        else
            stripLeadingZeros(key);

        // A repeated key keeps its first position and takes the later text. It is still counted:
        // three lines with two different keys give a new list 2 entries but return 3.
        auto it = m_index.find(key);
        if (it == m_index.end()) {
            m_index.emplace(key, m_entries.size());
            m_entries.emplace_back(key, text);
        } else {
            m_entries[it->second].second = text;
        }
        ++count;
    }
    std::fclose(file);
    m_lineCount = count;
    return count;
}

void CMultList::GetText(const char* key, char* out, int len) const
{
    if (!out || len < 0)
        return;
    out[0] = 0;
    auto it = key ? m_index.find(key) : m_index.end();
    if (it != m_index.end()) {
        const std::string& text = m_entries[it->second].second;
        // Negative lengths were refused above, so the cast cannot produce a huge count. The NUL at
        // out[n] ends a short text; the one at out[len] is written even when the key is absent.
        const size_t n = text.size() < size_t(len) ? text.size() : size_t(len);
        std::memcpy(out, text.data(), n);
        out[n] = 0;
    }
    out[len] = 0;
}

int CMultList::IsValid(const char* text) const
{
    if (!text)
        return 0;
    if (m_entries.empty())
        return m_filter ? m_filter(text) : 0;
    return m_index.count(text) ? 1 : 0;
}

int CMultList::GetStartPosition() const { return m_entries.empty() ? 0 : 1; }

void CMultList::GetNextEntry(int& position, std::string& key, std::string& text) const
{
    if (position <= 0 || size_t(position) > m_entries.size()) {
        position = 0;
        key.clear();
        text.clear();
        return;
    }
    key = m_entries[size_t(position - 1)].first;
    text = m_entries[size_t(position - 1)].second;
    // Positions count from 1 so that 0 can mean the end: with two entries the position goes 1, 2,
    // 0.
    position = size_t(position) < m_entries.size() ? position + 1 : 0;
}

int CMultList::IsNotEmpty() const { return m_entries.empty() ? 0 : 1; }

// One letter and two more characters whose number is above 0: "A01" passes, "A00" does not.
int DOK_isValidSyntax(const char* text)
{
    if (!text || std::strlen(text) != 3 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    return std::atoi(text + 1) > 0 ? 1 : 0;
}

// A single letter anywhere is enough, so "12A" passes while the pure number "123" is refused.
int DOKXMAS_isValidSyntax(const char* text)
{
    if (!text || std::strlen(text) < 2)
        return 0;
    for (const char* p = text; *p; ++p)
        if (std::isalpha(static_cast<unsigned char>(*p)))
            return 1;
    return 0;
}

// Accepts two letters followed by one digit, two digits, or a dash and two digits: "AB1", "AB12",
// "AB-12". A dash with a single digit, "AB-1", fails because four characters need a digit in third
// place.
int RDA_isValidSyntax(const char* text)
{
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    if (length < 3 || length > 5)
        return 0;
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (!letter(text[0]) || !letter(text[1]))
        return 0;
    if (length == 5)
        return text[2] == '-' && digit(text[3]) && digit(text[4]) ? 1 : 0;
    if (!digit(text[2]))
        return 0;
    return length == 3 || digit(text[3]) ? 1 : 0;
}

// Pads a single digit, so "AB1" becomes "AB01". The text grows by one character in place, so the
// caller's buffer needs at least 5 bytes. Text that fails the syntax check, null included, is left
// alone.
void RDA_normalizeReference(char* text)
{
    if (!RDA_isValidSyntax(text))
        return;
    char number[16];
    std::snprintf(number, sizeof number, "%02d", std::atoi(text + 2));
    // A valid reference has at most 3 characters after the letters, and so does the
    // number printed back ("-12" for a dashed one).
    std::strcpy(text + 2, number);
}

// "EU-005" becomes "EU005"; the move takes the NUL along. Null, keys under four characters and
// keys without a dash in third place stay as they are.
void IOTA_removeDash(char* key)
{
    if (key && std::strlen(key) >= 4 && key[2] == '-')
        std::memmove(key + 2, key + 3, std::strlen(key + 3) + 1);
}

int DOK_load() { return loadModule(g_dok, "DOK.DAT", DOK_isValidSyntax, nullptr); }
void DOK_free() { g_dok.reset(); }
void DOK_getName(const char* key, char* out, int len) { moduleName(g_dok, key, out, len); }

int DOKXMAS_load() { return loadModule(g_dokXmas, "DOK_XMAS.DAT", DOKXMAS_isValidSyntax, nullptr); }
void DOKXMAS_free() { g_dokXmas.reset(); }
void DOKXMAS_getName(const char* key, char* out, int len) { moduleName(g_dokXmas, key, out, len); }

// The dash is removed after the filter has passed the key, so "AB-12" in the file is found only as
// "AB12".
int RDA_load() { return loadModule(g_rda, "RDA.DAT", RDA_isValidSyntax, IOTA_removeDash); }
void RDA_free() { g_rda.reset(); }
void RDA_getName(const char* key, char* out, int len) { moduleName(g_rda, key, out, len); }
int RDA_isValidReference(const char* text) { return g_rda ? g_rda->IsValid(text) : 0; }

int EXCHLIST_load(const char* fileName) { return loadModule(g_exchList, fileName, nullptr, nullptr); }
void EXCHLIST_free() { g_exchList.reset(); }
void EXCHLIST_getName(const char* key, char* out, int len) { moduleName(g_exchList, key, out, len); }
int EXCHLIST_isValid(const char* text) { return g_exchList ? g_exchList->IsValid(text) : 0; }
int EXCHLIST_isLoaded() { return g_exchList ? g_exchList->IsNotEmpty() : 0; }

void EXCHLIST_getNextEntry(int& position, std::string& key, std::string& text)
{
    if (!g_exchList) {
        position = 0;
        key.clear();
        text.clear();
        return;
    }
    // Position 0 means "start" on the way in and "finished" on the way out, so a caller's loop
    // must stop when 0 comes back or it begins again at the first entry.
    if (position == 0)
        position = g_exchList->GetStartPosition();
    g_exchList->GetNextEntry(position, key, text);
}
