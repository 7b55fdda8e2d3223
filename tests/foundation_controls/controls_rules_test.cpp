// The rules behind the dialog controls, as plain functions: what a callsign, frequency or
// split field takes from a typed key and from a paste, the decimal spin's step, the path
// shortening, and the keyboard layouts read from the X display's names.
#include "foundation/compact_path.h"
#include "foundation/edit_filters.h"
#include "platform/keyboard_layouts.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char* text;
    int selStart, selEnd;
    char typed;
    char expected; // 0: refused
};

void expectKeys(char (*filter)(const tagEDIT_FIELD&, char), std::initializer_list<KeyCase> cases)
{
    for (const KeyCase& c : cases) {
        const tagEDIT_FIELD field{c.text, c.selStart, c.selEnd};
        EXPECT_EQ(filter(field, c.typed), c.expected)
            << "\"" << c.text << "\" [" << c.selStart << "," << c.selEnd << ") '" << c.typed << "'";
    }
}

} // namespace

TEST(EditFilters, CallsignKeys)
{
    expectKeys(EDIT_callsignKey, {
        {"", 0, 0, 'f', 'F'},          // lower case goes in upper case
        {"F5", 2, 2, '9', '9'},
        {"F5", 2, 2, ' ', 0},          // blanks, hyphens and the rest are refused
        {"F5", 2, 2, '-', 0},
        {"F5", 2, 2, '\xE9', 0},
        {"F5", 2, 2, '\b', '\b'},      // control characters pass
        {"F5", 2, 2, 22, 22},
        {"F/F5XYZ", 7, 7, '/', '/'},   // a second slash
        {"F/F5XYZ/", 8, 8, '/', 0},    // a third is refused
        {"F/F5XYZ/P", 0, 2, '/', '/'}, // unless the selection replaces one
        {"F/F5XYZ/P", 2, 4, '/', 0},   // a selection without one does not help
    });
}

TEST(EditFilters, FrequencyKeys)
{
    expectKeys(EDIT_frequencyKey, {
        {"", 0, 0, '7', '7'},
        {"", 0, 0, ',', '.'},          // a comma is a point
        {"14025", 5, 5, ',', '.'},
        {"14025", 5, 5, 'k', 0},
        {"14025.", 6, 6, '5', '5'},    // the one decimal digit
        {"14025.5", 7, 7, '1', 0},     // no second one
        {"14025.5", 6, 6, '1', 0},     // nor before it, behind the point
        {"14025.5", 6, 7, '1', '1'},   // but it can replace the selected digit
        {"14025.5", 2, 2, '1', '1'},   // digits before the point are free
        {"14025.5", 5, 5, '.', 0},     // a second point, caret before the first
        {"14025.5", 4, 7, '.', '.'},   // replacing the point
        {"14025.5", 0, 2, '.', 0},     // the point would survive the selection
    });
    expectKeys(EDIT_frequencyAndOffsetKey, {
        {"", 0, 0, '-', '-'},
        {"5", 0, 0, '+', '+'},         // at the start
        {"5", 1, 1, '+', 0},           // nowhere else
        {"-5", 0, 0, '+', 0},          // a second sign
        {"-5", 0, 1, '+', '+'},        // replacing the first from the start
        {"-5.5", 1, 2, '+', 0},        // a selection not at the start
        {"-5.5", 4, 4, '1', 0},        // the rest as a frequency
        {"-5", 2, 2, ',', '.'},
    });
}

TEST(EditFilters, Pastes)
{
    struct Case {
        bool frequency;
        const char* text;
        int selStart, selEnd;
        const char* clipboard;
        const char* expected; // null: the field stays as it is
        int caret;
    };
    const Case cases[] = {
        {false, "", 0, 0, "F5XYZ", "F5XYZ", 5},
        {false, "", 0, 0, "f5xyz", nullptr, 0},           // not upper-cased: unusable
        {false, "", 0, 0, "F5XYZ\r\n", nullptr, 0},       // a line end makes it unusable
        {false, "", 0, 0, "F5XYZ ", nullptr, 0},
        {false, "K1ABC", 1, 2, "2", "K2ABC", 2},          // replaces the selection
        {false, "F5XYZ/P", 0, 0, "DL/", "DL/F5XYZ/P", 3},
        {false, "DL/F5XYZ/P", 0, 0, "EA/", nullptr, 0},   // a third slash
        {false, "", 0, 0, "A/B/C/D", nullptr, 0},
        {true, "", 0, 0, "14025.123", "14025.1", 7},      // one decimal, caret at the end
        {true, "140", 3, 3, "25.55", "14025.5", 7},
        {true, "14.5", 0, 0, "7", "714.5", 1},
        {true, "14025.5", 7, 7, "1.5", nullptr, 0},       // the point there would stay
        {true, "14025.5", 5, 7, ".7", "14025.7", 7},      // unless it is selected
        {true, "", 0, 0, "14,025", nullptr, 0},
        {true, "", 0, 0, "-5", nullptr, 0},
        {true, "", 0, 0, "1.2.3", nullptr, 0},
        {true, "", 0, 0, "", nullptr, 0},
        {true, "14", 9, 9, "0", "140", 3},                // a stale caret stays in the text
    };
    for (const Case& c : cases) {
        const tagEDIT_FIELD field{c.text, c.selStart, c.selEnd};
        const auto out = c.frequency ? EDIT_pasteFrequency(field, c.clipboard) : EDIT_pasteCallsign(field, c.clipboard);
        SCOPED_TRACE(std::string(c.text) + " <- " + c.clipboard);
        if (!c.expected) {
            EXPECT_FALSE(out.has_value());
            continue;
        }
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(out->text, c.expected);
        EXPECT_EQ(out->caret, c.caret);
    }
}

