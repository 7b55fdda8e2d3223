// Searching a subject with a compiled program. The walk is the classic recursive
// backtracking match turned inside out: the choices still open live on a heap stack, so a
// long subject cannot exhaust the machine stack, and group spans are written as the walk
// passes and undone when it backs out, which leaves each group with its last pass on the
// successful path.
#include "foundation/regexp/reg_exp_nodes.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

using namespace regexp;

namespace {

struct Frame {
    enum Kind : std::int32_t { Alternative, Repeat, Span };
    Kind kind;
    std::int32_t node; // Alternative: the BRANCH to try; Repeat: the STAR/PLUS; Span: 2 * group + is-end
    std::int32_t pos;  // Alternative: where to try it; Repeat: where counting began; Span: the old offset
    std::int32_t count; // Repeat: the count being tried
};

// A stack that starts in place and moves to the heap only for deep walks.
class FrameStack {
public:
    FrameStack() : m_data(m_local) {}
    FrameStack(const FrameStack&) = delete;
    FrameStack& operator=(const FrameStack&) = delete;

    void push(const Frame& f)
    {
        if (m_size == m_capacity)
            grow();
        m_data[m_size++] = f;
    }
    bool empty() const { return m_size == 0; }
    Frame& top() { return m_data[m_size - 1]; }
    void pop() { --m_size; }
    void clear() { m_size = 0; }
    std::size_t size() const { return m_size; }
    const Frame& operator[](std::size_t i) const { return m_data[i]; }

private:
    void grow()
    {
        std::unique_ptr<Frame[]> bigger(new Frame[m_capacity * 2]); // left uninitialised
        std::memcpy(bigger.get(), m_data, m_size * sizeof(Frame));
        m_heap = std::move(bigger);
        m_data = m_heap.get();
        m_capacity *= 2;
    }

    Frame m_local[64];
    Frame* m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 64;
    std::unique_ptr<Frame[]> m_heap;
};

class Matcher {
public:
    Matcher(const RegExpProgram* program, const char* subject, int length, int spanCount, RegExpSpan* spans,
            const SearchLimits& limits)
        : m_code(program->code), m_subject(reinterpret_cast<const unsigned char*>(subject)), m_length(length),
          m_spanCount(spanCount), m_spans(spans), m_limits(limits)
    {
    }

    // One attempt at an offset: 1 matched, 0 not, -99 corrupt program, kGaveUp.
    int tryAt(int offset)
    {
        for (int i = 0; i < m_spanCount; ++i)
            m_spans[i] = {-1, -1};
        int result = walk(1, offset);
        if (result == 1 && m_spanCount > 0)
            m_spans[0] = {offset, m_end};
        return result;
    }

private:
    int countRepeats(long node, int pos) const
    {
        const unsigned char* s = m_subject + pos;
        const unsigned char* p = s;
        switch (m_code[node]) {
        case ANY:
            return m_length - pos;
        case EXACTLY: {
            unsigned char c = m_code[node + kNodeHeader];
            while (*p == c && *p)
                ++p;
            break;
        }
        case ANYOF: {
            const char* set = reinterpret_cast<const char*>(m_code + node + kNodeHeader);
            while (*p && std::strchr(set, *p))
                ++p;
            break;
        }
        case ANYBUT: {
            const char* set = reinterpret_cast<const char*>(m_code + node + kNodeHeader);
            while (*p && !std::strchr(set, *p))
                ++p;
            break;
        }
        case CLASS: {
            auto operand = std::int8_t(m_code[node + kNodeHeader]);
            while (*p && classMatches(operand, *p))
                ++p;
            break;
        }
        default:
            break; // the word tests: nothing to count
        }
        return int(p - s);
    }

    // The next count to try for a repetition at or below 'count', or -1: counts after
    // which the following literal cannot start are passed over.
    int nextCount(long node, int base, int count) const
    {
        int least = m_code[node] == PLUS ? 1 : 0;
        long next = nodeNext(m_code, node);
        unsigned char follow = (next >= 0 && m_code[next] == EXACTLY) ? m_code[next + kNodeHeader] : 0;
        for (; count >= least; --count) {
            if (!follow || m_subject[base + count] == follow)
                return count;
        }
        return -1;
    }

