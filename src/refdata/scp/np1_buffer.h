// One source of known callsigns for the check-partial and N+1 searches (the log, a master
// file, a contest file): calls packed by length without per-call allocation, and an index
// of adjacent character pairs so a partial search visits only the calls that hold the
// rarest pair of the typed text.
#pragma once
#include "foundation/sortable_arrays.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNp1Buffer {
public:
    static constexpr int kMaxLength = 13;
    static constexpr int kClassCount = 37;

    CNp1Buffer();
    virtual ~CNp1Buffer();
    CNp1Buffer(const CNp1Buffer&) = delete;
    CNp1Buffer& operator=(const CNp1Buffer&) = delete;

    // Appends a call of 1..13 characters; longer ones are ignored.
    void Add(const char* call);
    // Between these two, Add only sets the calls aside and EndAppending stores and indexes
    // them all at once: each pair's list is then grown once to its final size rather than
    // step by step, which a whole file or log read in one go would pay for call by call.
    // Searches in between see the calls added before BeginAppending only: they never read
    // what is set aside, so the calls may come meanwhile without holding the searches off
    // (EndAppending still may not run beside a search).
    void BeginAppending();
    void EndAppending();
    // Byte offset of the call in its length's block, or -1; with skipFirst the first
    // equal slot is passed over and the second one answers.
    int Find(const char* call, int skipFirst) const;
    int Contains(const char* call, int skipFirst) const { return Find(call, skipFirst) >= 0; }
    // Blanks the first occurrence; the pair index keeps it and the searches skip it.
    void Remove(const char* call);
    // Calls of one length (1..13, blanked slots and calls set aside included), or of every
    // length.
    int GetCount(int length) const;
    // Shrinks every block to its used size.
    void Compact();

    // Adds the stored calls that contain `partial` ("?" matches any character) to the
    // sorted unique list; 1 when the partial itself is stored. With limit >= 0 the list is
    // kept to `limit` entries, its last one then reading "[...]". The first stored call
    // equal to a non-empty `excluded` is passed over once.
    int PartialSearch(const char* partial, CSortedStringArray* list, int limit, const char* excluded) const;
    // Appends the stored calls one substitution, one swap of neighbours or one inserted
    // character away from `call`: same length first, then one longer, each in stored order.
    void Np1Search(const char* call, std::vector<std::string>* out, const char* excluded) const;

    // The character class used by the pair index: '/' 0, digits 1..10, 'A'..'Z' 11..36;
    // -1 for any other byte.
    static int CharClass(unsigned char c);

private:
    struct Bucket {
        std::vector<char> block;
        size_t indexed = 0; // bytes of the block whose calls are in the pair index
        int growthCalls = 128;
    };
    using Offsets = std::vector<uint32_t>;

    const Offsets* pairs(int class1, int class2, int length) const;
    Offsets& pairsForAdd(int class1, int class2, int length);
    void IndexCall(const char* slot, size_t length, uint32_t offset);

    Bucket m_buckets[kMaxLength + 1];
    std::vector<char> m_setAside[kMaxLength + 1]; // calls added while appending, by length
    std::vector<std::unique_ptr<Offsets>> m_pairIndex; // [class1][class2][length], made on first use
    bool m_appending = false;
};
