/*
 * Turns the rows of contest_list.h into a constant table and answers questions about a contest by
 * finding its row. Compile-time checks keep the ids and Editest kinds unique and make sure each
 * explanation named by a row exists. Rows copied at run time sit in a second table whose row
 * numbers follow the first, so kindAt and RULES_findDxpeditionKind cover both. Most lookups go
 * from an id through kindOf to a row and fall back to a neutral value when there is none. The
 * tables take no lock, so copying a row must not overlap with lookups on another thread.
 */
#include "rules/contest_kinds.h"
#include "rules/contest_names.h"

#include "foundation/fixed_field.h"
#include "foundation/string_table.h"
#include "rules/contest_ids.h"
#include "rules/rules_tables.h"

#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The user-language name: a string id a language table translates, and the English text.
struct KindText {
    constexpr KindText(const char* english) : english(english) {}
    constexpr KindText(unsigned stringId, const char* english) : stringId(stringId), english(english) {}
    unsigned stringId = 0; // 0: the English text in every language
    const char* english;
};

// The Cabrillo CONTEST name: one for every mode, or one for a CW log and one for a log in any
// other mode.
struct LogNames {
    // A single name serves CW and the other modes alike.
    constexpr LogNames(const char* all) : cw(all), other(all) {}
    constexpr LogNames(const char* cw, const char* other) : cw(cw), other(other) {}
    const char* cw;
    const char* other;
};

// A null name means the contest has none in ADIF for that mode; the settings form reads a missing
// digital name beside a CW or phone one as not held in digital modes.
struct AdifNames {
    const char* cw = nullptr;
    const char* phone = nullptr;
    const char* digital = nullptr;
};

struct Kind {
    int key;
    KindText text;           // column -1
    const char* name;    // column 0
    LogNames log;        // column 1 (its CW name)
    const char* options; // column 4
    unsigned explanation;
    // Made by the preprocessor from the number as written in the list, so that number must be
    // plain decimal: the settings form reads it back in base 10.
    const char* explanationText; // column 5: the id as decimal text
    const char* line = "NONE";
    AdifNames adif {};
    tagCONTEST_LOG_FACTS facts {};
};

