// A rule set's look-up set of texts (the exchange values that are multipliers, say),
// asked once or more per QSO as a log loads: the texts in order in a std::set, which
// also keeps their addresses for the answers that point at them, and beside it a hash
// index, so that a C text is found by one hash and one compare instead of a walk down the
// tree comparing at every node.
#pragma once
#include "foundation/text_hash.h"

#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

class CTextSet {
public:
    using const_iterator = std::set<std::string>::const_iterator;

    CTextSet() = default;
    CTextSet(std::initializer_list<std::string> texts);
    CTextSet& operator=(std::initializer_list<std::string> texts);
    // The index points into the set's own nodes: a copy indexes its own.
    CTextSet(const CTextSet& other);
    CTextSet& operator=(const CTextSet& other);

    void insert(std::string text);
    void clear();
    size_t size() const { return m_texts.size(); }
    bool empty() const { return m_texts.empty(); }
    const_iterator begin() const { return m_texts.begin(); }
    const_iterator end() const { return m_texts.end(); }
    size_t count(std::string_view text) const { return Find(text) ? 1 : 0; }
    // The set's own copy of the text, or null.
    const std::string* Find(const char* text) const { return text ? Find(std::string_view(text)) : nullptr; }
    const std::string* Find(std::string_view text) const;

private:
    void Reindex();

    std::set<std::string> m_texts;
    std::unordered_map<std::string_view, const std::string*, TextHash, std::equal_to<>> m_index;
};
