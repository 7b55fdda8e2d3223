/*
 * Sorts strings and unsigned integers in place, and keeps a string list ordered by inserting each
 * text at its position.
 */
#include "foundation/sortable_arrays.h"

#include "foundation/settings_store.h"

#include <algorithm>
#include <cstring>

namespace {
// Byte-wise, as unsigned characters.
int compareBytes(const std::string& a, const std::string& b)
{
    return a.compare(b);
}
} // namespace

void CSortableStringArray::Sort(int numeric)
{
    if (numeric) {
        // Parses each number once instead of at every comparison; texts with equal numbers end in
        // no guaranteed order.
        std::vector<std::pair<int, std::string>> keyed;
        keyed.reserve(size());
        for (std::string& text : *this)
            keyed.emplace_back(SETTINGS_parseInt(text.c_str()), std::move(text));
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i)
            (*this)[i] = std::move(keyed[i].second);
    } else {
        std::sort(begin(), end(), [](const std::string& a, const std::string& b) { return compareBytes(a, b) < 0; });
    }
}

void CSortableUIntArray::Sort()
{
    std::sort(begin(), end());
}

int CSortedStringArray::InsertSorted(const std::string& text)
{
    size_t at = 0;
    for (; at < size(); ++at) {
        const int order = compareBytes((*this)[at], text);
        if (order == 0 && m_unique)
            return -1;
        // A repeated text lands after its equals: B into ascending A, B, C returns 2.
        if (m_descending ? order < 0 : order > 0)
            break;
    }
    insert(begin() + std::ptrdiff_t(at), text);
    return int(at);
}

void CSortedStringArray::SetUnique(int unique)
{
    // Walking from the end keeps an erase from shifting pairs not yet compared. Checking
    // neighbours is enough while the array is sorted; an empty one skips the loop.
    if (!m_unique && unique)
        for (size_t i = size() - (empty() ? 0 : 1); i >= 1 && i < size(); --i)
            if ((*this)[i] == (*this)[i - 1])
                erase(begin() + std::ptrdiff_t(i));
    m_unique = unique;
}