    // A loop pass that ends where the previous pass at the same loop began has read
    // nothing: going round again would repeat it forever, so the pass fails instead.
    bool loopStalled(long exitBranch, int pos) const
    {
        for (std::size_t i = m_stack.size(); i-- > 0;) {
            const Frame& f = m_stack[i];
            if (f.kind == Frame::Alternative && f.node == exitBranch)
                return f.pos == pos;
        }
        return false;
    }

    // With the memo on: true when this choice point was entered here before (so it failed
    // or is still being tried on this path); marks it otherwise.
    bool seenBefore(long node, int pos)
    {
        auto [it, added] = m_memoRows.try_emplace(node);
        if (added)
            it->second.assign(std::size_t(m_length) / 64 + 1, 0);
        std::uint64_t& word = it->second[std::size_t(pos) / 64];
        std::uint64_t bit = std::uint64_t(1) << (pos % 64);
        if (word & bit)
            return true;
        word |= bit;
        return false;
    }

    void setSpan(int group, bool isEnd, int pos)
    {
        if (group >= m_spanCount)
            return;
        std::int32_t& field = isEnd ? m_spans[group].end : m_spans[group].start;
        m_stack.push({Frame::Span, group * 2 + (isEnd ? 1 : 0), field, 0});
        field = pos;
    }

    int groupNumber(long node) const
    {
        std::uint8_t op = m_code[node];
        if (op != OPEN && op != CLOSE)
            return op < CLOSE ? op - OPEN : op - CLOSE;
        std::uint8_t first = m_code[node + kNodeHeader];
        if (!(first & 0x80))
            return first;
        return (first & 0x7F) << 8 | m_code[node + kNodeHeader + 1];
    }

    int walk(long pc, int pos)
    {
        m_stack.clear();
        // Until the walk passes its first choice, repetition or group it is the attempt's
        // own walk, the only one that reports a corrupt program; later a corrupt node is
        // just a failed path.
        bool nested = false;
        for (;;) {
            ++m_steps;
            if (m_limits.giveUpAfterSteps > 0 && m_steps > m_limits.giveUpAfterSteps)
                return kGaveUp;
            if (!m_memo && m_steps > m_limits.memoAfterSteps)
                m_memo = true;

            bool ok = true;
            long next = -2; // -2: follow the link
            std::uint8_t op = m_code[pc];
            const unsigned char here = m_subject[pos];
            switch (op) {
            case END:
                m_end = pos;
                return 1;
            case BOL:
                ok = pos == 0;
                break;
            case EOL:
                ok = here == 0;
                break;
            case ANY:
                ok = here != 0;
                ++pos;
                break;
            case ANYOF:
                ok = here != 0 && std::strchr(reinterpret_cast<const char*>(m_code + pc + kNodeHeader), here);
                ++pos;
                break;
            case ANYBUT:
                ok = here != 0 && !std::strchr(reinterpret_cast<const char*>(m_code + pc + kNodeHeader), here);
                ++pos;
                break;
            case EXACTLY: {
                const char* literal = reinterpret_cast<const char*>(m_code + pc + kNodeHeader);
                std::size_t length = std::strlen(literal);
                ok = std::size_t(m_length - pos) >= length && std::memcmp(literal, m_subject + pos, length) == 0;
                pos += int(length);
                break;
            }
            case CLASS:
                ok = here != 0 && classMatches(std::int8_t(m_code[pc + kNodeHeader]), here);
                ++pos;
                break;
            case WORDSTART:
                ok = isWordChar(here) && (pos == 0 || !isWordChar(m_subject[pos - 1]));
                break;
            case WORDEND:
                ok = !isWordChar(here);
                break;
            case NOTHING:
                break;
            case BACK: {
                next = nodeNext(m_code, pc);
                // Back to a loop's BRANCH ("x*"): the pass began at that BRANCH's choice.
                if (next >= 0 && m_code[next] == BRANCH && loopStalled(nodeNext(m_code, next), pos))
                    ok = false;
                break;
            }
            case BRANCH: {
                if (m_memo && seenBefore(pc, pos)) {
                    ok = false;
                    break;
                }
                long alternative = nodeNext(m_code, pc);
                next = pc + kNodeHeader;
                if (alternative < 0 || m_code[alternative] != BRANCH)
                    break; // a single alternative: no choice to keep
                // The choice after an "x+" pass: the pass began at this choice's previous visit.
                if (m_code[next] == BACK && loopStalled(alternative, pos)) {
                    ok = false;
                    break;
                }
                m_stack.push({Frame::Alternative, std::int32_t(alternative), pos, 0});
                nested = true;
                break;
            }
            case STAR:
            case PLUS: {
                if (m_memo && seenBefore(pc, pos)) {
                    ok = false;
                    break;
                }
                int count = nextCount(pc, pos, countRepeats(pc + kNodeHeader, pos));
                if (count < 0) {
                    ok = false;
                    break;
                }
                m_stack.push({Frame::Repeat, std::int32_t(pc), pos, count});
                nested = true;
                pos += count;
                break;
            }
            default:
                if (op >= OPEN && op < CLOSE + kDirectGroups) {
                    setSpan(groupNumber(pc), op >= CLOSE, pos);
                    nested = true;
                } else {
                    next = -1; // corrupt
                }
                break;
            }

            if (ok) {
                if (next == -2)
                    next = nodeNext(m_code, pc);
                if (next >= 0) {
                    pc = next;
                    continue;
                }
                if (!nested)
                    return REGEXP_ERR_INTERNAL;
            }

            // Back out to the latest open choice.
            for (;;) {
                if (m_stack.empty())
                    return 0;
                Frame& f = m_stack.top();
                if (f.kind == Frame::Span) {
                    RegExpSpan& span = m_spans[f.node / 2];
                    (f.node & 1 ? span.end : span.start) = f.pos;
                    m_stack.pop();
                    continue;
                }
                if (f.kind == Frame::Alternative) {
                    pc = f.node;
                    pos = f.pos;
                    m_stack.pop();
                    break;
                }
                int count = nextCount(f.node, f.pos, f.count - 1);
                if (count < 0) {
                    m_stack.pop();
                    continue;
                }
                f.count = count;
                pos = f.pos + count;
                pc = nodeNext(m_code, f.node);
                if (pc < 0) {
                    m_stack.pop();
                    continue;
                }
                break;
            }
            nested = true;
        }
    }

