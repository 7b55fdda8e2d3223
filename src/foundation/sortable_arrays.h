// Three small collections used by the reference data, the multiplier windows and the
// recorder: strings sortable as texts or as numbers, unsigned integers sortable, and
// strings kept sorted as they are inserted (optionally unique, optionally descending).
// Texts compare byte by byte (upper case before lower case).
#pragma once
#include <string>
#include <vector>

class CSortableStringArray : public std::vector<std::string> {
public:
    // Ascending; by the texts' leading decimal numbers when numeric (no number counts 0).
    void Sort(int numeric);
};

class CSortableUIntArray : public std::vector<unsigned> {
public:
    void Sort();
};

class CSortedStringArray : public std::vector<std::string> {
public:
    explicit CSortedStringArray(int descending = 0) : m_descending(descending) {}
    // The index at which the text now stands; -1 when the array is unique and already
    // holds the text (nothing is inserted then).
    int InsertSorted(const std::string& text);
    // Turning uniqueness on removes neighbouring duplicates.
    void SetUnique(int unique);
    int IsUnique() const { return m_unique; }
    int IsDescending() const { return m_descending; }

private:
    int m_unique = 0;
    int m_descending;
};
