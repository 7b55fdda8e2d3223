#include "rules/text_set.h"

#include <cstring>

namespace {
// FNV-1a over the bytes, the same whether the length is known first or found on the way.
constexpr uint32_t kBasis = 2166136261u;
constexpr uint32_t kPrime = 16777619u;

uint32_t hashOf(std::string_view text)
{
    uint32_t h = kBasis;
    for (const char c : text)
        h = (h ^ uint8_t(c)) * kPrime;
    return h;
}
} // namespace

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
    const auto [it, inserted] = m_texts.insert(std::move(text));
    if (!inserted)
        return;
    if (m_texts.size() * 2 > m_slots.size()) {
        Reindex();
        return;
    }
    Index(&*it);
}

void CTextSet::clear()
{
    m_texts.clear();
    m_slots.clear();
}

void CTextSet::Index(const std::string* text)
{
    const uint32_t hash = hashOf(*text);
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].text)
        i = (i + 1) & mask;
    m_slots[i] = Slot {hash, uint32_t(text->size()), text};
}

void CTextSet::Reindex()
{
    size_t size = 16;
    while (size < m_texts.size() * 2)
        size *= 2;
    m_slots.assign(size, Slot {0, 0, nullptr});
    for (const std::string& text : m_texts)
        Index(&text);
}

const std::string* CTextSet::Probe(const char* text, size_t length, uint32_t hash) const
{
    if (m_slots.empty())
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; m_slots[i].text; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.hash == hash && slot.length == length &&
            (length == 0 || std::memcmp(slot.text->data(), text, length) == 0))
            return slot.text;
    }
    return nullptr;
}

const std::string* CTextSet::Find(const char* text) const
{
    if (!text)
        return nullptr;
    uint32_t h = kBasis;
    size_t length = 0;
    for (; text[length]; ++length)
        h = (h ^ uint8_t(text[length])) * kPrime;
    return Probe(text, length, h);
}

const std::string* CTextSet::Find(std::string_view text) const { return Probe(text.data(), text.size(), hashOf(text)); }
