/*
 * Loads callsign patterns with their error or warning messages and marks logged contacts that
 * match one. Each message line in the file applies to the pattern line after it; the pattern is
 * converted to one expression for the callsign and an optional one for band and mode. Checks walk
 * the rules in file order and return the first match, whose kind is stored in the contact and
 * whose message is fetched by kind and index. All of them share g_patterns, which CALLSIGN_free()
 * empties.
 */
#include "refdata/callsign_patterns.h"

#include "foundation/settings_store.h"
#include "foundation/text_utils.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "platform/message_box.h"
#include "refdata/data_file_path.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kLineBuffer = 1024; // lines of up to 1,023 characters
constexpr size_t kExpressionLength = 63;
constexpr char kErrorMark[] = "Error - ";
constexpr char kWarningMark[] = "Warning - ";

// A rule's nMessage is an index into errors or warnings, chosen by its nKind, so the three lists
// must be cleared together.
struct PatternState {
    std::vector<std::unique_ptr<tagCALLSIGN_RULE>> rules;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    int loaded = 0;
};
PatternState g_patterns;

// Asks whether to go on after a bad line; false (after freeing everything) on No.
bool ignoreAndContinue(const char* format, const std::string& text, int lineNumber)
{
    char message[1200];
    std::snprintf(message, sizeof message, format, text.c_str(), lineNumber);
    if (platform::messageBox(message, "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR) == platform::IDYES)
        return true;
    CALLSIGN_free();
    return false;
}

// Turns the exception for a bad expression into null, so the loader can ask the user whether to go
// on.
std::unique_ptr<CRegExp> compile(const std::string& expression)
{
    try {
        return std::make_unique<CRegExp>(expression);
    } catch (const CRegExpException&) {
        return nullptr;
    }
}

} // namespace

// Converts one pattern line, splitting it at '='. A, D and N stay literal unless a modifier
// precedes them: ':' gives the class once, while '+', '*' and '-' append '+', '*' and '?'. For
// example ":A+D=1C" gives "^\a\d+$" for the callsign and "1C" for the class.
bool CALLSIGN_convertPattern(const std::string& line, std::string& callsignExpression, std::string& classExpression)
{
    std::string expressions[2] = {"^", ""};
    int current = 0;
    bool inBrackets = false;
    char modifier = 0;
    for (char c : line) {
        std::string& out = expressions[current];
        if (inBrackets) {
            // Inside brackets '!' negates the set, so "[!A]" becomes "[^A]"; outside them it
            // rejects the line.
            if (c == '!') {
                out += '^';
            } else if (c == '=') {
                out += '$';
                modifier = 0;
                current = 1;
                inBrackets = false;
            } else {
                out += c;
                if (c == ']')
                    inBrackets = false;
            }
            continue;
        }
        switch (c) {
        case ':':
        case '+':
        case '*':
        case '-':
            modifier = c;
            break;
        case 'A':
        case 'D':
        case 'N':
            if (!modifier) {
                out += c;
                break;
            }
            out += c == 'A' ? "\\a" : c == 'D' ? "\\d" : "\\m";
            if (modifier == '+')
                out += '+';
            else if (modifier == '*')
                out += '*';
            else if (modifier == '-')
                out += '?';
            modifier = 0;
            break;
        case '[':
            out += '[';
            inBrackets = true;
            modifier = 0;
            break;
        case '!':
            return false;
        case '=':
            out += '$';
            modifier = 0;
            current = 1;
            break;
        default:
            out += c;
            break;
        }
    }
    // The limit counts the added '^' and '$' too. The caller's strings are written only on
    // success.
    if (expressions[0].size() > kExpressionLength || expressions[1].size() > kExpressionLength)
        return false;
    callsignExpression = expressions[0];
    classExpression = expressions[1];
    return true;
}

// Builds the text that class expressions are matched against: a band digit, then a mode letter.
// Band 5 with mode 0 gives "4C"; a band without a digit leaves the letter alone, so band 4 with
// mode 1 gives "S".
std::string CALLSIGN_getClassText(int band, int mode)
{
    std::string text;
    switch (band) {
    case 1: text += '1'; break; // 160 m
    case 2: text += '2'; break; // 80 m
    case 3: text += '3'; break; // 40 m
    case 5: text += '4'; break; // 20 m
    case 7: text += '5'; break; // 15 m
    case 9: text += '6'; break; // 10 m
    default: break;
    }
    text += mode == 0 ? 'C' : mode == 1 ? 'S' : 'O';
    return text;
}

// Adds to the rules and messages already held, so a reload needs CALLSIGN_free() first. Returns 0
// when the file cannot be opened or the user stops at a bad line.
int CALLSIGN_load()
{
    const std::string path = REFDATA_findFile(QxSettings().GetExtraPath(), "CALLSIGN.PAT");
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    int lineNumber = 0;
    int openKind = 0;
    int openMessage = 0;
    char buffer[kLineBuffer];
    while (std::fgets(buffer, sizeof buffer, file)) {
        ++lineNumber;
        buffer[std::strcspn(buffer, "\r\n")] = 0;
        const std::string line = buffer;
        if (line.empty() || line[0] == '#' || line[0] == '!')
            continue;
        if (line.find(kErrorMark) != std::string::npos || line.find(kWarningMark) != std::string::npos) {
            const bool error = line.find(kErrorMark) != std::string::npos;
            const size_t skip = error ? sizeof kErrorMark - 1 : sizeof kWarningMark - 1;
            const std::string message = line.size() > skip ? line.substr(skip) : std::string();
            auto& list = error ? g_patterns.errors : g_patterns.warnings;
            // A message line replaces one still waiting for its pattern, and an empty message
            // leaves none waiting.
            openKind = 0;
            if (!message.empty()) {
                list.push_back(message);
                openKind = error ? CALLSIGN_RULE_ERROR : CALLSIGN_RULE_WARNING;
                openMessage = int(list.size()) - 1;
            }
            continue;
        }
        // Taken before the conversion, so a bad pattern line uses up its message as well.
        const int kind = openKind;
        openKind = 0; // a rule applies to the next pattern line only
        std::string callsignExpression, classExpression;
        if (!CALLSIGN_convertPattern(line, callsignExpression, classExpression)) {
            if (!ignoreAndContinue("Pattern conversion error (%s [Line %d]).\nDo you want to ignore and continue?", line,
                                   lineNumber)) {
                std::fclose(file);
                return 0;
            }
            continue;
        }
        // Tested after the conversion, so syntax errors are reported even for a pattern that has
        // no message and makes no rule.
        if (!kind)
            continue;
        auto rule = std::make_unique<tagCALLSIGN_RULE>();
        rule->callsign = compile(callsignExpression);
        if (!rule->callsign) {
            if (!ignoreAndContinue("Callsign pattern compilation error (%s [Line %d]).\nDo you want to ignore and continue?",
                                   callsignExpression, lineNumber)) {
                std::fclose(file);
                return 0;
            }
            continue;
        }
        // Without a class part bandClass stays null, and the rule holds on every band and mode.
        if (!classExpression.empty()) {
            rule->bandClass = compile(classExpression);
            if (!rule->bandClass) {
                if (!ignoreAndContinue("Band pattern compilation error (%s [Line %d]).\nDo you want to ignore and continue?",
                                       classExpression, lineNumber)) {
                    std::fclose(file);
                    return 0;
                }
                continue;
            }
        }
        rule->nKind = kind;
        rule->nMessage = openMessage;
        g_patterns.rules.push_back(std::move(rule));
    }
    std::fclose(file);
    // Set only once the whole file is read; until then the checks find no rules.
    g_patterns.loaded = 1;
    return 1;
}

void CALLSIGN_free()
{
    g_patterns.rules.clear();
    g_patterns.errors.clear();
    g_patterns.warnings.clear();
    g_patterns.loaded = 0;
}

const void* CALLSIGN_getPatterns() { return g_patterns.loaded ? &g_patterns.rules : nullptr; }

// The returned rule belongs to g_patterns and is valid until CALLSIGN_free(). Null means no match,
// no patterns or no usable callsign.
const tagCALLSIGN_RULE* CALLSIGN_checkQso(const tagQSO_v4* qso)
{
    if (!g_patterns.loaded || !qso || !qso->szLoggedCall[0])
        return nullptr;
    // The extra zero byte ends the string even when the callsign fills its whole field.
    char logged[sizeof qso->szLoggedCall + 1] = {};
    std::memcpy(logged, qso->szLoggedCall, sizeof qso->szLoggedCall);
    char base[sizeof logged];
    TOOLS_removeCallsignSuffix(base, logged);
    std::string text = base;
    const size_t slash = text.find('/');
    if (slash != std::string::npos) {
        const std::string left = text.substr(0, slash);
        const std::string right = text.substr(slash + 1);
        // Keeps the longer side of the first slash, and the left one on a tie: "AB/CD1EF" gives
        // "CD1EF". If the kept part still holds a slash, the contact is not checked.
        text = right.size() > left.size() ? right : left;
    }
    if (text.empty() || text.find('/') != std::string::npos)
        return nullptr;
    const std::string classText = CALLSIGN_getClassText(qso->nBandID, qso->nModeID);
    for (const auto& rule : g_patterns.rules) {
        if (rule->bandClass && !rule->bandClass->Match(classText))
            continue;
        if (rule->callsign->Match(text))
            return rule.get();
    }
    return nullptr;
}

// The text stays owned by the list, so the pointer must not be kept past CALLSIGN_free(). An
// unknown kind or an index out of range gives null.
const char* CALLSIGN_getRuleText(int kind, int index)
{
    const std::vector<std::string>* list = kind == CALLSIGN_RULE_WARNING ? &g_patterns.warnings
                                           : kind == CALLSIGN_RULE_ERROR ? &g_patterns.errors
                                                                         : nullptr;
    if (!list || index < 0 || size_t(index) >= list->size())
        return nullptr;
    return (*list)[size_t(index)].c_str();
}

void CALLSIGN_checkLog()
{
    const int count = LOG_getQsoCount();
    for (int i = 0; i < count; ++i) {
        if (tagQSO_v4* qso = LOG_getQso(i)) {
            const tagCALLSIGN_RULE* rule = CALLSIGN_checkQso(qso);
            // Writing 0 when nothing matches also clears a mark left by an earlier check.
            qso->byCallCheck = uint8_t(rule ? rule->nKind : 0);
        }
    }
}

const tagCALLSIGN_RULE* CALLSIGN_checkEntryQso(tagQSO_v4* qso)
{
    // With checking off the contact keeps its earlier mark; CALLSIGN_checkLog() does not look at
    // this mode.
    if (!qso || LOG_getCheckCallMode() == 0)
        return nullptr;
    const tagCALLSIGN_RULE* rule = CALLSIGN_checkQso(qso);
    qso->byCallCheck = uint8_t(rule ? rule->nKind : 0);
    return rule;
}
