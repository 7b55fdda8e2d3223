/*
 * Writes the header lines of a Cabrillo file, from START-OF-LOG to the soapbox and any remarks.
 * The values come from the log header, the rule set of the contest and, where neither is enough,
 * prompts to the user. The main function collects the band, mode, location and grid first, so
 * these prompts come before anything is written, and then writes the lines in order. The location
 * step may also deliver off-time lines, which are held back until after the claimed score. The
 * operator list in the log header is changed on the way.
 */
#include "foundation/fixed_field.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "log/file/log_file.h"
#include "log/index/operating_time.h"
#include "log/operators.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/adif_writer.h"
#include "output/break_times.h"
#include "output/cabrillo_writer.h"
#include "output/output_file.h"
#include "output/output_prompts.h"
#include "output/output_text.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/iota_tables.h"
#include "rules/config/config_dialog_hooks.h"
#include "rules/config/contest_settings_form.h"
#include "rules/claimed_score.h"
#include "rules/contest_kinds.h"
#include "rules/contest_names.h"
#include "rules/output_facts.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Written in place of an answer the user cancelled, so that the gap is visible in the finished
// file.
const char kInformationRequired[] = "INFORMATION REQUIRED, TO BE FILLED MANUALLY BEFORE SENDING LOG TO SPONSOR!!!";

// Constructing a std::string from a null pointer is undefined, so a missing table text becomes an
// empty one.
std::string text(const char* value) { return value ? value : ""; }

// Returns a text even when the prompt was cancelled. A caller that must tell Cancel from OK has to
// pass ok.
std::string ask(unsigned titleId, const char* title, unsigned promptId, const char* prompt, const std::string& initial,
                bool* ok = nullptr)
{
    std::string value = initial;
    const bool answered = MAKELOG_askText(APP_string(titleId, title), APP_string(promptId, prompt), value);
    if (ok)
        *ok = answered;
    return value;
}

// The station's section: the one of the contest set-up, asked only when the set-up holds
// none (every log file written would ask again for what the station already said).
std::string askSection(const std::string& xs1, bool* ok = nullptr)
{
    // A known section such as "EMA" is returned without a prompt and counts as answered. The match
    // is exact, so "ema" or an empty text brings up the prompt with that text in it.
    if (ADIF_isArrlSection(xs1)) {
        if (ok)
            *ok = true;
        return xs1;
    }
    return ask(58767, "ARRL/RAC section", 58768, "Enter your ARRL/RAC section:", xs1, ok);
}

// The DOK prompt of German stations: "SPECIFIC: <dok>" on OK, nothing on Cancel.
std::string dokLine()
{
    bool ok = false;
    const std::string dok = ask(58251, "DOK", 58829, "Enter an optional DOK without hyphen or spaces :", "", &ok);
    return ok ? "SPECIFIC: " + dok : std::string();
}

// Empty when no country record is known for the own station; it then matches none of the prefixes
// tested below.
std::string ownPrefix()
{
    const tagCTY_ENTITY* own = RULES_getOwnStationInfo();
    return own ? own->szPrefix : "";
}