TEST(EditFilters, SpinStepsClampAtBothEnds)
{
    EXPECT_EQ(EDIT_formatSpinValue("%.1f", EDIT_spinStep("99.5", -1, 1.0, 0.0, 100.0)), "100.0");
    EXPECT_EQ(EDIT_formatSpinValue("%.1f", EDIT_spinStep("0.3", 1, 1.0, 0.0, 100.0)), "0.0");
    EXPECT_EQ(EDIT_formatSpinValue("%.1f", EDIT_spinStep("  5", 0, 0.5, 0.0, 100.0)), "5.5"); // delta 0 adds
    EXPECT_EQ(EDIT_formatSpinValue("%.2f", EDIT_spinStep("7.25", 1, 0.25, 0.0, 100.0)), "7.00");
    EXPECT_EQ(EDIT_formatSpinValue("%.1f", EDIT_spinStep("abc", -1, 1.0, 0.0, 100.0)), "1.0"); // no number: 0
    EXPECT_EQ(EDIT_formatSpinValue("%.1f", EDIT_spinStep("-50", 1, 1.0, -10.0, 10.0)), "-10.0");
}

TEST(CompactPath, KeepsRootAndNameAndCutsTheMiddle)
{
    // One unit per character keeps the widths readable.
    const TextWidthFn chars = [](const std::string& t) { return int(t.size()); };
    const std::string path = "/home/op/logs/2026/cqww.qx4"; // 27 characters
    struct Case {
        int width;
        const char* expected;
    };
    for (const Case& c : {Case{27, "/home/op/logs/2026/cqww.qx4"}, Case{26, "/home/op/logs/.../cqww.qx4"},
                          Case{21, "/home/op/.../cqww.qx4"}, Case{20, "/home/.../cqww.qx4"},
                          Case{13, "/.../cqww.qx4"}, Case{12, "/.../cqww..."}, Case{9, "/.../c..."},
                          Case{8, "..."}}) {
        const std::string shown = TOOLS_compactPath(path, c.width, chars);
        EXPECT_EQ(shown, c.expected) << c.width;
        if (c.width >= 3) {
            EXPECT_LE(chars(shown), c.width) << c.width;
        }
    }
    EXPECT_EQ(TOOLS_compactPath("averyverylongname.qx4", 10, chars), "averyve...");
    EXPECT_EQ(TOOLS_compactPath("logs/2026/cqww.qx4", 15, chars), ".../cqww.qx4");
}

TEST(KeyboardLayouts, NamesFromTheDisplay)
{
    using platform::xkbLayoutsFromRulesNames;
    using platform::xkbLayoutsFromSymbols;
    const std::string rules("evdev\0pc105\0us,de(nodeadkeys),fr\0,,\0grp:alt_shift_toggle", 56);
    EXPECT_EQ(xkbLayoutsFromRulesNames(rules), (std::vector<std::string>{"us", "de", "fr"}));
    EXPECT_EQ(xkbLayoutsFromRulesNames(std::string("evdev\0pc105\0gb\0\0", 16)), (std::vector<std::string>{"gb"}));
    EXPECT_TRUE(xkbLayoutsFromRulesNames(std::string("evdev\0pc105", 11)).empty());
    // XKB has four groups; more layouts are not there.
    EXPECT_EQ(xkbLayoutsFromRulesNames(std::string("evdev\0pc105\0us,de,fr,it,es\0", 27)).size(), 4u);

    EXPECT_EQ(xkbLayoutsFromSymbols("pc+us+de:2+fr:3+inet(evdev)+group(alt_shift_toggle)"),
              (std::vector<std::string>{"us", "de", "fr"}));
    EXPECT_EQ(xkbLayoutsFromSymbols("pc+us(intl)+ru:2+inet(evdev)"), (std::vector<std::string>{"us", "ru"}));
    EXPECT_EQ(xkbLayoutsFromSymbols("pc105+gb+inet(evdev)"), (std::vector<std::string>{"gb"}));
    EXPECT_TRUE(xkbLayoutsFromSymbols("pc+inet(evdev)").empty());

    const platform::KeyboardLayout de = platform::keyboardLayoutFromName("de");
    EXPECT_EQ(de.abbreviation, "DEU");
    EXPECT_EQ(de.languageName, "German (Germany)");
    EXPECT_EQ(platform::keyboardLayoutFromName("us").abbreviation, "ENU");
    EXPECT_EQ(platform::keyboardLayoutFromName("fr").abbreviation, "FRA");
    const platform::KeyboardLayout own = platform::keyboardLayoutFromName("epo");
    EXPECT_EQ(own.abbreviation, "EPO");
    EXPECT_EQ(own.languageName, "epo");
}
