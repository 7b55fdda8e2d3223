/*
 * Looks up the program's built-in English texts by id, in a small constant table. The search runs
 * from the top and stops at the first entry with the id.
 */
#include "app/string_table_access.h"

namespace {
struct StringEntry {
    unsigned id;
    const char* text;
};

// The order of the ids does not matter to the search, but an id must stay unique: a second entry
// with the same one would never be reached. Texts with %s are formats for the caller to fill in.
const StringEntry kStrings[] = {
    {57614, "4.60.0"},
    {57855, "Help file not found.\n\nCheck that the %s directory does exist and that your browser is properly configured."},
    {57857, "Cannot access to the online reference manual.\n\nEnsure your are connected to Internet and verify that your browser is properly configured."},
    {58553, "Network received bad checksum"},
    {58618, "Unable to find a default browser or the documentation files."},
    {58619, "Unable to open the distant URL.\n\nEnsure you are connected to Internet and verify that your browser is properly configured."},
    {58647, "\"%s\" does not appear to be a valid Quoxtera Binary file\nand cannot be loaded."},
};
} // namespace

bool APP_loadString(unsigned id, std::string& out)
{
    for (const StringEntry& entry : kStrings)
        if (entry.id == id) {
            out = entry.text;
            return true;
        }
    out.clear();
    return false;
}
