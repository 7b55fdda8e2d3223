// Compiling a pattern of the dialect into its node program. The pattern is parsed twice
// with the same code: once only counting bytes, so that the program is one exactly sized
// block, and once writing the nodes and their links.
#include "foundation/regexp/reg_exp_nodes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace regexp;

namespace {

// Flags the parse levels hand upwards.
constexpr int kHasWidth = 1;      // never matches the empty string
constexpr int kSimple = 2;        // exactly one character: repeated by counting
// Set only when the first piece of a branch is such a repetition; fillHeader then looks for a
// required literal.
constexpr int kStartsRepeat = 4;  // begins with a "*" or "+" repetition

// Beyond this nesting of groups the parse only goes on while the program may still fit:
// every level costs at least nine bytes, so a deeper nest is refused as too big before it
// can exhaust the stack.
constexpr int kFreeNesting = 1000;

// A "]" is not listed, so outside a bracket set it is an ordinary literal character.
const char kSpecial[] = "^$.[()|?+*\\";

bool isQuantifier(unsigned char c) { return c == '*' || c == '+' || c == '?'; }

// Recursive descent over the pattern: alternation calls branch, branch calls piece, piece calls
// atom, and atom calls alternation for a group. Each returns the offset of its first node, or -1
// with m_error set. A node is an opcode, two link bytes and an optional operand; links are
// distances to the next node. The counting pass takes the same path and only advances m_size, so
// offsets agree in both passes.
class Compiler {
public:
    Compiler(const char* pattern, std::uint8_t* code) : m_p(reinterpret_cast<const unsigned char*>(pattern)), m_code(code) {}

    // Parses the whole pattern; false with error() set on a syntax error.
    bool parse(int& flags)
    {
        // The magic byte takes offset 0, so the first BRANCH lies at offset 1, where fillHeader
        // and the matcher start.
        emitByte(REGEXP_MAGIC);
        return alternation(false, flags) >= 0;
    }

    int error() const { return m_error; }
    std::size_t size() const { return m_size; }
    int groups() const { return m_nextGroup; }

private:
    long fail(int code)
    {
        m_error = code;
        return -1;
    }

    void emitByte(std::uint8_t b)
    {
        if (m_code)
            m_code[m_size] = b;
        ++m_size;
    }

    long emitNode(std::uint8_t op)
    {
        // The zero link is filled in later by linkTail, which looks for the node at the end of the
        // chain.
        long at = long(m_size);
        emitByte(op);
        emitByte(0);
        emitByte(0);
        return at;
    }

    // Puts a node with no operand in front of the one at 'at', moving that one (and all
    // behind it, which nothing outside links into yet) three bytes on.
    void insertNode(std::uint8_t op, long at)
    {
        if (m_code) {
            // The ranges overlap, hence memmove. Links inside the moved part stay right because
            // they are distances, not offsets.
            std::memmove(m_code + at + kNodeHeader, m_code + at, m_size - std::size_t(at));
            m_code[at] = op;
            m_code[at + 1] = 0;
            m_code[at + 2] = 0;
        }
        m_size += kNodeHeader;
    }

    void emitGroupNumber(int n)
    {
        // The top bit of the first byte tells the two forms apart: 5 is stored as 0x05, 300 as
        // 0x81 0x2C. The matcher's groupNumber must decode the same way.
        if (n < 128) {
            emitByte(std::uint8_t(n));
        } else {
            emitByte(std::uint8_t(0x80 | (n >> 8)));
            emitByte(std::uint8_t(n & 0xFF));
        }
    }

    long emitGroupNode(int base, int n)
    {
        // Low group numbers are part of the opcode itself. Group 0 gets no node, so the bare base
        // opcode is free to mean that the number follows as an operand.
        if (n < kDirectGroups)
            return emitNode(std::uint8_t(base + n));
        long at = emitNode(std::uint8_t(base));
        emitGroupNumber(n);
        return at;
    }

