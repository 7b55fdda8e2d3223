/*
 * Empties the caller's text and reports failure on each call.
 */
#include "windows/summary_text_access.h"

bool SUMMARY_buildText(std::string& text)
{
    text.clear();
    return false;
}
