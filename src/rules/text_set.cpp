/*
 * Keeps an ordered set of texts and a hash index whose keys and values point into the set's nodes,
 * so both must change together.
 */
#include "rules/text_set.h"

CTextSet::CTextSet(std::initializer_list<std::string> texts)
{
    for (const std::string& text : texts)
        insert(text);
}

CTextSet& CTextSet::operator=(std::initializer_list<std::string> texts)
{
    clear();
    for (const std::string& text : texts)
        insert(text);
    return *this;
}

CTextSet::CTextSet(const CTextSet& other) : m_texts(other.m_texts) { Reindex(); }

CTextSet& CTextSet::operator=(const CTextSet& other)
{
    if (this != &other) {
        m_texts = other.m_texts;
        Reindex();
    }
    return *this;
}

void CTextSet::insert(std::string text)
{
    // A duplicate changes neither container.
    const auto [it, inserted] = m_texts.insert(std::move(text));
    if (inserted)
        m_index.emplace(*it, &*it);
}

void CTextSet::clear()
{
    // The index goes first, because its keys view strings that clearing the set destroys.
    m_index.clear();
    m_texts.clear();
}

void CTextSet::Reindex()
{
    // Drops the entries for the old nodes.
    m_index.clear();
    for (const std::string& text : m_texts)
        m_index.emplace(text, &text);
}

const std::string* CTextSet::Find(std::string_view text) const
{
    const auto it = m_index.find(text);
    return it == m_index.end() ? nullptr : it->second;
}