// Returns the location line without its line end, or an empty text when the file is to have none.
// Version 3 mostly uses the LOCATION tag where older versions have a tag of their own. offTime is
// changed in the BreakTimes case alone. Most cases prompt only when the station's own country
// calls for it.
std::string locationLine(const tagLOG_HEADER* h, int version, std::string& offTime)
{
    const std::string xs1 = h->szSentExchange;
    const std::string prefix = ownPrefix();
    const bool c3 = version == 3;
    const bool dx = RULES_isOwnStationDx() != 0;
    using Location = RulesCabrilloLocation;
    const Location location = RULES_getCabrilloLocation();

    if (location == Location::RefSectionOrDok) {
        if (prefix == "F" || prefix == "TK")
            return "REF-SECTION: " + xs1;
        return prefix == "DL" ? dokLine() : std::string();
    }
    if (location == Location::ArrlSectionOrDx) {
        if (prefix == "K" || prefix == "VE") {
            bool ok = false;
            // On Cancel the exchange of the log header is used, so the line is not left without a
            // value.
            const std::string section = askSection(xs1, &ok);
            return "ARRL-SECTION: " + (ok ? section : xs1);
        }
        return "ARRL-SECTION: DX";
    }
    if (location == Location::RefSection)
        return std::string(c3 ? "LOCATION" : "REF-SECTION") + ": " + (dx ? "DX" : xs1);
    if (location == Location::ArrlSection || location == Location::ArrlSectionOrMexicanState
        || location == Location::ArrlSectionOrZone) {
        // In the zone variant the sent exchange tells the two sides apart: "14" or an empty text
        // means DX, "EMA" means a section. The cast is needed because isdigit is undefined for
        // negative char values.
        const bool dxLine =
            dx || (location == Location::ArrlSectionOrZone && (xs1.empty() || std::isdigit((unsigned char)xs1[0])));
        if (dxLine)
            return c3 ? "LOCATION: DX" : "ARRL-SECTION: DX";
        bool ok = false;
        // Mexican states are not in the ARRL section list, so that variant prompts each time, with
        // the current exchange filled in.
        const std::string section =
            location == Location::ArrlSectionOrMexicanState ? ask(58922, "ARRL/RAC section or Mexican State", 58923,
                                 "Enter your ARRL/RAC section or Mexican State:", xs1, &ok)
                           : askSection(xs1, &ok);
        return std::string(c3 ? "LOCATION: " : "ARRL-SECTION: ") + (ok ? section : xs1);
    }
    if (location == Location::ArrlSectionAsked) {
        bool ok = false;
        // Asked without looking at whether the station is DX. Unlike the case above, Cancel leaves
        // the tag without a value.
        const std::string section = askSection(xs1, &ok);
        return std::string(c3 ? "LOCATION: " : "ARRL-SECTION: ") + (ok ? section : "");
    }
    if (location == Location::StateOrProvince) {
        if (prefix == "K" || prefix == "VE") {
            bool ok = false;
            // Nothing is filled in beforehand, and Cancel writes the reminder text, as the
            // exchange is not used as a substitute here.
            const std::string state = ask(58820, "State / Province", 58821, "State or Province abbreviation: ", "", &ok);
            return "LOCATION: " + (ok ? state : kInformationRequired);
        }
        return "LOCATION: DX";
    }
    if (location == Location::RdaSection) {
        if (c3)
            return dx ? "LOCATION: DX" : "LOCATION: " + xs1;
        return dx ? "RDA-SECTION: DX" : "RDA-SECTION: " + xs1;
    }
    if (location == Location::AriMember) {
        if (dx)
            return "LOCATION: NM";
        bool ok = false;
        std::string section = ask(58862, "ARI Section", 58863,
                                  "Enter your 4-digit ARI section (NM if you are not a member):", "", &ok);
        if (ok == false)
            section = kInformationRequired;
        // "123" is padded to "0123" and an empty answer becomes "NM". A typed "NM" and the
        // reminder text both give 0 in atoi without being empty, so they pass through unchanged.
        if (std::atoi(section.c_str()) != 0)
            section = OUTPUT_format("%04d", std::atoi(section.c_str()));
        else if (section.empty())
            section = "NM";
        return "LOCATION: " + section;
    }
    if (location == Location::Exchange)
        return "LOCATION: " + xs1;
    if (location == Location::AriSection)
        return "ARI-SECTION: " + (dx ? std::string("DX") : xs1);
    if (location == Location::UreSection)
        return "URE-SECTION: " + (dx ? std::string("DX") : xs1);
    if (location == Location::RsgbClub) {
        std::string club;
        // The club is remembered between logs: the stored name is the prompt's starting value.
        QxSettings().GetSettingString(SECTION_StationInfo, KEY_StationInfo_RsgbClub, "", club);
        // The prompt is titled with the contest the club line is written for.
        const bool ok = MAKELOG_askText(RULES_getContestTitle(h->nContestId),
                                        APP_string(58113, "RSGB club which you are affiliated to (nothing if none):"),
                                        club);
        // OK stores the answer, even an empty one, while Cancel leaves the stored name alone.
        // Either way, without a name the line reads "CLUB: CHECKLOG".
        if (ok)
            QxSettings().WriteSettingString(SECTION_StationInfo, KEY_StationInfo_RsgbClub, club.c_str());
        return "CLUB: " + (ok && club.empty() == false ? club : std::string("CHECKLOG"));
    }
    if (location == Location::Dok)
        return prefix == "DL" ? dokLine() : std::string();
    if (location == Location::ExchangeOrDx)
        return dx ? "LOCATION: DX" : "LOCATION: " + xs1;
    if (location == Location::SccArea) {
        // The own station's callsign stands for the own-station record's callsign text.
        if (dx && RULES_getOwnStationInfo()) {
            // The area is the first digit of the callsign: "K1ABC" would give "SCC-AREA: 1". A
            // callsign without a digit ends up without a line.
            for (const char* c = h->szMyCall; *c; ++c)
                if (std::isdigit((unsigned char)*c))
                    return OUTPUT_format("SCC-AREA: %c", *c);
        }
        return std::string();
    }
    if (location == Location::Continent) {
        const tagCTY_ENTITY* own = RULES_getOwnStationInfo();
        // An unknown own country or an empty continent name means that no line is written.
        const char* continent = own ? CTY_getContinentName(own->nContinent) : "";
        return continent && continent[0] ? "ARRL-SECTION: " + std::string(continent) : std::string();
    }
    if (location == Location::UbaSection)
        return "UBA-SECTION: " + (dx ? std::string("DX") : xs1);
    if (location == Location::BreakTimes) {
        // Categories 1 and 2 are the ones treated as single operator throughout these functions;
        // others are not asked for off times. The lines go back through offTime, and there is no
        // location line in this case.
        if (h->nCategoryId == 1 || h->nCategoryId == 2) {
            const auto& prompts = MAKELOG_getPrompts();
            std::string lines;
            if (prompts.breakTimes(lines))
                offTime = lines;
        }
        return std::string();
    }
    // Applies to version 3 only; with an older version control falls to the end and no line is
    // written.
    if (location == Location::NorthAmericanLocation && c3) {
        if (dx)
            return "LOCATION: DX";
        bool ok = false;
        const std::string section = askSection(xs1, &ok);
        return "LOCATION: " + (ok ? section : xs1);
    }
    return std::string();
}

