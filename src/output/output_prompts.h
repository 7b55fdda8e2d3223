// The questions the log writers ask the user while they write (a section, a DOK, a club,
// the off times). The UI installs the dialogs behind them; with none installed every
// question is answered as if cancelled, which each writer handles as its Cancel case.
#pragma once
#include <functional>
#include <string>

// What the REG1TEST station-data question shows and gives back; one record serves every
// band of a run, so what was typed for one band is offered again for the next.
struct tagREG1TEST_STATION {
    std::string band; // the REG1TEST band name, shown, not edited
    std::string stationAddress1, stationAddress2, email, ownerName, power, receiver, transmitter, contestName,
        antennas, ownerAddress1, ownerAddress2, ownerCity, ownerCountry, ownerPhone, ownerPostalCode, ownerCall, club;
    int antennaHeight = 0; // metres above ground, 0 to 100
    int altitude = 0;      // metres above sea level, 0 to 5000
};

struct tagOUTPUT_PROMPTS {
    // One-line prompt: title, prompt text, value in and out; true on OK.
    std::function<bool(const std::string& title, const std::string& prompt, std::string& value)> askText =
        [](const std::string&, const std::string&, std::string&) { return false; };
    // The off-time dialog: the finished "OFFTIME:" lines; true on OK.
    std::function<bool(std::string& offTimeText)> breakTimes = [](std::string&) { return false; };
    // The REG1TEST station data of one band; true on OK.
    std::function<bool(tagREG1TEST_STATION& station)> reg1testStation = [](tagREG1TEST_STATION&) { return false; };
};

// Installs the prompts and returns the previous ones; a member left empty gets its default.
tagOUTPUT_PROMPTS MAKELOG_setPrompts(tagOUTPUT_PROMPTS prompts);
const tagOUTPUT_PROMPTS& MAKELOG_getPrompts();

// A one-line prompt; false (value unchanged) when cancelled or nobody can answer.
bool MAKELOG_askText(const std::string& title, const std::string& prompt, std::string& value);
