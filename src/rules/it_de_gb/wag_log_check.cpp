#include "rules/it_de_gb/wag_log_check.h"

namespace {

WagLcrSection wagSection(const char* start)
{
    return {{start, 0, {}},
            {R"x(^\b+([0-9]+)z:\b+(\d+)\b+(C|S)\b+#\d+\b+(\i+)\b+([A-Z])\b+([A-Z0-9-]+)\b+(.*)\b*$)x", 2,
             {{1, 10}, {2, 4}, {3, 5}, {4, 11}, {5, 0}, {6, 14}, {7, 30}}},
            {"Lost:", 2, {}}};
}

} // namespace

// The WAG adjudication report: wrong calls and unverifiable QSOs, one QSO a line.
const WagLcrTemplate& WAG_logCheck()
{
    static const WagLcrTemplate t {{{2, 10}, {3, 4}, {4, 5}, {5, 11}, {6, 14}, {7, 18}, {8, 25}},
                                   {wagSection("^3a.*Wrong callsign"), wagSection("^3b.*Unverifyable QSOs")}};
    return t;
}