// Gives the mode part of the category. Version 3 has a line of its own for the mode and takes the
// log's mode category f as it is. In older versions the contest decides, separately for single and
// multi operator entries, whether that, the text for mixed, or nothing is shown.
std::string modeText(const tagLOG_HEADER* h, int version, const std::string& f)
{
    const std::string mixed = text(RULES_getModeCategoryText(RULES_findModeCategory(QX_MODECATEGORY_MIXED), 1));
    if (version == 3)
        return f;
    const bool singleOp = h->nCategoryId == 1 || h->nCategoryId == 2;
    switch (singleOp ? RULES_getCabrilloSingleOpMode() : RULES_getCabrilloMultiOpMode()) {
    case RulesCabrilloMode::Mode: return f;
    case RulesCabrilloMode::ModeWhenDx: return RULES_isOwnStationDx() ? f : mixed;
    case RulesCabrilloMode::Mixed: return mixed;
    case RulesCabrilloMode::None: break;
    }
    return std::string();
}

// The header's list is changed in place, so that the files written after it show the
// list the Cabrillo file has.
std::string cabrilloOperators(char* operators)
{
    const std::string out = OPERATOR_formatList(operators);
    // A bare pointer does not tell how large the array is, so the old text's length plus its
    // terminating zero is given as the room.
    TOOLS_copyField(operators, std::strlen(operators) + 1, out.c_str());
    return out;
}

void removeAll(std::string& value, const std::string& what)
{
    // The search goes on from the place of the last erase, so adjacent occurrences are found too.
    // what must not be empty: find would then succeed at the same place for ever.
    for (size_t at = value.find(what); at != std::string::npos; at = value.find(what, at))
        value.erase(at, what.size());
}

} // namespace