#define QX_TRANSLATED(stringId, english) KindText(stringId, english)
#define QX_LOG_BY_MODE(cw, other) (LogNames(cw, other))
#define QX_ADIF(cw, phone, digital) (AdifNames {cw, phone, digital})
#define QX_NO_ADIF (AdifNames {})
// Stops at the explanation text, so a heading takes the defaults for the rest: the line NONE, no
// ADIF names and default facts.
#define QX_CONTEST_HEADING(text) {QX_CONTEST_KIND_HEADING, text, text, "", "", 0, ""},
// A row's log columns are designated initialisers of the facts (.layout = layout::E).
using namespace qxf;
#define QX_LOG(...) (tagCONTEST_LOG_FACTS {__VA_ARGS__})
#define QX_CONTEST(ID, value, Class, text, name, log, options, explanation, line, adif, facts) \
    {ID, text, name, log, options, explanation, #explanation, #line, adif, facts},
// Being constexpr, the table can be walked by the static_asserts below, so a bad row stops the
// build.
constexpr Kind kKinds[] = {
#include "rules/contest_list.h"
};
#undef QX_TRANSLATED
#undef QX_LOG_BY_MODE
#undef QX_ADIF
#undef QX_NO_ADIF
#undef QX_LOG

struct Explanation {
    unsigned id;
    const char* text;
};

#define QX_CONTEST_EXPLANATION(stringId, text) {stringId, text},
constexpr Explanation kExplanations[] = {
#include "rules/contest_list.h"
};

constexpr bool idsAreUnique()
{
    // Comparing addresses keeps a row from clashing with itself. Heading rows share one key by
    // design and are exempt.
    for (const Kind& a : kKinds)
        for (const Kind& b : kKinds)
            if (&a != &b && a.key == b.key && a.key != QX_CONTEST_KIND_HEADING)
                return false;
    return true;
}
static_assert(idsAreUnique(), "two rows of contest_list.h have one contest id");

// An Editest station file names its contest by kind, and the import takes the row with that
// kind: a second row of the same kind would never be found (or, listed first, would take the
// other's files).
constexpr bool editestKindsAreUnique()
{
    for (const Kind& a : kKinds)
        for (const Kind& b : kKinds)
            if (&a != &b && a.facts.editest != qxf::editest::DEFAULT && a.facts.editest == b.facts.editest)
                return false;
    return true;
}
static_assert(editestKindsAreUnique(), "two rows of contest_list.h name one Editest contest kind");

constexpr bool isExplanation(unsigned id)
{
    for (const Explanation& e : kExplanations)
        if (e.id == id)
            return true;
    return false;
}

constexpr bool everyExplanationIsWritten()
{
    for (const Kind& k : kKinds)
        if (k.explanation != 0 && !isExplanation(k.explanation))
            return false;
    return true;
}
static_assert(everyExplanationIsWritten(), "a row of contest_list.h names an explanation the file does not write");

constexpr int kRowCount = int(std::size(kKinds));
constexpr size_t kTextBufferSize = 64;

// Rows added at run time (RULES_copyContestRow), after the list's rows: no contest of the
// program has one, and the contest settings do not list them.
std::vector<Kind>& addedRows()
{
    // Adding a row can move the others, so a pointer or reference to an added row holds only until
    // the next RULES_copyContestRow.
    static std::vector<Kind> rows;
    return rows;
}

// With 100 listed rows, row 102 is the third added one (index 2). Negative rows and rows past the
// end give null, so the -1 of a failed search can be passed straight in.
const Kind* kindAt(int row)
{
    if (row >= 0 && row < kRowCount)
        return &kKinds[row];
    const int added = row - kRowCount;
    return added >= 0 && added < int(addedRows().size()) ? &addedRows()[size_t(added)] : nullptr;
}

const Kind* kindOf(int contestId)
{
    return kindAt(RULES_findDxpeditionKind(contestId));
}

} // namespace

// Counts the listed rows alone, which keeps added rows out of a list built from it.
int RULES_getDxpeditionRowCount() { return kRowCount; }

int RULES_getDxpeditionKey(int row) { return row >= 0 && row < kRowCount ? kKinds[row].key : -1; }

// The heading key belongs to many rows and so names none. Added rows are numbered on from
// kRowCount, as kindAt expects.
int RULES_findDxpeditionKind(int key)
{
    if (key == QX_CONTEST_KIND_HEADING)
        return -1;
    for (int row = 0; row < kRowCount; ++row)
        if (kKinds[row].key == key)
            return row;
    for (size_t added = 0; added < addedRows().size(); ++added)
        if (addedRows()[added].key == key)
            return kRowCount + int(added);
    return -1;
}

int RULES_emptyExchangeSendsSerials(int contestId)
{
    const Kind* kind = kindOf(contestId);
    return kind && std::strchr(kind->options, 'S') ? 1 : 0;
}

const char* RULES_getCabrilloLineLayout(int contestId)
{
    const Kind* kind = kindOf(contestId);
    return kind ? kind->line : "NONE";
}

const char* RULES_getAdifContestName(int contestId, int modeKind)
{
    const Kind* kind = kindOf(contestId);
    if (!kind)
        return nullptr;
    // Any kind other than 0 and 1 is answered with the digital name.
    return modeKind == 0 ? kind->adif.cw : modeKind == 1 ? kind->adif.phone : kind->adif.digital;
}

const char* RULES_getCabrilloContestName(int contestId, int modeCategory)
{
    const Kind* kind = kindOf(contestId);
    if (!kind)
        return "";
    return modeCategory == QX_MODECATEGORY_CW ? kind->log.cw : kind->log.other;
}

int RULES_copyContestRow(int contestId, int ofContestId) { return RULES_copyContestRow(contestId, ofContestId, {}); }

