// Inside the regular-expression module: reading nodes, the class escapes, and the search
// with its tuning knobs exposed for the fuzz target. Not for other callers.
#pragma once
#include "foundation/regexp/reg_exp_program.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace regexp {

inline long nodeLink(const std::uint8_t* code, long node)
{
    return long(code[node + 1] & 0x7F) << 8 | code[node + 2];
}

// The successor of a node, or -1 when it has none.
inline long nodeNext(const std::uint8_t* code, long node)
{
    long link = nodeLink(code, node);
    if (link == 0)
        return -1;
    return code[node] == BACK ? node - link : node + link;
}

// The letters of the class escapes, in class-index order.
inline constexpr char kClassLetters[] = "mabcdeghijklpqnsuvxw";
constexpr int kClassCount = 20;

inline int classIndex(unsigned char letter)
{
    for (int i = 0; i < kClassCount; ++i) {
        if (static_cast<unsigned char>(kClassLetters[i]) == letter)
            return i;
    }
    return -1;
}

// Bit i of entry c is set when byte c belongs to class i. Byte 0 belongs to none.
constexpr std::array<std::uint32_t, 256> makeClassTable()
{
    std::array<std::uint32_t, 256> table{};
    for (int c = 1; c < 256; ++c) {
        bool upper = c >= 'A' && c <= 'Z';
        bool lower = c >= 'a' && c <= 'z';
        bool digit = c >= '0' && c <= '9';
        bool alpha = upper || lower;
        bool alnum = alpha || digit;
        bool callChar = c == '#' || c == '-' || c == '/' || c == '@';
        bool members[kClassCount] = {
            alnum,                                                        // m
            alpha,                                                        // a
            c == ' ' || c == '\t',                                        // b
            c < 0x20 || c == 0x7F,                                        // c
            digit,                                                        // d
            digit || c == '.',                                            // e
            c >= 0x21 && c <= 0x7E,                                       // g
            alnum || c == '/',                                            // h
            upper || digit || c == '/',                                   // i
            alnum || callChar,                                            // j
            upper || digit || callChar,                                   // k
            lower,                                                        // l
            c >= 0x20 && c <= 0x7E,                                       // p
            c >= 0x20,                                                    // q
            c >= 0x21 && c <= 0x7E && !alnum,                             // n
            c == ' ' || (c >= '\t' && c <= '\r'),                         // s
            upper,                                                        // u
            upper || digit,                                               // v
            digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'),    // x
            alnum || c == '_',                                            // w
        };
        for (int i = 0; i < kClassCount; ++i) {
            if (members[i])
                table[std::size_t(c)] |= std::uint32_t(1) << i;
        }
    }
    return table;
}
inline constexpr std::array<std::uint32_t, 256> kClassTable = makeClassTable();

// Whether byte c (not 0) matches a CLASS operand: an index, or -(index + 1) for the
// complement.
inline bool classMatches(std::int8_t operand, unsigned char c)
{
    if (operand >= 0)
        return operand < kClassCount && (kClassTable[c] >> operand & 1);
    int index = -(operand + 1);
    return index < kClassCount && !(kClassTable[c] >> index & 1);
}

inline bool isWordChar(unsigned char c)
{
    return kClassTable[c] >> 19 & 1;
}

// The search with its effort knobs. After memoAfterSteps node visits, a choice point met
// again at the same place is known to fail and is skipped, which keeps patterns with many
// ways to split a subject from taking exponential time without changing the result.
// giveUpAfterSteps > 0 ends the search with kGaveUp (the fuzz target compares both ways).
struct SearchLimits {
    long memoAfterSteps;
    long giveUpAfterSteps;
};
constexpr int kGaveUp = -1000;
int execute(const RegExpProgram* program, const char* subject, int spanCount, RegExpSpan* spans,
            const SearchLimits& limits);

} // namespace regexp
