/*
 * Loads one file of keys and texts and serves look-ups and iteration from it, and separately
 * checks the form of IOTA references without using a list. Load appends each accepted pair to
 * m_entries and stores its place in m_index; Contains and GetText go through the index, Begin and
 * GetNext walk the vector. Keys are stored in upper case and normalised, while look-ups take the
 * text as it stands.
 */
#include "refdata/mult_list_access.h"

#include "app/qx_app.h"
#include "refdata/data_file_path.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kLineLength = 1023;
constexpr size_t kKeyLength = 254;
constexpr int kMultListBuckets = 1699;

bool isSeparator(char c) { return c == ' ' || c == ',' || c == ';' || c == '\t'; }
} // namespace

CMultList::CMultList() : m_index(kMultListBuckets) {}

int CMultList::Load(const char* fileName, Filter filter, Normaliser normaliser)
{
    // Only the presence of a filter is remembered, for Contains on an empty list. It is set even
    // when the file then cannot be opened.
    m_filtered = filter != nullptr;
    const std::string path = REFDATA_findFile(QxApp().GetCountryFilesPath(), fileName ? fileName : "");
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return -1;
    int stored = 0;
    char line[kLineLength + 1];
    while (std::fgets(line, sizeof line, file)) {
        if (line[0] == '\n' || line[0] == '\r' || line[0] == 0 || line[0] == '#')
            continue;
        line[std::strcspn(line, "\r\n")] = 0;
        size_t length = 0;
        while (line[length] && !isSeparator(line[length]))
            ++length;
        char key[kKeyLength + 1] = {};
        std::memcpy(key, line, length < kKeyLength ? length : kKeyLength);
        const char* text = line + length;
        // Steps over one delimiter if there is one; otherwise text stays on the NUL and the line
        // is dropped below. A line that begins with a separator has an empty key and is dropped
        // too.
        if (*text)
            ++text;
        while (*text == ' ')
            ++text;
        if (!*text || !key[0])
            continue;
        for (char* p = key; *p; ++p)
            *p = char(std::toupper(static_cast<unsigned char>(*p)));
        if (filter && !filter(key))
            continue;
        if (normaliser) {
            normaliser(key);
        } else {
            char* p = key;
            while (*p == '0' && p[1])
                ++p;
            std::memmove(key, p, std::strlen(p) + 1);
        }
        auto it = m_index.find(key);
        if (it == m_index.end()) {
            m_index.emplace(key, m_entries.size());
            m_entries.emplace_back(key, text);
        } else {
            // The later text wins, the entry keeps its position, and the line still counts as
            // stored.
            m_entries[it->second].second = text;
        }
        ++stored;
    }
    std::fclose(file);
    return stored;
}

int CMultList::Contains(const char* text) const
{
    if (m_index.empty())
        return m_filtered ? 1 : 0;
    return text && m_index.count(text) ? 1 : 0;
}

void CMultList::GetText(const char* key, char* buffer, int length) const
{
    buffer[0] = 0;
    if (length < 0)
        return;
    auto it = key ? m_index.find(key) : m_index.end();
    if (it != m_index.end())
        std::strncpy(buffer, m_entries[it->second].second.c_str(), size_t(length));
    // strncpy adds no NUL when the text has length characters or more, so this one ends it; the
    // buffer needs length + 1 bytes.
    buffer[length] = 0;
}

int CMultList::Begin() const { return m_entries.empty() ? 0 : 1; }

int CMultList::GetNext(int position, std::string& key, std::string& text) const
{
    // Outside the range key and text keep their old values. The last entry also returns 0, so a
    // caller must use that entry before testing the result.
    if (position <= 0 || position > int(m_entries.size()))
        return 0;
    key = m_entries[size_t(position - 1)].first;
    text = m_entries[size_t(position - 1)].second;
    return position < int(m_entries.size()) ? position + 1 : 0;
}

int IOTA_isValidReference(const char* text)
{
    static const char* const kContinents[] = {"AF", "AS", "EU", "NA", "SA", "OC", "AN"};
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    bool continent = false;
    for (const char* c : kContinents)
        continent = continent || (length >= 2 && std::strncmp(text, c, 2) == 0);
    if (!continent)
        return 0;
    // With a dash exactly three digits follow, without one it is one to three: "EU-005" and "EU5"
    // pass, "EU-05" and "EU-000" fail.
    const char* digits = text + 2;
    if (*digits == '-') {
        if (length != 6)
            return 0;
        ++digits;
    } else if (length < 3 || length > 5) {
        return 0;
    }
    for (const char* p = digits; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return 0;
    return std::atoi(digits) > 0 ? 1 : 0;
}