// Returns 0 and adds nothing when the source is unknown, the new id is the heading key, or the id
// is taken already; this keeps ids unique at run time too.
int RULES_copyContestRow(int contestId, int ofContestId, const tagCONTEST_NAMES& names)
{
    const Kind* of = kindOf(ofContestId);
    if (!of || contestId == QX_CONTEST_KIND_HEADING || RULES_findDxpeditionKind(contestId) >= 0)
        return 0;
    // Copied by value, because the source may itself be an added row that moves when the new one
    // is pushed.
    Kind copy = *of;
    copy.key = contestId;
    // The rows point at their texts: a copy's own names live as long as the program.
    static std::deque<std::string> texts;
    // A deque leaves its elements in place when it grows at the end, so the pointers handed out
    // stay valid; a vector would move its strings, and short ones carry their characters with
    // them.
    const auto keep = [](const char* text) { return texts.emplace_back(text).c_str(); };
    // This form of KindText has string id 0, so the new text is not replaced by the translation of
    // the source row's title.
    if (names.text)
        copy.text = KindText(keep(names.text));
    if (names.name)
        copy.name = keep(names.name);
    if (names.log)
        copy.log.cw = keep(names.log);
    // A log name given alone serves all modes. If only the other modes' name is given, CW keeps
    // the source row's name.
    if (names.logOtherModes || names.log)
        copy.log.other = keep(names.logOtherModes ? names.logOtherModes : names.log);
    addedRows().push_back(copy);
    return 1;
}

int RULES_getOwnModeCategory(int contestId)
{
    return RULES_getLogFacts(contestId).modes == qxf::modes::RTTY ? QX_MODECATEGORY_RTTY : -1;
}

// An unknown id gets default facts, so callers can read a field without testing for null.
const tagCONTEST_LOG_FACTS& RULES_getLogFacts(int contestId)
{
    static const tagCONTEST_LOG_FACTS kNone {};
    const Kind* kind = kindOf(contestId);
    return kind ? kind->facts : kNone;
}

const char* RULES_getDxpeditionText(int row, int column)
{
    // One buffer serves all calls for column -1, and the next such call overwrites it; copy the
    // text if it must last, as RULES_getContestTitle does. The other columns point at texts of the
    // row.
    static char buffer[kTextBufferSize];
    const Kind* kind = kindAt(row);
    if (!kind || column < -1 || column > 5)
        return nullptr;
    const Kind& k = *kind;
    switch (column) {
    case -1: {
        std::string text;
        // The English text is used when the row has no string id or the load fails.
        if (k.text.stringId == 0 || !APP_loadString(k.text.stringId, text))
            text = k.text.english;
        TOOLS_copyField(buffer, text.c_str());
        return buffer;
    }
    case 0: return k.name;
    case 1: return k.log.cw;
    case 4: return k.options;
    case 5: return k.explanation ? k.explanationText : "";
    default: return "";
    }
}

// Unlike the row count, this includes added contests, after the listed ones, and leaves out the
// headings.
std::vector<int> RULES_getEveryContestId()
{
    std::vector<int> ids;
    for (const Kind& k : kKinds)
        if (k.key != QX_CONTEST_KIND_HEADING)
            ids.push_back(k.key);
    for (const Kind& k : addedRows())
        ids.push_back(k.key);
    return ids;
}

std::string RULES_getContestTitle(int contestId)
{
    const int row = RULES_findDxpeditionKind(contestId);
    const char* text = row >= 0 ? RULES_getDxpeditionText(row, -1) : nullptr;
    return text ? text : "";
}

std::string RULES_getContestShortName(int contestId)
{
    const Kind* kind = kindOf(contestId);
    return kind ? kind->name : "";
}

// Null, not an empty text, marks id 0 or an id the list does not explain.
const char* RULES_getExplanationText(unsigned stringId)
{
    if (stringId == 0)
        return nullptr;
    for (const Explanation& e : kExplanations)
        if (e.id == stringId)
            return e.text;
    return nullptr;
}
