#include "refdata/scp/np1_buffer.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>

namespace {

constexpr int kPairSlots = CNp1Buffer::kClassCount * CNp1Buffer::kClassCount * (CNp1Buffer::kMaxLength + 1);

int pairSlot(int class1, int class2, int length)
{
    return (class1 * CNp1Buffer::kClassCount + class2) * (CNp1Buffer::kMaxLength + 1) + length;
}

// Calls each pair of neighbouring characters of the slot that the pair index holds (both
// of a class) with their classes.
template <typename Pair> void forEachPair(const char* slot, size_t length, Pair pair)
{
    for (size_t i = 0; i + 1 < length; ++i) {
        const int c1 = CNp1Buffer::CharClass(uint8_t(slot[i])), c2 = CNp1Buffer::CharClass(uint8_t(slot[i + 1]));
        if (c1 >= 0 && c2 >= 0)
            pair(c1, c2);
    }
}

// Calls of 4 and 5 characters are by far the most common, then 6.
int growthCallsFor(int length)
{
    if (length == 4 || length == 5)
        return 2048;
    if (length == 6)
        return 1024;
    return 128;
}

// Appends the call's bytes. A fixed step would copy the block again every few thousand
// calls, which grows with the square of the log: the step grows with the block.
void appendCall(std::vector<char>& block, int growthCalls, const char* call, size_t length)
{
    if (block.size() + length > block.capacity())
        block.reserve(block.capacity() + std::max(length * size_t(growthCalls), block.capacity() / 2));
    block.insert(block.end(), call, call + length);
}

// Byte offset of the first slot (the second one with skip) that holds the call, or -1.
int firstSlot(const std::vector<char>& block, const char* call, size_t length, bool skip)
{
    for (size_t at = 0; at + length <= block.size(); at += length) {
        if (std::memcmp(block.data() + at, call, length) != 0)
            continue;
        if (skip) {
            skip = false;
            continue;
        }
        return int(at);
    }
    return -1;
}

bool matchesAt(const char* slot, const char* partial, size_t p)
{
    for (size_t i = 0; i < p; ++i)
        if (partial[i] != '?' && partial[i] != slot[i])
            return false;
    return true;
}

// The slot (length bytes, no terminator) equals the NUL-terminated text.
bool slotEquals(const char* slot, size_t length, const char* text)
{
    return std::strncmp(slot, text, length) == 0 && text[length] == 0;
}

// A call of at most 16 characters as two numbers that order as its text does (the bytes
// big-endian, zeros after the call, which no call character is): a search that gathers
// tens of thousands of calls from a large log sorts numbers, not texts.
struct PackedCall {
    uint64_t high, low;
    auto operator<=>(const PackedCall&) const = default;
};
static_assert(CNp1Buffer::kMaxLength <= 16);

uint64_t bigEndian(const char* bytes)
{
    uint64_t v;
    std::memcpy(&v, bytes, sizeof v);
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap64(v);
    return v;
}

PackedCall packCall(const char* slot, size_t length)
{
    char bytes[16] = {};
    std::memcpy(bytes, slot, length);
    return PackedCall {bigEndian(bytes), bigEndian(bytes + 8)};
}

std::string unpackCall(const PackedCall& call)
{
    char bytes[16];
    const uint64_t high = bigEndian(reinterpret_cast<const char*>(&call.high));
    const uint64_t low = bigEndian(reinterpret_cast<const char*>(&call.low));
    std::memcpy(bytes, &high, sizeof high);
    std::memcpy(bytes + 8, &low, sizeof low);
    return std::string(bytes, strnlen(bytes, sizeof bytes));
}

bool containsPartial(const char* slot, int length, const char* partial, size_t p)
{
    for (size_t start = 0; start + p <= size_t(length); ++start)
        if (matchesAt(slot + start, partial, p))
            return true;
    return false;
}

} // namespace

