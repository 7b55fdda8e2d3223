/*
 * Edits a contest's set-up as plain members: FromHeader fills them from a log header, the checks
 * and profile methods work on them, and ToHeader writes them back. OnContestChanged ties the mode
 * category to the contest and recomputes flags, which CheckForOk, RefuseEmpty and ShowExchangeHelp
 * read, so it must run after a change of contest or mode. What a contest asks for is looked up by
 * its id in the rules tables. Station profiles live in numbered sections of the settings file and
 * are read and written through one key table. Questions to the user go through message boxes or
 * the ask callback handed in.
 */
#include "rules/config/contest_settings_form.h"

#include "foundation/last_error.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/text_utils.h"
#include "log/store/log_header.h"
#include "platform/ini_store.h"
#include "platform/message_box.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/locator.h"
#include "rules/config/config_dialog_hooks.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/rules_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The station details a profile holds, in the order they are written.
struct ProfileKey {
    unsigned key;
    // A pointer to member, applied as this->*k.member, lets LoadStation and SaveStation walk the
    // same table.
    std::string CContestSettings::*member;
};
// A row added here is both loaded and saved. Members without a row, such as the exchanges, the
// operators, the station name and the power, belong to the log and keep their values when a
// profile is loaded.
const ProfileKey kProfileKeys[] = {
    {KEY_StationInfo_Address1, &CContestSettings::strAddress1},
    {KEY_StationInfo_Address2, &CContestSettings::strAddress2},
    {KEY_StationInfo_Address3, &CContestSettings::strAddress3},
    {KEY_StationInfo_Callsign, &CContestSettings::strCallsign},
    {KEY_StationInfo_Name, &CContestSettings::strName},
    {KEY_StationInfo_Gridsquare, &CContestSettings::strGrid},
    {KEY_StationInfo_Club, &CContestSettings::strClub},
    {KEY_StationInfo_EMail, &CContestSettings::strEmail},
    {KEY_StationInfo_AddressCity, &CContestSettings::strCity},
    {KEY_StationInfo_AddressState, &CContestSettings::strState},
    {KEY_StationInfo_AddressZip, &CContestSettings::strZip},
    {KEY_StationInfo_AddressCountry, &CContestSettings::strCountry},
    {KEY_StationInfo_DxccPrefix, &CContestSettings::strDxccPrefix},
    {KEY_StationInfo_WazZone, &CContestSettings::strWazZone},
    {KEY_StationInfo_ItuZone, &CContestSettings::strItuZone},
    {KEY_StationInfo_StateProvinceOther, &CContestSettings::strStateProvince},
};

std::string profileSection(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "StationInfo%d", n);
    return name;
}

// An unknown key gives an empty string and not null, because a null key passed to writeProfile
// would remove the whole section.
const char* keyName(unsigned key)
{
    const char* name = SETTINGS_getName(key);
    return name ? name : "";
}

// The default handed over is empty, so a missing entry and an empty one look the same to the
// callers.
std::string readProfile(int n, unsigned key)
{
    std::string value;
    QxSettings().GetSettingStringByName(profileSection(n).c_str(), keyName(key), "", value);
    return value;
}

