/*
 * Looks up the program's texts by number in two layers: first the map of the language in place,
 * then a fixed English array. APP_string relies on APP_loadString, which tries LANG_lookup and
 * walks the array only when that misses, so a partly translated language still answers for the
 * built-in ids. The map and its language code form one shared object that STRINGS_setLanguage
 * replaces. No lock guards it, so the language has to be set before other threads ask for texts.
 * Texts come back unformatted, with their printf conversions still in them.
 */
#include "foundation/string_table.h"

namespace {
// Pairs an id with a string literal, so the pointer owns nothing and stays valid for the whole
// run.
struct StringEntry {
    unsigned id;
    const char* text;
};

// The order carries no meaning: the ids are not sorted (59083 is followed by 58490), so a binary
// search would miss entries. An id entered twice would give its first text. Conversions such as %s
// and %d are filled in by the caller, which makes their number, types and order a contract: 58527
// expects two integers, 58407 a string and then a floating-point value. A changed or translated
// text must keep them.
const StringEntry kStrings[] = {
    {57617, "New grid square"},
    {57618, "Summary"},
    {57625, "Grid squares map"},
    {57626, "Check partial result"},
    {57635, "Statistics"},
    {57636, "Clock"},
    {57638, "Rate"},
    {57647, "Gab"},
    {57651, "Map"},
    {57652, "New country"},
    {57661, "Check multipliers"},
    {57666, "Worked zones"},
    {57669, "Worked DXCC"},
    {57687, "New department"},
    {57688, "N + 1"},
    {57691, "New state/province"},
    {57700, "Radio 1"},
    {57701, "Radio 2"},
    {57702, "DX-Cluster"},
    {57710, "DX-Cluster announcements"},
    {57723, "Quoxtera %s"},
    {57727, "Partner"},
    {57742, "New prefix"},
    {57743, "Status"},
    {57754, "Skeds"},
    {57769, "New HQ"},
    {57770, "New zone"},
    {57794, "Unable to copy to clipboard.\n\nThe window must be fully visible."},
    {57812, "New oblast"},
    {57856, "Help"},
    {57866, "New section"},
    {57870, "New province"},
    {57874, "New prefecture"},
    {57913, "New IOTA"},
    {57923, "New county"},
    {57936, "Solar activity"},
    {57940, "New district"},
    {58006, "New QSO"},
    {58013, "Check callsign"},
    {58075, "Secondary radio"},
    {58077, "Title bar color"},
    {58127, "Packet stream timed out"},
    {58132, "New 9K station"},
    {58137, "New canton"},
    {58167, "RTTY (radio 1)"},
    {58168, "RTTY (radio 2)"},
    {58184, "QSY Wizard"},
    {58187, "New CIS"},
    {58244, "New member"},
    {58252, "New DOK"},
    {58267, "Background"},
    {58269, "Text"},
    {58276, "Colors..."},
    {58277, "Factory color"},
    {58278, "More colors..."},
    {58279, "Black"},
    {58280, "Brown"},
    {58281, "Dark Olive Green"},
    {58282, "Dark Green"},
    {58283, "Dark Teal"},
    {58284, "Dark blue"},
    {58285, "Indigo"},
    {58286, "Dark grey"},
    {58287, "Dark red"},
    {58288, "Orange"},
    {58289, "Dark yellow"},
    {58290, "Green"},
    {58291, "Teal"},
    {58292, "Blue"},
    {58293, "Blue-grey"},
    {58294, "Grey - 40"},
    {58295, "Red"},
    {58296, "Light orange"},
    {58297, "Lime"},
    {58298, "Sea green"},
    {58299, "Aqua"},
    {58300, "Light blue"},
    {58301, "Violet"},
    {58302, "Grey - 50"},
    {58303, "Pink"},
    {58304, "Gold"},
    {58305, "Yellow"},
    {58306, "Bright green"},
    {58307, "Turquoise"},
    {58308, "Skyblue"},
    {58309, "Plum"},
    {58310, "Light grey"},
    {58311, "Rose"},
    {58312, "Tan"},
    {58313, "Light yellow"},
    {58314, "Pale green"},
    {58315, "Pale turquoise"},
    {58316, "Pale blue"},
    {58317, "Lavender"},
    {58318, "White"},
    {58375, "Header text"},
    {58378, "Warning text"},
    {58407, "SPOTTED by %s (%1.1f)"},
    {58408, "Self-spotting is strongly discouraged by contesting ethics!"},
    {58524, "New multiplier"},
    {58668, "New call area"},
    {58972, "New EU Region"},
    {58996, "New district / zone"},
    {59083, "Self-spot Sent"},
    {58490, "Extra information"},
    {58495, "Vu-meter"},
    {58526, "Set font size"},
    {58527, "Enter font size between %d and %d:"},
    {58528, "Worked zones 2"},
    {58530, "File not found"},
    {58574, "Rotators"},
    {58614, "Checkcall warning"},
    {58615, "Checkcall error"},
    {58617, "Backup completed"},
    {58620, "[Alt+H for help]"},
    {58722, "%s is already used by another instance of Quoxtera!"},
    {58734, "Contest Recorder"},
    {58779, "Unknown error"},
    {58780, "Unknown text command"},
    {58781, "Bad number of arguments"},
    {58782, "No argument required"},
    {58783, "Bad argument"},
    {58784, "Unknown function key"},
    {58785, "Unable to play"},
    {58786, "Unable to stop"},
    {58788, "Unable to set CW speed"},
    {58789, "Embedded script ID: %d\r\nError: %s\n"},
    {58793, "Unknown window"},
    {58827, "Do you really want to close the current log?"},
    {58924, "At least one band must be selected."},
    {58925, "Displayed bands..."},
    {58929, "Single Click Actions"},
    {58933, "Not enough privileges to reboot"},
    {59015, "NCDXF/IBP Beacons"},
    {59064, "Unknown message bank"},
    {59102, "New state"},
    {59110, "Check grid square warning"},
    {59111, "Check grid square error"},
    {57855, "Help file not found.\n\nCheck that the %s directory does exist and that your browser is properly configured."},
    {57857, "Cannot access to the online reference manual.\n\nEnsure your are connected to Internet and verify that your browser is properly configured."},
    {58553, "Network received bad checksum"},
    {58618, "Unable to find a default browser or the documentation files."},
    {58619, "Unable to open the distant URL.\n\nEnsure you are connected to Internet and verify that your browser is properly configured."},
    {58647, "\"%s\" does not appear to be a valid Quoxtera Binary file\nand cannot be loaded."},
    // The titles of the multipliers and zone windows and the multipliers window's headers.
    {57667, "Worked departements"},
    {57668, "Worked States/Provinces"},
    {57670, "Europe"},
    {57671, "North America"},
    {57672, "South America"},
    {57673, "Africa"},
    {57674, "Asia"},
    {57675, "Oceania"},
    {57767, "Worked ITU zones"},
    {57771, "Headquarters"},
    {57772, "Worked HQ"},
    {57810, "Worked oblasts"},
    {57831, "Worked prefixes"},
    {57835, "Worked grid squares"},
    {57865, "Worked sections"},
    {57869, "Worked provinces"},
    {57873, "Worked prefectures"},
    {57894, "P-150-C worked countries"},
    {57909, "Worked IOTA"},
    {57914, "Antarctica"},
    {57922, "Worked counties"},
    {57927, "Worked years"},
    {57938, "Japanese Districts"},
    {57943, "Worked multipliers"},
    {57945, "Worked Russian districts"},
    {57946, "Russian districts"},
    {57961, "DXCC entities"},
    {57983, "Worked grid fields"},
    {58004, "Worked German districts"},
    {58012, "Worked Ukrainian Oblasts"},
    {58015, "Worked OK/OM districts"},
    {58064, "European Economic Community"},
    {58066, "Prefixes"},
    {58074, "Goto mark"},
    {58093, "Worked Districts"},
    {58123, "Commonwealth prefixes"},
    {58135, "Worked Cantons"},
    {58188, "CIS"},
    {58245, "Worked members"},
    {58253, "DOK"},
    {58667, "Call areas"},
    {58727, "Worked RRTC"},
    {58920, "UK/EI Districts"},
    {58965, "The hex string must have an even number of characters"},
    {58967, "Worked Regions"},
    {58987, "Worked prefixes and DXCC"},
    {58989, "Worked ages"},
    {58995, "Japanese districts and zones"},
    {59099, "Worked States"},
};
// Starts as English with an empty map, so lookups fall through to the built-in array until a
// language is set.
struct LanguageState {
    int code = LANG_ENGLISH;
    std::map<unsigned, std::string> table;
};

// Hands out the one shared instance. As a static local it is built on the first call, so even code
// that runs during static initialisation in another source file finds it ready.
LanguageState& language()
{
    static LanguageState s;
    return s;
}
} // namespace

