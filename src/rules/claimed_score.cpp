/*
 * Walks the summary rows until one is refused, discards their cells and returns what
 * POINTS_getExtra() then gives.
 */
#include "rules/claimed_score.h"

#include "rules/points_tally.h"
#include "rules/rules_access.h"
#include "rules/rules.h"

int RULES_computeScore()
{
    tagSUMMARY_CELL cell;
    for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row)
        for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column) {
        }
    return POINTS_getExtra();
}
