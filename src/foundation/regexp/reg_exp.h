// CRegExp: one compiled pattern of the program's regular-expression dialect with the
// subject and group spans of its last match. Failures arrive as CRegExpException carrying
// the module's negative code. The C-style layer underneath is in reg_exp_program.h.
#pragma once
#include "foundation/regexp/reg_exp_program.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

class CRegExpException : public std::exception {
public:
    explicit CRegExpException(int code);
    int GetCode() const { return m_nCode; }
    const char* what() const noexcept override { return m_text; }

private:
    int m_nCode;
    char m_text[48];
};

class CRegExp {
public:
    // Throws CRegExpException when the pattern does not compile.
    explicit CRegExp(const std::string& pattern);
    ~CRegExp();
    CRegExp(const CRegExp&) = delete;
    CRegExp& operator=(const CRegExp&) = delete;

    // Searches the subject (kept for the group texts); true when it matches.
    bool Match(const std::string& subject);
    // The text of group 'index' of the last match; empty when it took no part.
    std::string GetGroup(int index) const;
    // Part of the last subject, clamped to it; a negative start or count counts as 0.
    std::string GetSubstring(int start, int count) const;
    // The start offset of group 'index', -1 when it took no part or there is no such group.
    int GetGroupStart(int index) const;
    // 1 + the number of groups of the pattern (group 0 is the whole match).
    int GetGroupCount() const { return REGEXP_getGroupCount(m_program.get()); }
    void ResetGroups();
    static void ThrowIfError(int code);

private:
    struct ProgramFree {
        void operator()(RegExpProgram* program) const { std::free(program); }
    };
    std::unique_ptr<RegExpProgram, ProgramFree> m_program;
    std::string m_subject;
    std::vector<RegExpSpan> m_spans;
};