// Writes one value (null key: the whole section goes, null value: the key goes) and tells
// the user when the settings file refused it.
bool writeProfile(const std::string& section, const char* key, const char* value, const char* function)
{
    const std::string path = QxSettings().GetIniPath();
    if (platform::writeProfileString(section.c_str(), key, value, path))
        return true;
    CLastError error;
    // The name in brackets becomes the first line of the error box and tells which action failed;
    // it has no effect on the write.
    const std::string first = std::string("[") + function + "]\nProblem writing file, cause:";
    error.Show(first.c_str(), path.c_str(), platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

// Only spaces and tabs count as blanks. For a text of blanks alone begin runs up to end, the
// second loop does not start, and the result is empty.
std::string trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

// The length is bounded by the field's size, so a field filled to its last byte without a
// terminator is still read within its limits.
std::string headerText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

template <size_t N>
void setHeaderText(char (&field)[N], const std::string& value)
{
    // Clearing the whole field first leaves no tail of a longer old text behind the new one. The
    // copy stops at N - 1 bytes, so the last byte stays zero: an 8-byte field takes at most 7
    // bytes of text.
    std::memset(field, 0, N);
    std::memcpy(field, value.data(), std::min(value.size(), N - 1));
}

// Needs a variable called header in scope, and the member must be an array: sizeof on a pointer
// would give the pointer's size instead of the field's.
#define QX_HEADER_TEXT(member) headerText(header.member, sizeof header.member)

} // namespace

// Starts from the struct's defaults, which an id without a row keeps: the exchange is shown and
// required, the second exchange and the grid are not. For a known contest the option letters in
// column 4 replace them.
tagCONTEST_FORM_FLAGS CONTESTCFG_getFormFlags(int contestId, int modeCategory)
{
    tagCONTEST_FORM_FLAGS flags;
    const int row = RULES_findDxpeditionKind(contestId);
    if (row >= 0) {
        const char* letters = RULES_getDxpeditionText(row, 4);
        const std::string options = letters ? letters : "";
        const bool z = options.find('Z') != std::string::npos;
        // An exchange left empty that the rule set reads as serial numbers is never refused.
        const bool serials = RULES_emptyExchangeSendsSerials(contestId) != 0;
        // Z alone makes the exchange both shown and required; with serials allowed it is still
        // shown but may stay empty. Y shows it without requiring it, so the letters GY give a
        // required grid and an optional exchange.
        flags.nExchangeRequired = z && !serials;
        flags.nExchange2Required = options.find('2') != std::string::npos;
        flags.nGridRequired = options.find('G') != std::string::npos;
        flags.nExchangeShown = z || serials || options.find('Y') != std::string::npos;
    }
    // A second exchange of RTTY alone (a state or province beside the zone) whatever the letters.
    if (RULES_getLogFacts(contestId).secondExchange == qxf::secondExchange::RTTY_ONLY)
        flags.nExchange2Required = modeCategory == QX_MODECATEGORY_RTTY;
    // A contest asking its locator alone explains the Grid Square box with the same text.
    if ((flags.nExchangeShown || flags.nGridRequired) && row >= 0) {
        const char* id = RULES_getDxpeditionText(row, 5);
        // Column 5 holds the string id as decimal text, empty when the row has no explanation;
        // strtoul turns an empty text into 0, which means none.
        flags.nExplanationId = id ? unsigned(std::strtoul(id, nullptr, 10)) : 0;
    }
    return flags;
}

std::string CONTESTCFG_getExplanation(const tagCONTEST_FORM_FLAGS& flags)
{
    if (!flags.nExplanationId)
        return std::string();
    const char* english = RULES_getExplanationText(flags.nExplanationId);
    // The English text from the rules table goes along as the fallback, and a null one is made
    // empty first.
    return APP_string(flags.nExplanationId, english ? english : "");
}

std::string CONTESTCFG_getPowerLabel(int contestId)
{
    // The two special labels return from their cases; DEFAULT leaves the switch and shares the
    // last return, so a value outside the enum would also get the plain power label.
    switch (RULES_getLogFacts(contestId).powerField) {
    case qxf::powerField::LICENSE_YEAR:
        return APP_string(58242, "License year:");
    case qxf::powerField::OP_NAME:
        return APP_string(58383, "Op. name");
    case qxf::powerField::DEFAULT:
        break;
    }
    return APP_string(58241, "Power:");
}

// The contests whose label is replaced in CONTESTCFG_getPowerLabel are the ones that need the
// text; an ordinary power may stay empty.
bool CONTESTCFG_requiresPowerText(int contestId)
{
    return RULES_getLogFacts(contestId).powerField != qxf::powerField::DEFAULT;
}

bool CONTESTCFG_hasDuration(int contestId)
{
    return RULES_getLogFacts(contestId).duration == qxf::duration::DAYS;
}

void CContestSettings::FromHeader(const tagLOG_HEADER& header)
{
    strCallsign = QX_HEADER_TEXT(szMyCall);
    strGrid = QX_HEADER_TEXT(szMyGrid);
    strExchange = QX_HEADER_TEXT(szSentExchange);
    strExchange2 = QX_HEADER_TEXT(szSentExchange2);
    strDxccPrefix = QX_HEADER_TEXT(szDxccPrefix);
    strWazZone = QX_HEADER_TEXT(szWazZone);
    strItuZone = QX_HEADER_TEXT(szItuZone);
    strStateProvince = QX_HEADER_TEXT(szStateProvince);
    strFieldDayClass = QX_HEADER_TEXT(szFieldDayClass);
    strName = QX_HEADER_TEXT(szName);
    strAddress1 = QX_HEADER_TEXT(szAddress1);
    strAddress2 = QX_HEADER_TEXT(szAddress2);
    strAddress3 = QX_HEADER_TEXT(szAddress3);
    strCity = QX_HEADER_TEXT(szCity);
    strState = QX_HEADER_TEXT(szState);
    strZip = QX_HEADER_TEXT(szPostalCode);
    strCountry = QX_HEADER_TEXT(szCountry);
    strEmail = QX_HEADER_TEXT(szEmail);
    strClub = QX_HEADER_TEXT(szClub);
    strOperators = QX_HEADER_TEXT(szOperators);
    strStationName = QX_HEADER_TEXT(szStationName);
    strPower = QX_HEADER_TEXT(szPower);
    nTimeDistribution = header.nTimeDistribution;
    nContestId = header.nContestId;
    nModeCategory = header.nModeCategoryId;
    nCategory = header.nCategoryId;
    nOverlay = header.nOverlayId;
    nPowerClass = header.nPowerClassId;
    nBandPlan = header.byBandPlan;
    nDxpeditionDays = header.byDxpeditionDays;
    // Has to come last, since it reads the contest id and mode category set above. It may replace
    // the mode category just read, so a log of an RTTY contest stored as CW shows RTTY in the
    // form.
    OnContestChanged();
}

// Texts longer than their header field are cut by setHeaderText. The mode category written is the
// one the form shows, including one forced by the contest.
void CContestSettings::ToHeader(tagLOG_HEADER& header) const
{
    setHeaderText(header.szMyCall, strCallsign);
    setHeaderText(header.szMyGrid, strGrid);
    setHeaderText(header.szSentExchange, strExchange);
    setHeaderText(header.szSentExchange2, strExchange2);
    setHeaderText(header.szDxccPrefix, strDxccPrefix);
    setHeaderText(header.szWazZone, strWazZone);
    setHeaderText(header.szItuZone, strItuZone);
    setHeaderText(header.szStateProvince, strStateProvince);
    setHeaderText(header.szFieldDayClass, strFieldDayClass);
    setHeaderText(header.szName, strName);
    setHeaderText(header.szAddress1, strAddress1);
    setHeaderText(header.szAddress2, strAddress2);
    setHeaderText(header.szAddress3, strAddress3);
    setHeaderText(header.szCity, strCity);
    setHeaderText(header.szState, strState);
    setHeaderText(header.szPostalCode, strZip);
    setHeaderText(header.szCountry, strCountry);
    setHeaderText(header.szEmail, strEmail);
    setHeaderText(header.szClub, strClub);
    setHeaderText(header.szOperators, strOperators);
    setHeaderText(header.szStationName, strStationName);
    setHeaderText(header.szPower, strPower);
    header.nTimeDistribution = nTimeDistribution;
    header.nContestId = nContestId;
    header.nModeCategoryId = nModeCategory;
    header.nCategoryId = nCategory;
    header.nOverlayId = nOverlay;
    header.nPowerClassId = nPowerClass;
    // Both fields are single bytes in the header; the listed plans (0 to 9) and the accepted
    // durations (1 to 15) fit.
    header.byBandPlan = uint8_t(nBandPlan);
    header.byDxpeditionDays = uint8_t(nDxpeditionDays);
}

namespace {

// A contest whose row names its contest in ADIF for some modes but for no digital one is not
// held in a digital mode.
bool heldInDigitalModes(int contestId)
{
    // Mode kinds are 0 for CW, 1 for phone and 2 for digital. A row with no CW or phone name says
    // nothing about its modes, so digital is allowed; a row with a CW name and no digital name
    // refuses it.
    const bool named = RULES_getAdifContestName(contestId, 0) || RULES_getAdifContestName(contestId, 1);
    return !named || RULES_getAdifContestName(contestId, 2);
}

bool isDigital(int modeCategory)
{
    return modeCategory == QX_MODECATEGORY_RTTY || modeCategory == QX_MODECATEGORY_DIGITAL;
}

} // namespace

// Works in three steps: remember the station's own choice, let the contest override it, then
// rebuild the flags. With CW chosen, an RTTY contest sets the forced and shown mode to RTTY. At
// the next contest without a mode of its own the shown mode equals the forced one, so the choice
// is still CW, which is shown again while the forced mode returns to -1.
void CContestSettings::OnContestChanged()
{
    // A contest held in one mode alone takes its category: a new log's CW would otherwise
    // stay for an RTTY contest. The station's own choice comes back with the next contest,
    // or walking the list through an RTTY contest would name a CW contest's log RTTY.
    if (nModeCategory != nForcedModeCategory)
        nChosenModeCategory = nModeCategory;
    const int own = RULES_getOwnModeCategory(nContestId);
    int mode = own >= 0 ? own : nChosenModeCategory;
    if (isDigital(mode) && !heldInDigitalModes(nContestId))
        mode = QX_MODECATEGORY_CW;
    // Remembering the override is what lets the next call tell a mode set by the contest from one
    // picked by the user.
    nForcedModeCategory = mode != nChosenModeCategory ? mode : -1;
    nModeCategory = mode;
    // Computed after the mode is settled, because a second exchange that belongs to RTTY alone
    // depends on it.
    flags = CONTESTCFG_getFormFlags(nContestId, nModeCategory);
}

// The checks of OK, LoadStation and SaveStation all start from this, so a box holding only blanks
// counts as empty and profiles are stored without outer blanks.
void CContestSettings::CleanTexts()
{
    for (std::string* text : {&strCallsign, &strGrid, &strExchange, &strExchange2, &strDxccPrefix, &strWazZone,
                              &strItuZone, &strStateProvince, &strName, &strAddress1, &strAddress2, &strAddress3,
                              &strCity, &strState, &strZip, &strCountry, &strEmail, &strClub, &strStationName,
                              &strPower, &strFieldDayClass})
        *text = trim(*text);
    // The station name travels in LAN frames and file names: one word of printable ASCII.
    for (size_t i = 0; i < strStationName.size(); ++i) {
        // Inner blanks and bytes outside printable ASCII become underscores, as does @ anywhere
        // and ~ in first place: "~Shack 1" turns into "_Shack_1".
        const unsigned char c = static_cast<unsigned char>(strStationName[i]);
        if (c == '@' || (i == 0 && c == '~') || c < '!' || c > '~')
            strStationName[i] = '_';
    }
}

// Stops at the first refusal, so the order decides which box gets the focus. The required boxes
// explain themselves through RefuseEmpty, while a bad callsign or locator is refused by the return
// value alone. Texts are cleaned first and stay cleaned even when OK is refused.
int CContestSettings::CheckForOk()
{
    CleanTexts();
    // A group title in the contest list carries this id and is no contest, so nothing else is
    // worth checking.
    if (nContestId == QX_CONTEST_KIND_HEADING)
        return IDC_CS_CONTEST;
    if (!TOOLS_isCallsign(strCallsign.c_str()))
        return IDC_CS_CALLSIGN;
    // JN45, for example, is offered as JN45LL. After No the text stays as typed and goes on to the
    // subsquare check below.
    if (strGrid.size() == 4 && LOCATOR_isValidSquare(strGrid.c_str())) {
        const std::string centre = strGrid + "LL";
        char text[256];
        std::snprintf(text, sizeof text,
                      APP_string(58102, "QX needs the full 6-characters locator.\nDo you want to configure the locator "
                                        "with %s, which corresponds to the center?")
                          .c_str(),
                      centre.c_str());
        if (platform::messageBox(text, "Quoxtera", platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES)
            strGrid = centre;
    }
    // An empty locator passes here; whether the contest needs one is decided by nGridRequired
    // below.
    if (!strGrid.empty() && !LOCATOR_isValidSubsquare(strGrid.c_str()))
        return IDC_CS_GRID;
    if (strCallsign.empty())
        return IDC_CS_CALLSIGN;
    if (flags.nGridRequired && strGrid.empty()) {
        RefuseEmpty(IDC_CS_GRID);
        return IDC_CS_GRID;
    }
    if (flags.nExchangeRequired && strExchange.empty()) {
        RefuseEmpty(IDC_CS_EXCHANGE);
        return IDC_CS_EXCHANGE;
    }
    // A name that goes out after the serial as one word, on the air and in the Cabrillo
    // name column: a serial typed into it would be sent twice.
    if (RULES_getLogFacts(nContestId).sentCheck == qxf::sentCheck::ONE_WORD_NAME &&
        strExchange.find_first_of(" \t0123456789") != std::string::npos) {
        // An empty exchange does not get here, as there is no blank or digit to find in it; "ANNA
        // 12" does. The box appears only if the contest has an explanation, but the exchange is
        // refused either way.
        ShowExchangeHelp();
        return IDC_CS_EXCHANGE;
    }
    // The country lookup stands last, so it runs only when the second exchange is required and
    // still empty.
    if (flags.nExchange2Required && strExchange2.empty() && SendsSecondExchange()) {
        RefuseEmpty(IDC_CS_EXCHANGE2);
        return IDC_CS_EXCHANGE2;
    }
    if (CONTESTCFG_requiresPowerText(nContestId) && strPower.empty()) {
        RefuseEmpty(IDC_CS_POWER);
        return IDC_CS_POWER;
    }
    return 0;
}

std::string CContestSettings::GetBoxName(int control) const
{
    switch (control) {
    case IDC_CS_GRID: return "Grid Square";
    case IDC_CS_EXCHANGE: return "Exchange";
    case IDC_CS_EXCHANGE2: return "Exchange (second box)";
    case IDC_CS_POWER: {
        // The label is made for the form and ends in a colon; stripped, "License year:" reads well
        // inside the quotes of RefuseEmpty.
        std::string label = CONTESTCFG_getPowerLabel(nContestId);
        while (!label.empty() && (label.back() == ':' || label.back() == ' '))
            label.pop_back();
        return label;
    }
    default: return std::string();
    }
}

// Contests without an RTTY-only second exchange answer yes without a lookup. For the others the
// entity prefix found for the callsign must equal one of the listed countries, so the callsign has
// to be filled in and cleaned before this is asked.
bool CContestSettings::SendsSecondExchange() const
{
    if (RULES_getLogFacts(nContestId).secondExchange != qxf::secondExchange::RTTY_ONLY)
        return true;
    tagCTY_ENTITY entity {};
    if (!CTY_lookupCallsignWithoutLog(strCallsign.c_str(), &entity))
        return false; // as the rule set, which finds no state then either
    for (const char* country : qxf::RTTY_SECOND_EXCHANGE_COUNTRIES)
        if (std::strcmp(entity.szPrefix, country) == 0)
            return true;
    return false;
}

void CContestSettings::RefuseEmpty(int control) const
{
    // The box is named first: an explanation alone does not say which box OK waits for, and
    // a box without one would make the refusal look like a dialog that ignores OK.
    std::string text = "\"" + GetBoxName(control) + "\" is needed for this contest.";
    // Without an explanation the box holds one sentence, such as "Grid Square" is needed for this
    // contest; with one, the explanation follows after an empty line.
    if (const std::string explanation = CONTESTCFG_getExplanation(flags); !explanation.empty())
        text += "\n\n" + explanation;
    platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
}

bool CContestSettings::NeedsFieldDayClass() const
{
    return RULES_getLogFacts(nContestId).fieldDayClass == qxf::fieldDayClass::ASKED;
}

// False means no box was shown, because the contest has no explanation.
bool CContestSettings::ShowExchangeHelp() const
{
    if (!flags.nExplanationId)
        return false;
    platform::messageBox(CONTESTCFG_getExplanation(flags), "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
    return true;
}

// Besides building the list, this may change nBandPlan. With titles for plans 0 and 3 and
// nBandPlan at 5, the list holds 0 and 3 and the member becomes 0.
std::vector<std::pair<int, std::string>> CContestSettings::FillBandPlans()
{
    std::vector<std::pair<int, std::string>> plans;
    bool selected = false;
    for (int n = 0; n < CONTESTCFG_BAND_PLAN_COUNT; ++n) {
        std::string title = CONTESTCFG_bandPlanTitle(n);
        if (title.empty()) {
            // Plans without a title are left out, so a plan's place in the list can differ from
            // its number; use the number in the pair. Plan 0 is always listed, which makes it a
            // valid fallback.
            if (n != 0)
                continue;
            title = CONTESTCFG_bandPlanCaption(0); // makes the default plan when it is missing
        }
        plans.emplace_back(n, title);
        selected = selected || n == nBandPlan;
    }
    if (!selected)
        nBandPlan = 0;
    return plans;
}

// A profile without a name is captioned by its number, for instance "Station 2".
std::string CContestSettings::GetStationCaption(int n) const
{
    std::string name = readProfile(n, KEY_StationInfo_StationInfoName);
    if (!name.empty())
        return name;
    char caption[64];
    std::snprintf(caption, sizeof caption, APP_string(58565, "Station %d").c_str(), n);
    return caption;
}

// The stored name alone decides this: details in a section without a name do not make the profile
// defined.
bool CContestSettings::IsStationDefined(int n) const { return !readProfile(n, KEY_StationInfo_StationInfoName).empty(); }

void CContestSettings::LoadStation(int n)
{
    // Tidies the members that the profile does not replace, such as the exchange and the power.
    // The loop then overwrites the rest, and an entry missing from the profile empties its member.
    CleanTexts();
    for (const ProfileKey& k : kProfileKeys)
        this->*k.member = readProfile(n, k.key);
}

// The name is settled before any detail is written, since the name is what makes the profile
// defined. An existing profile keeps its name and is overwritten without a question.
bool CContestSettings::SaveStation(int n, const ContestSettingsAskText& ask)
{
    const std::string section = profileSection(n);
    if (!IsStationDefined(n)) {
        std::string name;
        // An empty callback is tested before the call, because calling an empty std::function
        // throws. It counts as a cancelled question, as does an empty name.
        if (!ask || !ask(APP_string(58567, "Set station name or callsign..."),
                         APP_string(58570, "Enter a name or a callsign for this station:"), name) ||
            name.empty())
            return false;
        if (!writeProfile(section, keyName(KEY_StationInfo_StationInfoName), name.c_str(),
                          "CContestSettingsDlg::OnSaveStation"))
            return false;
    }
    CleanTexts();
    // The first refused write ends the loop, so the user gets one error box and not one for each
    // remaining key.
    for (const ProfileKey& k : kProfileKeys)
        if (!writeProfile(section, keyName(k.key), (this->*k.member).c_str(), "CContestSettingsDlg::OnSaveStation"))
            return false;
    return true;
}

void CContestSettings::RenameStation(int n, const ContestSettingsAskText& ask)
{
    if (!IsStationDefined(n)) {
        platform::messageBox(APP_string(58566, "You need to create a station by saving it before renaming."),
                             "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // The question opens with the current name filled in, so an empty answer means the user
    // cleared it on purpose.
    std::string name = readProfile(n, KEY_StationInfo_StationInfoName);
    if (!ask || !ask(APP_string(58567, "Set station name or callsign..."),
                     APP_string(58568, "Enter a name or a callsign for this station (or empty to delete it):"), name))
        return;
    const std::string section = profileSection(n);
    if (!name.empty()) {
        writeProfile(section, keyName(KEY_StationInfo_StationInfoName), name.c_str(),
                     "CContestSettingsDlg::OnRenameStation");
        return;
    }
    // Null key and null value remove the whole section, name and details together, after which
    // IsStationDefined is false for this profile.
    if (platform::messageBox(APP_string(58569, "Do you really want to delete this station?"), "Quoxtera",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES)
        writeProfile(section, nullptr, nullptr, "CContestSettingsDlg::OnRenameStation");
}

// The section comes from the settings name table and not from profileSection, so the value is
// shared by all station profiles.
void CContestSettings::SetDefaultPowerClass(int powerClass)
{
    char value[16];
    std::snprintf(value, sizeof value, "%d", powerClass);
    writeProfile(keyName(SECTION_StationInfo), keyName(KEY_StationInfo_DefaultPowerClass), value,
                 "CContestSettingsDlg::OnBnClickedSetDefault");
}

// The limits are the same constants SetDuration tests, so the prompt reads 1 to 15 and stays right
// if they change.
std::string CContestSettings::GetDurationPrompt() const
{
    char prompt[160];
    std::snprintf(prompt, sizeof prompt,
                  APP_string(58694, "Enter the duration of the DXPedition in days (%d to %d):").c_str(),
                  CONTESTCFG_MIN_DAYS, CONTESTCFG_MAX_DAYS);
    return prompt;
}

std::string CContestSettings::GetDurationValue() const
{
    // Zero days stands for no duration chosen yet, and 4 is offered instead.
    return std::to_string(nDxpeditionDays ? nDxpeditionDays : 4);
}

// At most two characters are accepted before the conversion, which keeps atoi far from overflow. "
// 7 " is trimmed and stored as 7, "100" fails on its length, and "0" and "16" fail on the range.
bool CContestSettings::SetDuration(const std::string& text)
{
    const std::string value = trim(text);
    if (value.empty() || value.size() > 2 || !TOOLS_isNumber(value.c_str(), 0))
        return false;
    const int days = std::atoi(value.c_str());
    if (days < CONTESTCFG_MIN_DAYS || days > CONTESTCFG_MAX_DAYS)
        return false;
    nDxpeditionDays = days;
    return true;
}

// Empty lines inside the text are kept, but a closing line feed adds none: "a\r\n\nb\n" gives "a",
// an empty line and "b". An empty text gives no lines.
std::vector<std::string> CONTESTCFG_splitWorkingConditions(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}
