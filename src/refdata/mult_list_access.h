// Minimal key-to-text list of the reference data until the country and reference data
// subsystem provides its own: a multiplier data file read as "KEY text" lines (keys upper
// case), asked whether a text is a key and what a key's text is.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

class CMultList {
public:
    using Filter = int (*)(const char* key);
    using Normaliser = void (*)(char* key);

    CMultList();
    // Reads the named file of the country-files folder; the number of lines stored, or
    // -1 when it cannot be opened.
    int Load(const char* fileName, Filter filter, Normaliser normaliser);
    // 1 when the text is a key; with no key at all, whether a filter was given.
    int Contains(const char* text) const;
    // Up to length characters of the key's text, terminated at buffer[length]; empty when
    // the key is absent.
    void GetText(const char* key, char* buffer, int length) const;
    // The position before the first entry, 0 when the list is empty.
    int Begin() const;
    // The entry at position; the next position, 0 after the last.
    int GetNext(int position, std::string& key, std::string& text) const;

private:
    std::unordered_map<std::string, size_t> m_index;
    std::vector<std::pair<std::string, std::string>> m_entries;
    bool m_filtered = false;
};

// Syntax of an IOTA reference: a continent code, then "-" and a number above 0 (six
// characters), or directly a number above 0 (three to five characters). No reference list
// is loaded, so the syntax is all that is checked.
int IOTA_isValidReference(const char* text);
