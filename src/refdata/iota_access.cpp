/*
 * Judges a reference by length, continent code and number, and formats it only after that same
 * test; the own reference and the names are fixed empty answers.
 */
#include "refdata/iota_access.h"

#include <cstdlib>
#include <cstring>

namespace {
const char* const kContinents[] = {"AF", "AS", "EU", "NA", "SA", "OC", "AN"};
}

int IOTA_isValidSyntax(const char* text)
{
    if (text == nullptr)
        return 0;
    const size_t length = std::strlen(text);
    if (length < 3 || length > 6)
        return 0;
    bool continent = false;
    for (const char* c : kContinents)
        continent = continent || std::strncmp(text, c, 2) == 0;
    if (continent == false)
        return 0;
    if (length == 6)
        return text[2] == '-' && std::atoi(text + 3) > 0;
    // A dash in a text this short makes the number negative: for EU-05, atoi reads -05 and the
    // reference is refused.
    return length <= 5 && std::atoi(text + 2) > 0;
}

const char* IOTA_formatReference(const char* reference, char* out)
{
    if (IOTA_isValidSyntax(reference) == 0) {
        std::strcpy(out, "------");
    } else if (reference[2] == '-') {
        std::strcpy(out, reference);
    } else {
        out[0] = reference[0];
        out[1] = reference[1];
        out[2] = '-';
        // strncpy fills up with NULs, so EU5 becomes EU-5. The caller's buffer needs 7 bytes.
        std::strncpy(out + 3, reference + 2, 3);
        out[6] = '\0';
    }
    return out;
}

const char* IOTA_getOwnReference() { return ""; }

int IOTA_getName(const char* reference, char* out, int size)
{
    if (out && size > 0)
        out[0] = '\0';
    return 0;
}