// Replaces the whole map instead of merging into it, so no text of the previous language survives.
// Code and map are not compared with each other; the caller must pass a matching pair.
void STRINGS_setLanguage(int code, std::map<unsigned, std::string> table)
{
    LanguageState& s = language();
    s.code = code;
    s.table = std::move(table);
}

int LANG_getCurrentCode()
{
    return language().code;
}

// Leaves out untouched on a miss, unlike APP_loadString, which empties it.
bool LANG_lookup(unsigned id, std::string& out)
{
    const auto& table = language().table;
    const auto it = table.find(id);
    if (it == table.end())
        return false;
    // An entry with an empty text also counts as found and hides the English one. The text is
    // copied, so it outlives a later change of language.
    out = it->second;
    return true;
}

// With a map that holds only 57856, id 57856 gives the translation, 57618 misses the map and gives
// "Summary" from the array, and id 1 misses both and returns false.
bool APP_loadString(unsigned id, std::string& out)
{
    if (LANG_lookup(id, out))
        return true;
    for (const StringEntry& entry : kStrings)
        if (entry.id == id) {
            out = entry.text;
            return true;
        }
    // Clearing keeps a caller that ignores the result from showing a text left over from an
    // earlier lookup.
    out.clear();
    return false;
}

// The fallback must not be null, since it is assigned to a std::string. It serves only an unknown
// id; an id whose text is empty returns that empty text.
std::string APP_string(unsigned id, const char* fallback)
{
    std::string text;
    if (!APP_loadString(id, text))
        text = fallback;
    return text;
}
