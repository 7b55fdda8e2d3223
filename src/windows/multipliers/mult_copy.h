// "Copy as text" of the multipliers window, toolkit-free: the contest's multiplier table
// as a fixed-width text and as SYLK records, with the QSOs of each multiplier per band (or
// band and mode), row and column totals, the hide settings and the program's footer.
#pragma once
#include "windows/multipliers/mult_engine.h"

#include <string>

namespace mult {

struct Copy {
    std::string text;
    std::string sylk;
};

// The SYLK records of a table: a cursor (1-based row and column) and the record writers.
class CSylk {
public:
    CSylk() : m_out("ID;Quoxtera\r\n") {}
    void TextCell(int row, int col, const std::string& text);
    void NumberCell(int row, int col, int value);
    void Header(int row, int col, const std::string& text)
    {
        TextCell(row, col, text);
        m_out += "F;FG0C\r\n";
    }
    void Raw(const std::string& records) { m_out += records; }
    std::string Finish() { return m_out + "E\r\n"; }

private:
    std::string m_out;
};

// The text of the current contest's tables under title; false (nothing built) for locator
// contests.
bool MULT_buildCopy(const std::string& title, const Display& display, bool callArea, Copy& out);
// "Powered by Quoxtera <version> <web address>", the last line of every copied table.
std::string MULT_footerLine();

} // namespace mult