// Writes a value as one or more lines that each repeat the tag. An empty value still gives one
// line with the tag alone, so callers that want no such line have to test first.
void MAKELOG_writeCabrilloWrapped(COutputFile* file, const char* tag, const std::string& value)
{
    if (file == nullptr)
        return;
    // The room for the value after the tag and one blank: "OPERATORS:" has 10 characters and
    // leaves 68, so a line has at most 79. The tag must stay shorter than 78 characters, as the
    // subtraction is unsigned.
    const size_t room = 78 - std::strlen(tag);
    std::string rest = value, out;
    while (rest.size() > room) {
        // Used when no blank is found: a word longer than the room is cut in the middle.
        size_t cut = room;
        // Searches backwards for the last blank that fits. Starting at room is within the text
        // because rest is longer than that, and a blank exactly there lets a full line through.
        // Stopping at 1 rules out an empty piece and keeps the unsigned counter from wrapping.
        for (size_t at = room; at >= 1; --at) {
            if (rest[at] == ' ') {
                cut = at;
                break;
            }
        }
        OUTPUT_appendf(out, "%s %s\n", tag, rest.substr(0, cut).c_str());
        // The blank at the cut is replaced by the line break; after a cut inside a word nothing is
        // dropped. Each round removes at least one character, so the loop ends.
        rest.erase(0, cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
    }
    OUTPUT_appendf(out, "%s %s\n", tag, rest.c_str());
    file->Write(out);
}

void MAKELOG_writeCabrilloHeader(COutputFile* file, const tagCABRILLO_OPTIONS* options)
{
    if (file == nullptr)
        return;
    // Stands in for missing options, so the code below need not test for null.
    static const tagCABRILLO_OPTIONS kDefaults;
    const tagCABRILLO_OPTIONS& o = options ? *options : kDefaults;
    // Not const, because the operator list in this header is rewritten below.
    tagLOG_HEADER* h = LOG_getHeader();
    const int contest = h->nContestId;
    const unsigned lines = RULES_getCabrilloHeaderLines();
    const int version = RULES_getCabrilloVersion();
    // The row is looked up once; the texts taken from it differ by column: 1 is the category of
    // older versions, 3 to 6 fill the separate lines of version 3.
    const int categoryRow = RULES_findCategory(h->nCategoryId);

    const std::string category = text(RULES_getCategoryText(categoryRow, 1));
    std::string overlay = text(RULES_getOverlayText(RULES_findOverlay(h->nOverlayId), 1));

    // The band of a single-band entry is the one band the file's QSOs are on: a QSO on
    // another band, even one that scores nothing, makes the entry all-band to the sponsor.
    std::set<int> fileBands;
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        if (const tagQSO_v4* qso = LOG_getQso(i); qso && MAKELOG_isCabrilloQso(&o, qso, h))
            fileBands.insert(qso->nBandID);
    std::string band;
    // A file without any QSO also counts as all-band, since the set is then empty. Past this test
    // the set has exactly one band, so reading its first element further down is valid.
    if (fileBands.size() != 1 || (lines & RULES_CABRILLO_ALL_BANDS))
        band = "ALL";
    else if (RULES_isLocatorContest())
        band = "LIMITED";
    else
        band = std::string(RULES_getBandName(*fileBands.begin())) + "M";

    const std::string power = text(RULES_getPowerClassText(RULES_findPowerClass(h->nPowerClassId), 1));
    const std::string f = text(RULES_getModeCategoryText(RULES_findModeCategory(h->nModeCategoryId), 1));
    const std::string mode = modeText(h, version, f);

    // The contest's row names the sponsor's contest, by the log's mode where the sponsor
    // does; a name ending in "-" takes the mode.
    std::string contestName = text(RULES_getCabrilloContestName(contest, h->nModeCategoryId));
    // For example, "CQ-WW-" in a CW log becomes "CQ-WW-CW". The test for empty comes first because
    // back() must not be called on an empty string.
    if (contestName.empty() == false && contestName.back() == '-')
        contestName += f;

    // The REF sponsor wants the station described: the working-conditions dialog is shown
    // and each line of its text becomes a "RIG:" line.
    std::vector<std::string> workingConditions;
    if (lines & RULES_CABRILLO_WORKING_CONDITIONS)
        workingConditions = CONTESTCFG_splitWorkingConditions(CONTESTCFG_askWorkingConditions(contest));

    std::string offTime;
    // May show a prompt, and fills offTime when the contest asks for break times, so it has to run
    // before the claimed score is written.
    const std::string location = locationLine(h, version, offTime);

    std::string iotaBlock;
    if (lines & RULES_CABRILLO_IOTA_LINES) {
        // Only category 1 is unassisted here. This line takes the place of the general
        // CATEGORY-ASSISTED line, which is skipped below when this block is filled.
        OUTPUT_appendf(iotaBlock, "CATEGORY-ASSISTED: %s\n", h->nCategoryId == 1 ? "UNASSISTED" : "ASSISTED");
        // The overlay shows up in CATEGORY-LOCATION instead, so its text is emptied to keep it out
        // of the overlay line.
        overlay.clear();
        const char* where = h->nOverlayId == QX_OVERLAY_DXPEDITION ? "DXPEDITION"
                            : IOTA_getOwnReference()[0]             ? "NON-DXPEDITION"
                                                                    : "WORLD";
        OUTPUT_appendf(iotaBlock, "CATEGORY-LOCATION: %s\n", where);
        const bool single = h->nCategoryId == 1 || h->nCategoryId == 2;
        // 720 minutes are 12 hours. A single operator with 719 minutes of operating time gets
        // 12-HOURS; 720 minutes or a multi operator entry gets 24-HOURS.
        iotaBlock += single && OPTIME_getOnTimeMinutes() < 720 ? "CATEGORY-TIME: 12-HOURS\n"
                                                                : "CATEGORY-TIME: 24-HOURS\n";
        // One byte is held back from the size passed on, so the zero-filled buffer keeps a
        // terminating zero at its end.
        char name[256] = "";
        IOTA_getName(h->szSentExchange, name, sizeof name - 1);
        std::string island = name;
        // Drops a leading bracketed part and the character after it: "[EU-005] Great Britain" has
        // its bracket at 7, and the name starts at 9. When nothing follows the bracket the name
        // becomes empty, as substr would throw for a start beyond the end.
        const size_t bracket = island.find(']');
        if (bracket != std::string::npos)
            island = bracket + 2 <= island.size() ? island.substr(bracket + 2) : std::string();
        for (char& c : island)
            c = char(std::toupper((unsigned char)c));
        OUTPUT_appendf(iotaBlock, "IOTA-ISLAND-NAME: %s\n", island.c_str());
    }
    // A contest with an open overlay names it explicitly when the log has none set.
    if ((lines & RULES_CABRILLO_OPEN_OVERLAY) && h->nOverlayId == QX_OVERLAY_NONE)
        overlay = text(RULES_getOverlayText(RULES_findOverlay(QX_OVERLAY_OPEN), 1));

    std::string grid;
    // Older versions leave grid empty, and with it the GRID-LOCATOR line out.
    if (version == 3) {
        grid = h->szMyGrid;
        if (lines & RULES_CABRILLO_SIX_CHARACTER_GRID) {
            // Asks again until the text has six characters, or gives up on Cancel. A locator that
            // already has six is not asked for, and only the length is tested.
            while (grid.size() != 6) {
                if (MAKELOG_askText(APP_string(58973, "Grid square"),
                                    APP_string(58974, "Enter your 6-char Grid Square (required):"), grid)
                    == false)
                    break;
            }
        }
    }

    std::string out;
    // Cabrillo requires this tag as the first line of the file, so nothing may be put into the
    // string before it.
    OUTPUT_appendf(out, "START-OF-LOG: %d.0\n", version);
    OUTPUT_appendf(out, "CREATED-BY: Quoxtera %s\n", OUTPUT_versionText().c_str());
    OUTPUT_appendf(out, "CONTEST: %s\n", contestName.c_str());
    if (location.empty() == false)
        out += location + "\n";
    if (grid.empty() == false)
        OUTPUT_appendf(out, "GRID-LOCATOR: %s\n", grid.c_str());
    // Works on a copy: "K1ABC/QRP" is written as "K1ABC", and the callsign in the log header keeps
    // its suffix.
    std::string myCall = h->szMyCall;
    removeAll(myCall, "/QRP");
    OUTPUT_appendf(out, "CALLSIGN: %s\n", myCall.c_str());
    // The field day sheet carries no category lines at all; it gets remarks at the end of the
    // header instead.
    if (!(lines & RULES_CABRILLO_FIELD_DAY_SHEET)) {
        if (version == 3) {
            if (o.bCheckLog)
                out += "CATEGORY-OPERATOR: CHECKLOG\n";
            else
                OUTPUT_appendf(out, "CATEGORY-OPERATOR: %s\n", text(RULES_getCategoryText(categoryRow, 3)).c_str());
            OUTPUT_appendf(out, "CATEGORY-TRANSMITTER: %s\n", text(RULES_getCategoryText(categoryRow, 6)).c_str());
            if (iotaBlock.empty())
                OUTPUT_appendf(out, "CATEGORY-ASSISTED: %s\n", text(RULES_getCategoryText(categoryRow, 4)).c_str());
            OUTPUT_appendf(out, "CATEGORY-BAND: %s\n", band.c_str());
            OUTPUT_appendf(out, "CATEGORY-POWER: %s\n", power.c_str());
            OUTPUT_appendf(out, "CATEGORY-MODE: %s\n", mode.c_str());
            // A headquarters station is told by the station line, so the overlay line is left out
            // and the text is not given twice.
            if ((lines & RULES_CABRILLO_HQ_STATION) && overlay == "HQ") {
                out += "CATEGORY-STATION: HQ\n";
            } else {
                OUTPUT_appendf(out, "CATEGORY-STATION: %s\n", text(RULES_getCategoryText(categoryRow, 5)).c_str());
                if (overlay.empty() == false) {
                    // The tag value differs from the rule set's text for this overlay, so it is
                    // written out here.
                    if (h->nOverlayId == QX_OVERLAY_DXPEDITION)
                        out += "CATEGORY-OVERLAY: EXPEDITION\n";
                    else
                        OUTPUT_appendf(out, "CATEGORY-OVERLAY: %s\n", overlay.c_str());
                }
            }
            out += iotaBlock;
        } else {
            if (o.bCheckLog)
                out += "CATEGORY: CHECKLOG\n";
            else
                OUTPUT_appendf(out, "CATEGORY: %s %s %s %s\n", category.c_str(), band.c_str(), power.c_str(),
                               mode.c_str());
            if (overlay.empty() == false)
                OUTPUT_appendf(out, "CATEGORY-OVERLAY: %s\n", overlay.c_str());
            out += iotaBlock;
        }
    }
    // The score is computed only when it is to be shown; otherwise the line stays, with 0.
    OUTPUT_appendf(out, "CLAIMED-SCORE: %d\n", o.bZeroClaimedScore ? 0 : RULES_computeScore());
    out += offTime;
    // The lines collected so far must reach the file before the wrapped ones, which are written
    // directly.
    file->Write(out);

    // This call also rewrites the list in the log header, so whatever reads the header later sees
    // the formatted list.
    MAKELOG_writeCabrilloWrapped(file, "OPERATORS:", cabrilloOperators(h->szOperators));
    if (o.bNoClub == 0 && h->szClub[0])
        file->Write(OUTPUT_format("CLUB: %s\n", h->szClub));
    MAKELOG_writeCabrilloWrapped(file, "NAME:", h->szName);
    for (const char* address : {h->szAddress1, h->szAddress2, h->szAddress3})
        if (address[0])
            MAKELOG_writeCabrilloWrapped(file, "ADDRESS:", address);
    if (version == 3) {
        const std::pair<const char*, const char*> tags[] = {{"ADDRESS-CITY:", h->szCity},
                                                            {"ADDRESS-STATE-PROVINCE:", h->szState},
                                                            {"ADDRESS-POSTALCODE:", h->szPostalCode},
                                                            {"ADDRESS-COUNTRY:", h->szCountry},
                                                            {"EMAIL:", h->szEmail}};
        // Empty parts get no line in version 3, while NAME above and SOAPBOX below are written
        // even without a value.
        for (const auto& [tag, value] : tags)
            if (value[0])
                MAKELOG_writeCabrilloWrapped(file, tag, value);
        file->Write(o.bCertificate ? "CERTIFICATE: YES\n" : "CERTIFICATE: NO\n");
    } else {
        std::string place;
        // Older versions have no tags for the parts, so they share one address line: "Boston" and
        // "MA" give "Boston - MA - ", from which the last separator is then cut.
        for (const char* part : {h->szCity, h->szState, h->szPostalCode, h->szCountry})
            if (part[0])
                place += std::string(part) + " - ";
        // Any part leaves at least four characters, so this skips just the empty text, where the
        // unsigned subtraction would wrap and erase would throw.
        if (place.size() > 3)
            place.erase(place.size() - 3);
        MAKELOG_writeCabrilloWrapped(file, "ADDRESS:", place);
    }
    MAKELOG_writeCabrilloWrapped(file, "SOAPBOX:", h->szSoapbox);

    // The answers were collected before the first write; the list is empty for contests that do
    // not ask for them.
    for (const std::string& line : workingConditions)
        MAKELOG_writeCabrilloWrapped(file, "RIG:", line);

    // Takes the place of the category lines left out above, and tells the user what has to be sent
    // besides this file.
    if (lines & RULES_CABRILLO_FIELD_DAY_SHEET) {
        MAKELOG_writeCabrilloWrapped(file, "REMARK:", "This cabrillo-like file is acceptable for the " +
                                                          RULES_getContestShortName(contest) + " log submission.");
        MAKELOG_writeCabrilloWrapped(file, "REMARK:",
                                     "As the file is not processed by a robot by the ARRL, you must also");
        MAKELOG_writeCabrilloWrapped(file, "REMARK:",
                                     "provide a Summary Sheet. See: http://www.arrl.org/field-day");
        MAKELOG_writeCabrilloWrapped(file, "REMARK:", "GOTA station must send a separate LOG!");
    }
}