    // Links the last node of the chain that starts at 'from' to 'to'.
    void linkTail(long from, long to)
    {
        if (!m_code)
            return;
        long scan = from;
        for (long next; (next = nodeNext(m_code, scan)) >= 0;)
            scan = next;
        // Only BACK points to an earlier node, so its distance is taken the other way round to
        // stay positive. The high seven bits go first: a distance of 300 is stored as 1, 44.
        long distance = m_code[scan] == BACK ? scan - to : to - scan;
        m_code[scan + 1] = std::uint8_t((distance >> 8) & 0x7F);
        m_code[scan + 2] = std::uint8_t(distance & 0xFF);
    }

    // linkTail on the operand of a BRANCH; nothing for other nodes.
    void linkOperandTail(long branch, long to)
    {
        if (!m_code || m_code[branch] != BRANCH)
            return;
        linkTail(branch + kNodeHeader, to);
    }

    // Parses alternatives up to the closing parenthesis or the end of the pattern. The BRANCH
    // nodes are chained to each other and then to the closing node, and the tail of each operand
    // is linked there too. For "a|b" the BRANCH at 1 links to the one at 9, that one to the END at
    // 17, and the literals at 4 and 12 also link to 17.
    long alternation(bool group, int& flags)
    {
        // Width is assumed until one alternative lacks it: "(a|b*)" can match the empty string, so
        // piece refuses "(a|b*)*".
        flags = kHasWidth;
        long ret = -1;
        int number = 0;
        if (group) {
            if (m_nextGroup >= REGEXP_GROUP_LIMIT)
                return fail(REGEXP_ERR_INTERNAL);
            if (m_depth >= kFreeNesting && m_size >= std::size_t(REGEXP_CODE_LIMIT))
                return fail(REGEXP_ERR_TOO_BIG);
            // Numbers are given at the opening parenthesis, so in "((a)b)" the outer group is 1
            // and the inner one 2.
            number = m_nextGroup++;
            ret = emitGroupNode(OPEN, number);
        }
        ++m_depth;
        int branchFlags = 0;
        long br = branch(branchFlags);
        if (br < 0)
            return -1;
        if (ret >= 0)
            linkTail(ret, br);
        else
            ret = br;
        if (!(branchFlags & kHasWidth))
            flags &= ~kHasWidth;
        flags |= branchFlags & kStartsRepeat;
        while (*m_p == '|') {
            ++m_p;
            br = branch(branchFlags);
            if (br < 0)
                return -1;
            linkTail(ret, br);
            if (!(branchFlags & kHasWidth))
                flags &= ~kHasWidth;
            flags |= branchFlags & kStartsRepeat;
        }
        --m_depth;
        long ender = group ? emitGroupNode(CLOSE, number) : emitNode(END);
        // The walk starts at the OPEN or the first BRANCH and runs through the whole chain, so the
        // last BRANCH receives the link.
        linkTail(ret, ender);
        if (m_code) {
            // The OPEN and the closing node are on this chain as well; linkOperandTail passes over
            // them.
            for (long b = ret; b >= 0; b = nodeNext(m_code, b))
                linkOperandTail(b, ender);
        }
        if (group) {
            if (*m_p != ')')
                return fail(REGEXP_ERR_PARENTHESES);
            ++m_p;
        } else if (*m_p != '\0') {
            return fail(REGEXP_ERR_PARENTHESES); // a ")" without its group
        }
        return ret;
    }

    // Links the pieces of one alternative in sequence. One piece with width gives the whole branch
    // width, but only the first piece decides kStartsRepeat. The BRANCH node's own link is left to
    // alternation.
    long branch(int& flags)
    {
        flags = 0;
        long ret = emitNode(BRANCH);
        long chain = -1;
        while (*m_p != '\0' && *m_p != '|' && *m_p != ')') {
            int pieceFlags = 0;
            long latest = piece(pieceFlags);
            if (latest < 0)
                return -1;
            flags |= pieceFlags & kHasWidth;
            if (chain < 0)
                flags |= pieceFlags & kStartsRepeat;
            else
                linkTail(chain, latest);
            chain = latest;
        }
        // An empty alternative, as in "a|", still needs an operand for its BRANCH to lead into.
        if (chain < 0)
            emitNode(NOTHING);
        return ret;
    }