CNp1Buffer::CNp1Buffer()
{
    for (int length = 0; length <= kMaxLength; ++length)
        m_buckets[length].growthCalls = growthCallsFor(length);
}

CNp1Buffer::~CNp1Buffer() = default;

int CNp1Buffer::CharClass(unsigned char c)
{
    if (c == '/')
        return 0;
    if (c >= '0' && c <= '9')
        return 1 + (c - '0');
    if (c >= 'A' && c <= 'Z')
        return 11 + (c - 'A');
    return -1;
}

const CNp1Buffer::Offsets* CNp1Buffer::pairs(int class1, int class2, int length) const
{
    if (m_pairIndex.empty())
        return nullptr;
    return m_pairIndex[size_t(pairSlot(class1, class2, length))].get();
}

CNp1Buffer::Offsets& CNp1Buffer::pairsForAdd(int class1, int class2, int length)
{
    if (m_pairIndex.empty())
        m_pairIndex.resize(kPairSlots);
    std::unique_ptr<Offsets>& slot = m_pairIndex[size_t(pairSlot(class1, class2, length))];
    if (!slot)
        slot = std::make_unique<Offsets>();
    return *slot;
}

// The pair lists of the call stored at offset; a call holding one pair twice is listed
// once. Never allocates once the lists have room.
void CNp1Buffer::IndexCall(const char* slot, size_t length, uint32_t offset)
{
    forEachPair(slot, length, [&](int c1, int c2) {
        Offsets& offsets = pairsForAdd(c1, c2, int(length));
        if (offsets.empty() || offsets.back() != offset)
            offsets.push_back(offset);
    });
}

void CNp1Buffer::Add(const char* call)
{
    const size_t length = std::strlen(call);
    if (length == 0 || length > size_t(kMaxLength))
        return;
    Bucket& bucket = m_buckets[length];
    if (m_appending) {
        try {
            appendCall(m_setAside[length], bucket.growthCalls, call, length);
        } catch (const std::bad_alloc&) {
            // A call that does not fit is dropped.
        }
        return;
    }
    std::vector<char>& block = bucket.block;
    const uint32_t offset = uint32_t(block.size());
    try {
        appendCall(block, bucket.growthCalls, call, length);
        IndexCall(call, length, offset);
        bucket.indexed = block.size();
    } catch (const std::bad_alloc&) {
        // A call that does not fit is dropped; the block keeps the calls before it.
        block.resize(offset);
        bucket.indexed = std::min(bucket.indexed, block.size());
    }
}

void CNp1Buffer::BeginAppending() { m_appending = true; }

void CNp1Buffer::EndAppending()
{
    if (!m_appending)
        return;
    m_appending = false;
    // The calls set aside join their blocks; a block still empty takes them as they are.
    for (int length = 1; length <= kMaxLength; ++length) {
        std::vector<char>& aside = m_setAside[length];
        if (aside.empty())
            continue;
        std::vector<char>& block = m_buckets[length].block;
        try {
            if (block.empty())
                block.swap(aside);
            else
                block.insert(block.end(), aside.begin(), aside.end());
        } catch (const std::bad_alloc&) {
            // The calls that find no room are dropped, as Add drops them.
        }
        std::vector<char>().swap(aside);
    }
    // How many offsets each pair list gains (a pair a call holds twice counted twice: the
    // list is then one entry larger than it needs).
    std::vector<uint32_t> gained(kPairSlots, 0);
    bool any = false;
    for (int length = 2; length <= kMaxLength; ++length) {
        const Bucket& bucket = m_buckets[length];
        const char* data = bucket.block.data();
        for (size_t at = bucket.indexed; at + size_t(length) <= bucket.block.size(); at += size_t(length)) {
            forEachPair(data + at, size_t(length), [&](int c1, int c2) {
                ++gained[size_t(pairSlot(c1, c2, length))];
                any = true;
            });
        }
    }
    try {
        if (any) {
            if (m_pairIndex.empty())
                m_pairIndex.resize(kPairSlots);
            for (size_t slot = 0; slot < gained.size(); ++slot) {
                if (gained[slot] == 0)
                    continue;
                std::unique_ptr<Offsets>& offsets = m_pairIndex[slot];
                if (!offsets)
                    offsets = std::make_unique<Offsets>();
                offsets->reserve(offsets->size() + gained[slot]);
            }
        }
    } catch (const std::bad_alloc&) {
        // The calls that found no room in the index are dropped, as Add drops them.
        for (Bucket& bucket : m_buckets)
            bucket.block.resize(bucket.indexed);
        return;
    }
    for (int length = 1; length <= kMaxLength; ++length) {
        Bucket& bucket = m_buckets[length];
        for (size_t at = bucket.indexed; at + size_t(length) <= bucket.block.size(); at += size_t(length))
            IndexCall(bucket.block.data() + at, size_t(length), uint32_t(at));
        bucket.indexed = bucket.block.size();
    }
}

