#include "foundation/string_table.h"

namespace {
struct StringEntry {
    unsigned id;
    const char* text;
};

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
    // What the station sends as its exchange, by contest (the "?" of the contest configuration).
    {59300, "Send your CQ zone (1 to 40), for example 14.\nIn RTTY, stations in the USA and Canada also send "
            "their state or province as the second exchange."},
    {59301, "Send your CQ zone (1 to 40), for example 11."},
    {59302, "A serial number is sent after the report (001, 002 ...): enter 001."},
    {59303, "Send your continent (SA, NA, EU, AF, AS or OC), followed by M, Q or Y when the contest rules give "
            "you that letter, for example SAM."},
    {59304, "A serial number is sent after the report (001, 002 ...): enter 001."},
    {59305, "Send your CQ zone (1 to 40), for example 11."},
    {59306, "Send your ITU zone (1 to 90), for example 27.\nHeadquarters stations of IARU member societies send "
            "their society's abbreviation instead, for example DARC."},
    {59307, "Send your ITU zone (1 to 90), for example 29.\nTeam stations send their team's word (three letters "
            "or more) instead."},
    {59308, "A serial number is sent after the report (001, 002 ...): enter 001."},
    {59309, "Stations in the USA and Canada send their state or province, for example CT or ON.\nOther stations "
            "send their transmitter power, written in the Power box (for example 100 or KW): enter DX here."},
    {59310, "Stations in the USA and Canada send their state or province, stations in Mexico their state.\n"
            "Other stations send a serial number after the report: enter 001."},
    {59311, "Stations in the USA and Canada send their ARRL or RAC section, for example CT.\nOther stations send "
            "the report only: enter DX."},
    {59312, "Send your ARRL or RAC section, for example CT; write your check (the last two digits of the "
            "year you were first licensed) in the Power box, for example 72.\nThe serial number is sent by the "
            "program and the precedence follows from your category and power."},
    {59313, "Send your ARRL or RAC section, for example EMA; your class (number of transmitters and letter, "
            "for example 2A) is set in the Field Day settings.\nStations outside the USA and Canada send DX."},
    {59314, "Stations in the USA and Canada send their state or province, for example CT or ON.\nOther "
            "stations (and KH6/KL7 stations that choose to) send a serial number: enter DX."},
    {59315, "Send your first name, for example BOB, and your state, province or DXCC prefix, for example CT; "
            "North American stations outside the USA and Canada send their DXCC prefix, for example XE."},
    {59316, "Send your first name, for example BOB, and your state, province or country, for example CT or DX; "
            "the serial number is sent by the program."},
    {59317, "Send your first name, for example BOB, and your state, province (MAR for the Maritimes) or DX; "
            "the serial number is sent by the program."},
    {59318, "Canadian stations send their province or territory, for example ON; RAC official stations send "
            "RAC.\nOther stations send a serial number: enter 001."},
    {59319, "Stations in the USA and Canada send their state or province, for example CT or ON.\nOther "
            "stations send the report only: enter DX."},
    {59320, "Stations in the USA and Canada send their state or province, for example CT or ON.\nOther "
            "stations send their DXCC prefix, for example DL."},
    {59321, "Stations in Texas send their county (three letters, for example BRA).\nOther stations send "
            "their state or province, for example CT, or DX."},
    {59350, "Stations on an island send their IOTA reference, for example EU-005; stations elsewhere send "
            "DX.\nThe serial number is sent by the program."},
    {59351, "Send your age, for example 45."},
    {59352, "Stations in Japan send their prefecture number (01 to 50), for example 13.\nOther stations send "
            "their CQ zone, for example 14."},
    {59353, "Stations in Japan send their district (two letters), for example TK.\nOther stations send their "
            "CQ zone, for example 14."},
    {59354, "Send your age, for example 45."},
    {59355, "Send your age, for example 16."},
    {59356, "Send the report and a serial number, for example 599 001: the serial number is sent by the "
            "program."},
    {59357, "Send the report and a serial number, for example 599 001: the serial number is sent by the "
            "program."},
    {59358, "Stations in China send their province (two letters), for example BJ.\nOther stations send a "
            "serial number: enter 001."},
    {59359, "Irish stations send their county (three letters, for example DUB), logged in the information "
            "field.\nOther stations send a serial number: enter 001."},
    {59360, "Brazilian stations send their state (two letters), for example SP.\nOther stations send their "
            "continent, for example EU."},
    {59380, "Italian stations send their province (two letters), for example MI.\nOther stations send a "
            "serial number: enter 001."},
    {59381, "Italian stations send their ARI section as the section list writes it, for example MI."},
    {59382, "Italian stations send their province (two letters), for example RM."},
    {59383, "German stations send their DOK, for example F12.\nOther stations send a serial number: enter 001."},
    {59384, "German stations send their DOK (for example F12), or NM without one.\nOther stations send a serial "
            "number: enter 001."},
    {59385, "Send a serial number: enter 001; German stations also send their DOK, logged in the information "
            "field.\nA German station taking part as a DX station enters DX."},
    {59386, "Send a serial number: enter 001; stations of the H, S and W districts also send their DOK, logged "
            "in the information field."},
    {59387, "Send a serial number; AGCW members also send their member number, logged in the information "
            "field.\nEnter your member number, or DX when you are not a member."},
    {59388, "German stations send their district (the letters of the car registration), for example HH.\n"
            "Other stations send DX."},
    {59389, "UK stations send the report, a serial number and their district code, for example SK.\nOther "
            "stations send the report and a serial number: enter 001."},
    {59390, "Send the report and a serial number: enter 001."},
    {59391, "Send the report and a serial number: enter 001; headquarters stations send HQ."},
    {59392, "UK and Irish stations send the report, a serial number and their district code, for example SK "
            "or DU.\nOther stations send the report and a serial number: enter 001."},
    {59322, "Send the report, a serial number starting at 001 and your six-character locator, for example "
            "JO89KJ."},
    {59323, "Send the report, a serial number starting at 001 and your six-character locator, for example "
            "JN18EU.\nA station that sends a fixed exchange instead of serial numbers enters it here."},
    {59324, "French stations send the report, their department (for example 75 or 2A) and their locator.\n"
            "Other stations send a serial number starting at 001 instead of the department."},
    {59326, "Send the report and your six-character locator, for example JO89KJ; no serial number."},
    {59327, "Send the report, a serial number starting at 001 and your locator.\nSwiss stations also send "
            "their canton, for example BE."},
    {59329, "Send the report and your four-character locator, for example KO85.\nRussian stations also send "
            "their oblast, for example MO."},
    {59400, "French stations (France and the overseas departments and territories) send their department, for "
            "example 75, 2A or FM.\nOther stations send a serial number: enter 001."},
    {59401, "Swiss stations send their canton (two letters), for example BE.\nOther stations send a serial "
            "number: enter 001."},
    {59402, "Belgian stations send their UBA section (three letters, for example ATH), logged in the "
            "information field.\nOther stations send a serial number: enter 001."},
    {59403, "Spanish stations send their province, for example M, B or GC (SMR for the society's stations)."
            "\nOther stations send a serial number: enter 001."},
    {59404, "Dutch stations send their province (two letters), for example NH.\nOther stations send a serial "
            "number: enter 001."},
    {59405, "A serial number is sent after the report (001, 002 ...): enter 001.\nPortable stations sign "
            "/P, /M, /MM or /AM after their call."},
    {59406, "Send your four-character locator square, for example JN18."},
    {59407, "Send the two-digit year of your first QSO with the station the memorial honours, for example 95."},
    {59408, "A serial number is sent after the report (001, 002 ...): enter 001."},
    {59409, "Send your ITU zone (1 to 90), for example 27."},
    {59440, "Czech and Slovak stations send their district (three letters), for example APA.\nOther stations "
            "send a serial number: enter 001."},
    {59441, "Polish stations send their province (one letter), for example B.\nOther stations send a serial "
            "number: enter 001."},
    {59442, "Hungarian stations send their county (two letters), for example BP.\nOther stations send a serial "
            "number: enter 001."},
    {59443, "Bulgarian stations send their district (two letters), for example SO.\nOther stations send their "
            "ITU zone, for example 28."},
    {59444, "Romanian stations send their county (two letters), for example BU.\nOther stations send a serial "
            "number: enter 001."},
    {59445, "Serbian stations send their district (three letters), for example BGD.\nOther stations send a "
            "serial number: enter 001."},
    {59446, "Croatian stations send their county (two letters), for example ZG.\nOther stations send their ITU "
            "zone, for example 28."},
    {59447, "Ukrainian stations send their oblast (two letters), for example KI.\nOther stations send a serial "
            "number: enter 001."},
    {59450, "Send the report and a serial number with your province (two letters, for example HA): enter "
            "the province.\nThe province of each station worked is logged in the information field."},
    {59451, "Russian stations send their oblast (two letters), for example MA.\nOther stations send a serial "
            "number: enter 001."},
    {59452, "Russian stations send their RDA district, for example MO-01.\nOther stations send a serial "
            "number: enter 001."},
    {59453, "Stations in the CIS countries send their CIS area as the area list names it.\nOther stations "
            "send a serial number: enter 001."},
    {59454, "Send a serial number and your position in whole degrees, latitude N or S and longitude O (east) "
            "or W, for example 55N37O: enter the position.\nThe position of each station worked is logged in "
            "the information field."},
    {59460, "Stations in the European Union send their region, the country's two letters and two digits "
            "(for example DE05): enter it.\nOther stations send a serial number: enter 001."},
    {59461, "Send a serial number and your name: enter your name, one word (for example HANS); the serial "
            "number is counted by the program.\nThe name of each station worked is logged in the information "
            "field."},
    {59462, "Send the last two digits of the year you were first licensed, for example 85."},
    {59463, "Send the year you were first licensed, in four digits (1930 to 2029), for example 1985."},
    {59464, "FOC members send their member number after the report, for example 1234; other stations send "
            "the report only."},
    {59465, "UFT members send their member number, for example 123; other stations send NM."},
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
struct LanguageState {
    int code = LANG_ENGLISH;
    std::map<unsigned, std::string> table;
};

LanguageState& language()
{
    static LanguageState s;
    return s;
}
} // namespace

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

bool LANG_lookup(unsigned id, std::string& out)
{
    const auto& table = language().table;
    const auto it = table.find(id);
    if (it == table.end())
        return false;
    out = it->second;
    return true;
}

bool APP_loadString(unsigned id, std::string& out)
{
    if (LANG_lookup(id, out))
        return true;
    for (const StringEntry& entry : kStrings)
        if (entry.id == id) {
            out = entry.text;
            return true;
        }
    out.clear();
    return false;
}

std::string APP_string(unsigned id, const char* fallback)
{
    std::string text;
    if (!APP_loadString(id, text))
        text = fallback;
    return text;
}