    long piece(int& flags)
    {
        int atomFlags = 0;
        long ret = atom(atomFlags);
        if (ret < 0)
            return -1;
        unsigned char op = *m_p;
        if (!isQuantifier(op)) {
            flags = atomFlags;
            return ret;
        }
        // Repeating an atom that can match the empty string could go round without reading
        // anything. "?" tries its atom at most once, so it is allowed.
        if (!(atomFlags & kHasWidth) && op != '?')
            return fail(REGEXP_ERR_QUANTIFIER);
        if (op == '*') {
            flags = kStartsRepeat;
            if (atomFlags & kSimple) {
                // STAR goes in front of the atom, which becomes its operand; the matcher counts
                // the repeats instead of walking a loop.
                insertNode(STAR, ret);
            } else {
                // x* as a loop: BRANCH(x, BACK to the BRANCH), BRANCH(NOTHING).
                insertNode(BRANCH, ret);
                linkOperandTail(ret, emitNode(BACK));
                // The operand chain now ends in the BACK just added, so this call sets the BACK's
                // link to the BRANCH. The two calls cannot be swapped.
                linkOperandTail(ret, ret);
                linkTail(ret, emitNode(BRANCH));
                linkTail(ret, emitNode(NOTHING));
            }
        } else if (op == '+') {
            flags = kHasWidth | kStartsRepeat;
            if (atomFlags & kSimple) {
                insertNode(PLUS, ret);
            } else {
                // x+ as x, then BRANCH(BACK to x), BRANCH(NOTHING).
                long next = emitNode(BRANCH);
                linkTail(ret, next);
                // The BACK is emitted directly behind the BRANCH and so is its operand; the second
                // BRANCH must come after it.
                linkTail(emitNode(BACK), ret);
                linkTail(next, emitNode(BRANCH));
                // From x the chain runs over both BRANCH nodes, so the last one gets this link,
                // and the NOTHING is also its operand.
                linkTail(ret, emitNode(NOTHING));
            }
        } else {
            // x? as BRANCH(x), BRANCH(NOTHING), both ending in the NOTHING.
            flags = 0;
            insertNode(BRANCH, ret);
            linkTail(ret, emitNode(BRANCH));
            long next = emitNode(NOTHING);
            linkTail(ret, next);
            linkOperandTail(ret, next);
        }
        ++m_p;
        // Stacked quantifiers such as "a**" or "a+?" are errors.
        if (isQuantifier(*m_p))
            return fail(REGEXP_ERR_QUANTIFIER);
        return ret;
    }

