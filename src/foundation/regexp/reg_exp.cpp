// CRegExp over the C-style module.
#include "foundation/regexp/reg_exp.h"

#include "foundation/fixed_field.h"

#include <algorithm>
#include <cstring>

CRegExpException::CRegExpException(int code) : m_nCode(code)
{
    std::string text = REGEXP_getErrorText(code);
    // The text is held inside the exception, so what() can return a pointer into it without
    // allocating.
    TOOLS_copyField(m_text, text.c_str());
}

CRegExp::CRegExp(const std::string& pattern)
{
    RegExpProgram* program = nullptr;
    ThrowIfError(REGEXP_compile(&program, pattern.c_str()));
    // Ownership is taken before the next check can throw, so a failure there still frees the
    // block.
    m_program.reset(program);
    int groups = REGEXP_getGroupCount(program);
    ThrowIfError(groups);
    // One span per group plus the whole match: "(a)(b)" gives three.
    m_spans.assign(std::size_t(groups), RegExpSpan{-1, -1});
}

CRegExp::~CRegExp() = default;

bool CRegExp::Match(const std::string& subject)
{
    m_subject = subject;
    // The matcher can return before it touches the spans, for instance when a required literal is
    // missing; without this reset the spans of the previous match would show.
    ResetGroups();
    int result = REGEXP_execute(m_program.get(), m_subject.c_str(), int(m_spans.size()), m_spans.data());
    ThrowIfError(result);
    return result > 0;
}

std::string CRegExp::GetGroup(int index) const
{
    if (index < 0 || std::size_t(index) >= m_spans.size())
        return {};
    const RegExpSpan& span = m_spans[std::size_t(index)];
    if (span.start == -1 || span.end == -1)
        return {};
    return GetSubstring(span.start, span.end - span.start);
}

std::string CRegExp::GetSubstring(int start, int count) const
{
    if (start < 0)
        start = 0;
    if (count < 0)
        count = 0;
    std::size_t length = m_subject.size();
    if (std::size_t(start) >= length)
        return {};
    // The count is cut to what is left: "abc" with start 1 and count 9 gives "bc".
    return m_subject.substr(std::size_t(start), std::min(std::size_t(count), length - std::size_t(start)));
}

int CRegExp::GetGroupStart(int index) const
{
    if (index < 0 || std::size_t(index) >= m_spans.size())
        return -1;
    return m_spans[std::size_t(index)].start;
}

void CRegExp::ResetGroups()
{
    for (RegExpSpan& span : m_spans)
        span = {-1, -1};
}

void CRegExp::ThrowIfError(int code)
{
    // Zero and positive values are results (no match, match, group count) and pass.
    if (code < 0)
        throw CRegExpException(code);
}
