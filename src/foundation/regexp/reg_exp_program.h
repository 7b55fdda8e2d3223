// The program's own regular-expression dialect, as a C-style module: a pattern compiles
// into one heap block holding a compact node program, which is then searched for the
// leftmost match by backtracking, with a table of group spans as the result. Data-file
// readers, the cluster parser and the report parsers use this layer directly; CRegExp
// (reg_exp.h) wraps it for callers that want exceptions and group texts.
//
// Patterns and subjects are zero-ended byte strings; matching is always case-sensitive.
// The module keeps no global state: one program may be matched by several threads at
// once, each with its own span array.
#pragma once
#include <cstdint>
#include <string>

// Result and error codes of every REGEXP_ function (and of CRegExpException).
enum : int {
    REGEXP_OK = 0,
    REGEXP_ERR_ARGUMENT = -1,     // null pointer, or not a program
    REGEXP_ERR_TOO_BIG = -2,      // node code would reach REGEXP_CODE_LIMIT bytes
    REGEXP_ERR_MEMORY = -3,
    REGEXP_ERR_PARENTHESES = -4,
    REGEXP_ERR_RANGE = -5,        // [z-a]
    REGEXP_ERR_BRACKETS = -6,     // [ without ]
    REGEXP_ERR_QUANTIFIER = -7,
    REGEXP_ERR_ESCAPE = -8,       // backslash at the end of the pattern
    REGEXP_ERR_INTERNAL = -99,    // too many groups, or a corrupt program
};

constexpr std::uint8_t REGEXP_MAGIC = 0x9C;
// The node code, magic byte included, must stay below this many bytes.
constexpr int REGEXP_CODE_LIMIT = 32767;
// The first group number that is refused.
constexpr int REGEXP_GROUP_LIMIT = 32767;

// A group's place in the subject: byte offsets of its first character and just behind
// its last; -1 in either when the group took no part in the match.
struct RegExpSpan {
    std::int32_t start;
    std::int32_t end;
};

// One block from REGEXP_compile, released by the caller with std::free.
struct RegExpProgram {
    std::int32_t groupCount;      // 1 + the number of "(" groups; group 0 is the whole match
    std::uint8_t startChar;       // every match begins with it, or 0
    std::uint8_t anchored;        // 1: every match begins at offset 0
    const char* required;         // a literal (inside code) every match contains, or null
    std::int32_t requiredLength;
    std::uint8_t code[];          // REGEXP_MAGIC, then the nodes
};

// Node kinds. A node is the kind byte, a 15-bit link to its successor (high byte first;
// 0 = none; BACK links backwards) and an operand.
namespace regexp {
enum Opcode : std::uint8_t {
    END = 0,
    BOL = 1,        // "^"
    EOL = 2,        // "$"
    ANY = 3,        // "."
    ANYOF = 4,      // "[...]": zero-ended member bytes
    ANYBUT = 5,     // "[^...]"
    BRANCH = 6,     // operand: the alternative; link: the next alternative
    BACK = 7,
    EXACTLY = 8,    // zero-ended literal
    NOTHING = 9,
    STAR = 10,      // operand: one one-character node
    PLUS = 11,
    CLASS = 12,     // signed byte: class index, or -(index + 1) for the complement
    WORDSTART = 13, // "\<"
    WORDEND = 14,   // "\>"
    OPEN = 20,      // groups from 20 on; 21..39 open groups 1..19
    CLOSE = 40,     // groups from 20 on; 41..59 close groups 1..19
};
// Group numbers from 20 on follow OPEN and CLOSE as one byte up to 127; from 128 on as
// two bytes, the first with its top bit set: 0x80 | (n >> 8), then n & 0xFF.
constexpr int kNodeHeader = 3;
constexpr int kDirectGroups = 20;
} // namespace regexp

// Compiles the pattern. Returns REGEXP_OK with *program set to a new block, or a negative
// code with *program untouched.
int REGEXP_compile(RegExpProgram** program, const char* pattern);

// Searches the subject for its first match: 1 found (spans[0..spanCount) filled: span 0 the
// whole match, span n group n), 0 not found, or a negative code. spans may be null.
int REGEXP_execute(const RegExpProgram* program, const char* subject, int spanCount, RegExpSpan* spans);

// The program's group count, or -1 for a null program or one with a wrong magic byte.
int REGEXP_getGroupCount(const RegExpProgram* program);

// The engine's wording for a result code.
std::string REGEXP_getErrorText(int code);
