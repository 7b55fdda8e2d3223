#include "refdata/data_file_servers.h"

#include "foundation/settings_store.h"

namespace {

// The check-partial master files come from the Super Check Partial site, and the beacon
// status from the NCDXF's own beacon pages: both public and long at these addresses. The
// country files, grid outlines, exchange databases, FCC tables and spotter lists are files
// of the program's own format that no public server holds.
constexpr tagDATA_FILE_SERVER kServers[DATAFILES_SERVER_COUNT] = {
    {"DataFiles", "MakerServer", "Country files, grid squares, exchange databases, HF.SCP", "", "/files/country/CTY.DAT",
     false},
    {"DataFiles", "ScpServer", "Check-partial master files (MASTER.SCP, MASTER.DTA)", "https://www.supercheckpartial.com",
     "/downloads/MASTER.SCP", false},
    {"DataFiles", "FccServer", "US and Canadian callsign database (FCC.IDX, FCC.DTA)", "", "/baseFcc/fcc.idx", false},
    {"NCDXF", "BaseAddress", "NCDXF beacon status", "https://www.ncdxf.org/beacon/", "IBPStatus.csv", true},
    {"DxCluster", "SpottersDownloadBase", "Spotter databases (RBN_NODES.DAT, SPOTTERS.DAT)", "", "SPOTTERS.DAT", true},
};

int checked(int server) { return server >= 0 && server < DATAFILES_SERVER_COUNT ? server : DATAFILES_MAKER; }

} // namespace

const tagDATA_FILE_SERVER& DATAFILES_server(int server) { return kServers[checked(server)]; }

std::string DATAFILES_normalise(int server, std::string address)
{
    while (!address.empty() && (address.back() == ' ' || address.back() == '\t'))
        address.pop_back();
    while (!address.empty() && (address.front() == ' ' || address.front() == '\t'))
        address.erase(0, 1);
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    if (!address.empty() && DATAFILES_server(server).folder)
        address += '/';
    return address;
}

std::string DATAFILES_address(int server)
{
    const tagDATA_FILE_SERVER& s = DATAFILES_server(server);
    std::string address;
    QxSettings().GetSettingStringByName(s.section, s.key, s.defaultUrl, address);
    return DATAFILES_normalise(server, address);
}

std::string DATAFILES_notConfiguredText(int server)
{
    const tagDATA_FILE_SERVER& s = DATAFILES_server(server);
    return std::string("No download server is configured.\nSet [") + s.section + "] " + s.key +
           " in Options > Data files > Download servers...";
}

std::string DATAFILES_makerServer() { return DATAFILES_address(DATAFILES_MAKER); }
std::string DATAFILES_scpServer() { return DATAFILES_address(DATAFILES_SCP); }
std::string DATAFILES_fccServer() { return DATAFILES_address(DATAFILES_FCC); }