    const std::uint8_t* m_code;
    const unsigned char* m_subject;
    int m_length;
    int m_spanCount;
    RegExpSpan* m_spans;
    SearchLimits m_limits;
    FrameStack m_stack;
    long m_steps = 0;
    bool m_memo = false;
    std::unordered_map<long, std::vector<std::uint64_t>> m_memoRows;
    int m_end = 0;
};

} // namespace

namespace regexp {

int execute(const RegExpProgram* program, const char* subject, int spanCount, RegExpSpan* spans,
            const SearchLimits& limits)
{
    if (!program || !subject || program->code[0] != REGEXP_MAGIC)
        return REGEXP_ERR_ARGUMENT;
    std::size_t length = std::strlen(subject);
    if (length >= std::size_t(INT_MAX))
        return REGEXP_ERR_ARGUMENT; // offsets are 32-bit
    if (!spans || spanCount < 0)
        spanCount = 0;
    if (program->required && !memmem(subject, length, program->required, std::size_t(program->requiredLength)))
        return 0;

    try {
        Matcher matcher(program, subject, int(length), spanCount, spans, limits);
        if (program->anchored)
            return matcher.tryAt(0);
        if (program->startChar) {
            int result = matcher.tryAt(0);
            if (result == 1 || result == kGaveUp)
                return result;
            for (std::size_t from = 1; from < length; ++from) {
                const void* at = std::memchr(subject + from, program->startChar, length - from);
                if (!at)
                    break;
                from = std::size_t(static_cast<const char*>(at) - subject);
                result = matcher.tryAt(int(from));
                if (result == 1 || result == kGaveUp)
                    return result;
            }
            return 0;
        }
        for (int offset = 0; offset <= int(length); ++offset) {
            int result = matcher.tryAt(offset);
            if (result != 0)
                return result;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return REGEXP_ERR_MEMORY;
    }
}

} // namespace regexp

// Plain patterns on spot lines stay far below this; only a subject that sends the walk
// round many times over pays for the memo.
constexpr long kMemoAfterSteps = 4096;

int REGEXP_execute(const RegExpProgram* program, const char* subject, int spanCount, RegExpSpan* spans)
{
    return execute(program, subject, spanCount, spans, {kMemoAfterSteps, 0});
}
