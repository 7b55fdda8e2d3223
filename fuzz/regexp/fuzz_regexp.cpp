// Any bytes as pattern and subject (split at the first zero byte): compiling gives a
// program or a syntax code, searching a result with spans inside the subject, and the
// search gives the same answer with its failure memo on from the first step as with it
// off (where it finishes without it).
#include "foundation/regexp/reg_exp.h"
#include "foundation/regexp/reg_exp_nodes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool spansSane(int result, const std::vector<RegExpSpan>& spans, int length)
{
    if (result != 1)
        return true;
    for (const RegExpSpan& s : spans) {
        bool unset = s.start == -1 && s.end == -1;
        bool inside = s.start >= 0 && s.start <= s.end && s.end <= length;
        if (!unset && !inside)
            return false;
    }
    return spans.empty() || spans[0].start >= 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* split = static_cast<const char*>(std::memchr(bytes, 0, size));
    std::string pattern(bytes, split ? std::size_t(split - bytes) : size);
    std::string subject = split ? std::string(split + 1, size - std::size_t(split + 1 - bytes)) : std::string();
    subject = subject.c_str(); // the subject ends at its first zero byte

    RegExpProgram* program = nullptr;
    int code = REGEXP_compile(&program, pattern.c_str());
    check(code == REGEXP_OK || code == REGEXP_ERR_TOO_BIG || code == REGEXP_ERR_INTERNAL ||
          (code <= REGEXP_ERR_PARENTHESES && code >= REGEXP_ERR_ESCAPE));
    if (code != REGEXP_OK) {
        check(program == nullptr);
        try {
            CRegExp re(pattern);
            check(false);
        } catch (const CRegExpException& e) {
            check(e.GetCode() == code);
        }
        return 0;
    }

    int groups = REGEXP_getGroupCount(program);
    check(groups >= 1);
    int length = int(subject.size());
    std::vector<RegExpSpan> spans(static_cast<std::size_t>(groups));
    int result = REGEXP_execute(program, subject.c_str(), groups, spans.data());
    check(result == 0 || result == 1);
    check(spansSane(result, spans, length));

    // Fewer spans, or none, change nothing but what is written.
    RegExpSpan first{};
    check(REGEXP_execute(program, subject.c_str(), 1, &first) == result);
    if (result == 1)
        check(first.start == spans[0].start && first.end == spans[0].end);
    check(REGEXP_execute(program, subject.c_str(), 0, nullptr) == result);

    // Word tests can make loop passes that read nothing; there the cut-off of such passes
    // and the memo may settle differently, so only patterns without them are compared.
    if (pattern.find("\\<") == std::string::npos && pattern.find("\\>") == std::string::npos) {
        std::vector<RegExpSpan> plain(spans.size()), memo(spans.size());
        int withoutMemo = regexp::execute(program, subject.c_str(), groups, plain.data(), {1L << 40, 200000});
        int withMemo = regexp::execute(program, subject.c_str(), groups, memo.data(), {0, 0});
        check(withMemo == result);
        if (withoutMemo != regexp::kGaveUp) {
            check(withoutMemo == result);
            for (std::size_t i = 0; result == 1 && i < spans.size(); ++i)
                check(plain[i].start == memo[i].start && plain[i].end == memo[i].end);
        }
    }

    CRegExp re(pattern);
    check(re.Match(subject) == (result == 1));
    if (result == 1)
        check(re.GetGroup(0) == subject.substr(std::size_t(spans[0].start), std::size_t(spans[0].end - spans[0].start)));
    std::free(program);
    return 0;
}
