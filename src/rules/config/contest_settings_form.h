// The contest configuration form without its window: the members the dialog edits, how
// the chosen contest kind shapes the form (which exchange fields show and are required,
// the power field's label, the duration button), the text cleaning and the checks of OK
// in their order, the five stored station profiles, the band-plan list and the default
// power class. The Qt dialog (rules/ui/contest_settings_dlg.h) binds controls to it;
// everything here runs and is tested without a display.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct tagLOG_HEADER;

// Control ids: a refused OK names the control to focus with one of these; the mode
// category's list besides.
enum : int {
    IDC_CS_CONTEST = 1000,
    IDC_CS_CALLSIGN = 1001,
    IDC_CS_GRID = 1002,
    IDC_CS_EXCHANGE = 1003,
    IDC_CS_EXCHANGE2 = 1017,
    IDC_CS_POWER = 1015,
    IDC_CS_MODE = 1010,
};

// How a contest kind shapes the form.
struct tagCONTEST_FORM_FLAGS {
    int nExchangeRequired = 1;
    int nExchange2Required = 0; // also: the second exchange is shown
    int nGridRequired = 0;
    int nExchangeShown = 1;
    unsigned nExplanationId = 0; // string id of the "?" explanation; 0 none
};

tagCONTEST_FORM_FLAGS CONTESTCFG_getFormFlags(int contestId, int modeCategory);
// The text of the "?" explanation in the user's language; empty when there is none.
std::string CONTESTCFG_getExplanation(const tagCONTEST_FORM_FLAGS& flags);
// The power field's label text (license year, operator name or power).
std::string CONTESTCFG_getPowerLabel(int contestId);
// Contests whose power field holds a text that OK requires.
bool CONTESTCFG_requiresPowerText(int contestId);
// Contests with a duration in days.
bool CONTESTCFG_hasDuration(int contestId);

constexpr int CONTESTCFG_PROFILE_COUNT = 5;
constexpr int CONTESTCFG_BAND_PLAN_COUNT = 10;
constexpr int CONTESTCFG_MIN_DAYS = 1;
constexpr int CONTESTCFG_MAX_DAYS = 15;

// Asks for a line of text (title, prompt, value in and out); false when cancelled.
using ContestSettingsAskText = std::function<bool(const std::string& title, const std::string& prompt, std::string& value)>;

class CContestSettings {
public:
    std::string strCallsign, strGrid, strExchange, strExchange2;
    std::string strDxccPrefix, strWazZone, strItuZone, strStateProvince;
    std::string strName, strAddress1, strAddress2, strAddress3;
    std::string strCity, strState, strZip, strCountry, strEmail, strClub;
    std::string strOperators, strStationName, strPower, strFieldDayClass;
    int nTimeDistribution = 0;
    int nContestId = 0;
    int nModeCategory = 0;
    int nCategory = 0;
    int nOverlay = 0;
    int nPowerClass = 0;
    int nBandPlan = 0;
    int nDxpeditionDays = 0;
    tagCONTEST_FORM_FLAGS flags;
    // The mode category the station chose itself, and the one the form shows in its place
    // (-1 none) while a contest held in a mode of its own, or in no digital mode, is chosen;
    // the next contest gets the station's choice back.
    int nChosenModeCategory = -1;
    int nForcedModeCategory = -1;

    // The members from a log header and back (the header's other fields stay).
    void FromHeader(const tagLOG_HEADER& header);
    void ToHeader(tagLOG_HEADER& header) const;

    // Recomputes the form flags from the contest id and the mode category; a contest held in
    // a mode of its own takes it, and a contest held in none of the digital modes leaves a
    // digital category for the one the station chose (CW when it chose none other).
    void OnContestChanged();

    // Blanks off both ends of every text but the operators; the station name becomes one
    // printable word.
    void CleanTexts();

    // The checks of OK in order, after the window saved its controls into the members:
    // 0 when every check passes, else the control that refused (IDC_CS_CONTEST for a
    // heading row). A 4-character square is offered as its centre in a Yes/No box; an
    // empty box the contest requires is named, with the contest's explanation.
    int CheckForOk();
    // The name of a box OK may refuse, as the dialog labels it; and the refusal of an empty
    // box the contest requires: its name, then the contest's explanation.
    std::string GetBoxName(int control) const;
    void RefuseEmpty(int control) const;
    // Whether the station sends the second exchange: a RTTY-only one (a state or province)
    // comes from the USA and Canada alone, and the box stays empty elsewhere.
    bool SendsSecondExchange() const;
    // The Field Day class is asked once the checks pass.
    bool NeedsFieldDayClass() const;

    // The band plans to list (number, title); the member falls back to plan 0 when its
    // plan is not listed.
    std::vector<std::pair<int, std::string>> FillBandPlans();

    // Profile n (1 to 5): its button caption and whether it can be loaded.
    std::string GetStationCaption(int n) const;
    bool IsStationDefined(int n) const;
    // Reads the station's details of profile n into the members.
    void LoadStation(int n);
    // Writes the members into profile n, asking for a name first when it has none.
    // False when nothing was written (no name given, or the settings file refused).
    bool SaveStation(int n, const ContestSettingsAskText& ask);
    // Renames profile n, or deletes it on an empty name and a confirmation.
    void RenameStation(int n, const ContestSettingsAskText& ask);
    // Stores the power class as the default of new logs.
    void SetDefaultPowerClass(int powerClass);

    // The prompt of the duration question and the value offered.
    std::string GetDurationPrompt() const;
    std::string GetDurationValue() const;
    // A number from 1 to 15 becomes the duration; false (and no change) otherwise.
    bool SetDuration(const std::string& text);

    // The "?" explanation of the exchange, shown in an information box when there is one.
    bool ShowExchangeHelp() const;
};

// Line texts of the working-conditions text, one per line of the text (a CR before the
// line feed dropped); the rest after the last line feed counts when not empty.
std::vector<std::string> CONTESTCFG_splitWorkingConditions(const std::string& text);