    // Consumes at least one character. The caller, through branch, has ruled out the end of the
    // pattern, "|" and ")", so the switch has no cases for them.
    long atom(int& flags)
    {
        flags = 0;
        long ret;
        unsigned char c = *m_p++;
        switch (c) {
        case '^':
            ret = emitNode(BOL);
            break;
        case '$':
            ret = emitNode(EOL);
            break;
        case '.':
            ret = emitNode(ANY);
            flags |= kHasWidth | kSimple;
            break;
        case '[': {
            if (*m_p == '^') {
                ret = emitNode(ANYBUT);
                ++m_p;
            } else {
                ret = emitNode(ANYOF);
            }
            // A "]" or "-" in first place is a member of the set: "[]a]" holds "]" and "a".
            if (*m_p == ']' || *m_p == '-')
                emitByte(*m_p++);
            while (*m_p != '\0' && *m_p != ']') {
                if (*m_p != '-') {
                    emitByte(*m_p++);
                    continue;
                }
                ++m_p;
                // A "-" in last place is a plain member, as in "[a-]".
                if (*m_p == ']' || *m_p == '\0') {
                    emitByte('-');
                    continue;
                }
                // The range starts at the character written just before the "-".
                int first = m_p[-2] + 1;
                int last = *m_p;
                // The start is already in the set, so the range begins one past it. "[a-a]" has
                // first 98 and last 97, which passes and adds nothing; "[b-a]" has first 99 and
                // fails.
                if (first > last + 1)
                    return fail(REGEXP_ERR_RANGE);
                // An int counter is needed: with last at 255 a byte counter would wrap and the
                // loop would not end.
                for (int b = first; b <= last; ++b)
                    emitByte(std::uint8_t(b));
                ++m_p;
            }
            // The matcher searches the set with strchr, so it must end in a zero byte.
            emitByte(0);
            if (*m_p != ']')
                return fail(REGEXP_ERR_BRACKETS);
            ++m_p;
            flags |= kHasWidth | kSimple;
            break;
        }
        case '(': {
            int groupFlags = 0;
            ret = alternation(true, groupFlags);
            if (ret < 0)
                return -1;
            // kSimple is not passed up, so "(a)*" becomes a loop whose passes go through OPEN and
            // CLOSE and record the group.
            flags |= groupFlags & (kHasWidth | kStartsRepeat);
            break;
        }
        case '*':
        case '+':
        case '?':
            return fail(REGEXP_ERR_QUANTIFIER);
        case '\\': {
            unsigned char e = *m_p;
            if (e == '\0')
                return fail(REGEXP_ERR_ESCAPE);
            ++m_p;
            int index = classIndex(e);
            int upperIndex = (e >= 'A' && e <= 'Z') ? classIndex(std::uint8_t(e - 'A' + 'a')) : -1;
            if (index >= 0) {
                ret = emitNode(CLASS);
                emitByte(std::uint8_t(index));
            } else if (upperIndex >= 0) {
                ret = emitNode(CLASS);
                // Adding 1 before negating keeps index 0 distinct from its upper-case form: 0
                // becomes -1, 2 becomes -3. The matcher reads the byte back as signed.
                emitByte(std::uint8_t(-(upperIndex + 1)));
            } else if (e == '<') {
                ret = emitNode(WORDSTART);
            } else if (e == '>') {
                ret = emitNode(WORDEND);
            } else {
                // Other escaped characters stand for themselves, so "\." is a literal dot.
                ret = emitNode(EXACTLY);
                emitByte(e);
                emitByte(0);
            }
            flags |= kHasWidth | kSimple;
            break;
        }
        default: {
            // A literal run up to the next special character; before a quantifier its
            // last character is left to be the quantified atom.
            --m_p;
            std::size_t len = std::strcspn(reinterpret_cast<const char*>(m_p), kSpecial);
            // "abc*" emits "ab" here and leaves "c" for the next call. A single character is
            // already the atom to repeat and must not shrink to nothing.
            if (len > 1 && isQuantifier(m_p[len]))
                --len;
            flags |= kHasWidth;
            if (len == 1)
                flags |= kSimple;
            ret = emitNode(EXACTLY);
            if (m_code)
                std::memcpy(m_code + m_size, m_p, len);
            // The copy bypasses emitByte, so the size is advanced by hand, in the counting pass
            // too.
            m_size += len;
            m_p += len;
            emitByte(0);
            break;
        }
        }
        return ret;
    }

