// Key-to-text lists: reference sets that contests take as exchange or multiplier (DOK,
// RDA districts, ARI sections, club member numbers, IOTA islands), one reference and its
// name per line of a text file in the country-files folder. CMultList loads one such file
// and answers whether a text is a reference, what its name is, and what all entries are;
// the DOK, DOKXMAS, RDA and EXCHLIST modules each keep one list for the open log.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

class CMultList {
public:
    using Filter = int (*)(const char* key);
    using Normaliser = void (*)(char* key);

    CMultList();
    virtual ~CMultList() = default;
    CMultList(const CMultList&) = delete;
    CMultList& operator=(const CMultList&) = delete;

    // Reads the named file of the country-files folder into the table (earlier entries
    // stay, equal keys are replaced): the number of lines accepted, -1 when the file
    // cannot be opened.
    int Load(const char* fileName, Filter filter, Normaliser normaliser);
    // Reads a file given by its full path; the same answers.
    int LoadPath(const std::string& path, Filter filter, Normaliser normaliser);
    // Up to len characters of the key's text, then a NUL at out[len] (out holds len + 1
    // bytes); empty when the key is absent.
    void GetText(const char* key, char* out, int len) const;
    // Non-zero when the text is a key. An empty table answers with the filter instead
    // (a syntax check standing in for the missing list); with no filter either, 0.
    int IsValid(const char* text) const;
    // Iteration: the first position (0 when empty), then GetNextEntry fills key and text
    // of the entry at position and advances it (0 after the last).
    int GetStartPosition() const;
    void GetNextEntry(int& position, std::string& key, std::string& text) const;
    int IsNotEmpty() const;
    int GetLineCount() const { return m_lineCount; }

private:
    std::unordered_map<std::string, size_t> m_index;
    std::vector<std::pair<std::string, std::string>> m_entries;
    Filter m_filter = nullptr;
    Normaliser m_normaliser = nullptr;
    int m_lineCount = 0;
};

// Syntax checks and normalisers of the list keys.
int DOK_isValidSyntax(const char* text);
int DOKXMAS_isValidSyntax(const char* text);
int RDA_isValidSyntax(const char* text);
void RDA_normalizeReference(char* text);
void IOTA_removeDash(char* key);

// Module lists: load returns the entry count or -1 (the module then has no list); the
// look-ups of a module without a list answer an empty name and "not valid".
int DOK_load();
void DOK_free();
void DOK_getName(const char* key, char* out, int len);

int DOKXMAS_load();
void DOKXMAS_free();
void DOKXMAS_getName(const char* key, char* out, int len);

int RDA_load();
void RDA_free();
void RDA_getName(const char* key, char* out, int len);
int RDA_isValidReference(const char* text);

int EXCHLIST_load(const char* fileName);
void EXCHLIST_free();
void EXCHLIST_getName(const char* key, char* out, int len);
int EXCHLIST_isValid(const char* text);
int EXCHLIST_isLoaded();
// Start with position 0 to get the first entry; position comes back 0 after the last
// one. With no list (or no more entries) position is 0 and key and text are empty.
void EXCHLIST_getNextEntry(int& position, std::string& key, std::string& text);