int CNp1Buffer::Find(const char* call, int skipFirst) const
{
    const size_t length = std::strlen(call);
    if (length == 0 || length > size_t(kMaxLength))
        return -1;
    return firstSlot(m_buckets[length].block, call, length, skipFirst != 0);
}

void CNp1Buffer::Remove(const char* call)
{
    const size_t length = std::strlen(call);
    if (length == 0 || length > size_t(kMaxLength))
        return;
    // The stored calls come before those set aside, as they will once these are stored.
    for (std::vector<char>* block : {&m_buckets[length].block, &m_setAside[length]}) {
        const int at = firstSlot(*block, call, length, false);
        if (at >= 0) {
            std::memset(block->data() + at, 0, length);
            return;
        }
    }
}

int CNp1Buffer::GetCount(int length) const
{
    if (length >= 1 && length <= kMaxLength)
        return int((m_buckets[length].block.size() + m_setAside[length].size()) / size_t(length));
    int total = 0;
    for (int l = 1; l <= kMaxLength; ++l)
        total += GetCount(l);
    return total;
}

void CNp1Buffer::Compact()
{
    for (Bucket& bucket : m_buckets) {
        if (bucket.block.empty() || bucket.block.capacity() == bucket.block.size())
            continue;
        try {
            bucket.block.shrink_to_fit();
        } catch (const std::bad_alloc&) {
            // The larger block stays.
        }
    }
}