    const unsigned char* m_p;
    std::uint8_t* m_code; // null while only counting
    std::size_t m_size = 0;
    // Starts at 1 because group 0 is the whole match; after parsing it therefore equals the group
    // count including group 0.
    int m_nextGroup = 1;
    int m_depth = 0;
    int m_error = REGEXP_OK;
};

// The search shortcuts of a pattern with a single top-level alternative.
void fillHeader(RegExpProgram* program, int flags)
{
    program->startChar = 0;
    program->anchored = 0;
    program->required = nullptr;
    program->requiredLength = 0;
    const std::uint8_t* code = program->code;
    long scan = 1; // the first BRANCH
    // The first BRANCH links straight to END only when there is one alternative; with more, no
    // single start or literal holds for all of them.
    if (code[nodeNext(code, scan)] != END)
        return;
    scan += kNodeHeader;
    if (code[scan] == EXACTLY)
        program->startChar = code[scan + kNodeHeader];
    else if (code[scan] == BOL)
        program->anchored = 1;
    // A pattern that starts with a repetition has no fixed first character, so a literal it must
    // contain is sought instead: "a*bc" requires "bc", and a subject without it is rejected before
    // any walk.
    if (!(flags & kStartsRepeat))
        return;
    const char* longest = nullptr;
    std::size_t longestLength = 0;
    // Following links stays on the top level, so literals inside optional or repeated operands are
    // not taken as required.
    for (; scan >= 0; scan = nodeNext(code, scan)) {
        if (code[scan] != EXACTLY)
            continue;
        const char* literal = reinterpret_cast<const char*>(code + scan + kNodeHeader);
        std::size_t length = std::strlen(literal);
        // On equal length the later literal wins: "a*bc.de" keeps "de".
        if (length >= longestLength) {
            longest = literal;
            longestLength = length;
        }
    }
    // Points into the program's own code, so it lives and dies with the block.
    program->required = longest;
    program->requiredLength = std::int32_t(longestLength);
}

} // namespace

// On success the caller owns the block and releases it with std::free; on failure *program is left
// unchanged.
int REGEXP_compile(RegExpProgram** program, const char* pattern)
{
    if (!program || !pattern)
        return REGEXP_ERR_ARGUMENT;

    int flags = 0;
    Compiler sizing(pattern, nullptr);
    if (!sizing.parse(flags))
        return sizing.error();
    if (sizing.size() >= std::size_t(REGEXP_CODE_LIMIT))
        return REGEXP_ERR_TOO_BIG;

    // Header and code share one allocation, so a single free releases both.
    auto* block = static_cast<RegExpProgram*>(std::malloc(sizeof(RegExpProgram) + sizing.size()));
    if (!block)
        return REGEXP_ERR_MEMORY;
    Compiler emitting(pattern, block->code);
    // The block was sized by the first pass, so a different size here means the passes disagreed
    // and the program is discarded.
    if (!emitting.parse(flags) || emitting.size() != sizing.size()) {
        std::free(block);
        return REGEXP_ERR_INTERNAL;
    }
    block->groupCount = emitting.groups();
    // Runs last because it follows the finished links.
    fillHeader(block, flags);
    *program = block;
    return REGEXP_OK;
}

int REGEXP_getGroupCount(const RegExpProgram* program)
{
    if (!program || program->code[0] != REGEXP_MAGIC)
        return REGEXP_ERR_ARGUMENT;
    return program->groupCount;
}

std::string REGEXP_getErrorText(int code)
{
    switch (code) {
    case REGEXP_OK: return "no errors detected";
    case REGEXP_ERR_ARGUMENT: return "invalid argument";
    case REGEXP_ERR_TOO_BIG: return "regular expression too big";
    case REGEXP_ERR_MEMORY: return "out of memory";
    case REGEXP_ERR_PARENTHESES: return "parentheses () not balanced";
    case REGEXP_ERR_RANGE: return "invalid character range";
    case REGEXP_ERR_BRACKETS: return "brackets [] not balanced";
    case REGEXP_ERR_QUANTIFIER: return "quantifier operator invalid";
    case REGEXP_ERR_ESCAPE: return "invalid escape \\ sequence";
    case REGEXP_ERR_INTERNAL: return "internal error!";
    default: {
        char text[48];
        // Printed as unsigned, a negative code shows its 32-bit pattern, at most 32 characters in
        // all.
        std::snprintf(text, sizeof text, "unknown error code (0x%x)!", unsigned(code));
        return text;
    }
    }
}