int CNp1Buffer::PartialSearch(const char* partial, CSortedStringArray* list, int limit, const char* excluded) const
{
    const size_t p = std::strlen(partial);
    if (p > size_t(kMaxLength))
        return 0;
    const bool limited = limit >= 0;
    int count = int(list->size());
    bool excluding = excluded && *excluded;
    int exact = 0;
    const bool wildcard = std::memchr(partial, '?', p) != nullptr;
    // Without a limit the matches are gathered and merged once: inserting thousands of
    // texts one by one into a sorted array would move the array thousands of times.
    std::vector<PackedCall> found;

    size_t first = 0;
    while (first + 1 < p && CharClass(uint8_t(partial[first])) < 0)
        ++first;
    if (p == 0 || first + 1 >= p)
        return exact;

    for (int length = int(p); length <= kMaxLength; ++length) {
        const std::vector<char>& block = m_buckets[length].block;
        int classed = 0;
        bool anyPair = false;
        const Offsets* rarest = nullptr;
        for (size_t i = first; i < p; ++i) {
            const int c1 = CharClass(uint8_t(partial[i]));
            if (c1 < 0)
                continue;
            ++classed;
            if (i + 1 >= p)
                continue;
            const int c2 = CharClass(uint8_t(partial[i + 1]));
            if (c2 < 0)
                continue;
            anyPair = true;
            const Offsets* offsets = pairs(c1, c2, length);
            if (offsets && (!rarest || offsets->size() < rarest->size()))
                rarest = offsets;
        }
        if (!anyPair && classed < 2)
            return exact;
        if (anyPair && (!rarest || rarest->empty()))
            continue;

        auto visit = [&](size_t at) -> bool { // false: stop the whole search
            const char* slot = block.data() + at;
            if (slot[0] == 0)
                return true;
            const bool match = containsPartial(slot, length, partial, p);
            if (match && size_t(length) == p && !wildcard) {
                if (excluding && slotEquals(slot, p, excluded))
                    excluding = false;
                else
                    exact = 1;
                return true;
            }
            if (limited && count > limit) {
                // The list is full; only the typed call itself is still sought.
                return !exact;
            }
            if (!match)
                return true;
            if (excluding && slotEquals(slot, size_t(length), excluded)) {
                excluding = false;
                return true;
            }
            if (!limited) {
                found.push_back(packCall(slot, size_t(length)));
                return true;
            }
            if (list->InsertSorted(std::string(slot, size_t(length))) < 0)
                return true;
            if (count < limit) {
                ++count;
                return true;
            }
            list->pop_back();
            if (count >= 1)
                (*list)[size_t(count - 1)] = "[...]";
            ++count;
            return !exact;
        };

        bool goOn = true;
        if (anyPair) {
            for (uint32_t at : *rarest)
                if (!(goOn = visit(at)))
                    break;
        } else {
            for (size_t at = 0; goOn && at + size_t(length) <= block.size(); at += size_t(length))
                goOn = visit(at);
        }
        if (!goOn)
            return 1;
    }

    if (!found.empty()) {
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<std::string> merged;
        merged.reserve(list->size() + found.size());
        auto a = list->begin();
        auto b = found.begin();
        std::string next = unpackCall(*b);
        while (a != list->end() || b != found.end()) {
            if (b == found.end() || (a != list->end() && *a < next)) {
                merged.push_back(std::move(*a++));
                continue;
            }
            if (a == list->end() || next < *a)
                merged.push_back(next);
            else
                merged.push_back(std::move(*a++));
            if (++b != found.end())
                next = unpackCall(*b);
        }
        static_cast<std::vector<std::string>&>(*list) = std::move(merged);
    }
    return exact;
}

void CNp1Buffer::Np1Search(const char* call, std::vector<std::string>* out, const char* excluded) const
{
    const size_t n = std::strlen(call);
    if (n == 0 || n > size_t(kMaxLength))
        return;
    bool excluding = excluded && *excluded;
    auto take = [&](const char* slot, size_t length) {
        if (excluding && slotEquals(slot, length, excluded)) {
            excluding = false;
            return;
        }
        out->emplace_back(slot, length);
    };

    if (n > 2) {
        const std::vector<char>& block = m_buckets[n].block;
        for (size_t at = 0; at + n <= block.size(); at += n) {
            const char* c = block.data() + at;
            if (c[0] == 0)
                continue;
            int differences = 0, d1 = -1, d2 = -1;
            for (int i = int(n) - 1; i >= 0; --i) {
                if (c[i] == call[i])
                    continue;
                if (++differences > 2)
                    break;
                (differences == 1 ? d1 : d2) = i;
            }
            // d1 is the later position, d2 the earlier one.
            const bool swap = differences == 2 && d1 == d2 + 1 && c[d2] == call[d1] && c[d1] == call[d2];
            if (differences == 1 || swap)
                take(c, n);
        }
    }
    if (n < size_t(kMaxLength)) {
        const size_t longer = n + 1;
        const std::vector<char>& block = m_buckets[longer].block;
        for (size_t at = 0; at + longer <= block.size(); at += longer) {
            const char* c = block.data() + at;
            if (c[0] == 0)
                continue;
            int differences = 0;
            int cursor = int(n) - 1;
            for (int i = int(longer) - 1; i >= 0 && differences < 2; --i) {
                if (cursor >= 0 && c[i] == call[cursor])
                    --cursor;
                else
                    ++differences;
            }
            if (differences == 1)
                take(c, longer);
        }
    }
}
