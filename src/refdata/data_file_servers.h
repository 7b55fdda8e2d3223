// Where data files are downloaded from: one setting per server, each a base address to
// which the download adds its file's path. A server with a public source at a stable
// address has it as its default; the others are empty until the user sets them (Options >
// Data files > "Download servers..."), and a download from an empty one says which setting
// is missing.
#pragma once
#include <string>

enum DataFileServer {
    DATAFILES_MAKER,    // country files, GRIDS.DTA, exchange databases, HF.SCP
    DATAFILES_SCP,      // MASTER.SCP and MASTER.DTA
    DATAFILES_FCC,      // FCC.IDX and FCC.DTA
    DATAFILES_BEACONS,  // the NCDXF beacon status files
    DATAFILES_SPOTTERS, // RBN_NODES.DAT and SPOTTERS.DAT
    DATAFILES_SERVER_COUNT
};

struct tagDATA_FILE_SERVER {
    const char* section;
    const char* key;
    const char* title;      // what the server gives, as the dialog shows it
    const char* defaultUrl; // "" when there is no public source
    const char* probePath;  // a file the server holds, asked for by the dialog's test
    bool folder;            // the address is a folder: it ends with '/' (else it has none)
};

const tagDATA_FILE_SERVER& DATAFILES_server(int server);

// The setting's address, or its default while the setting is not written; normalised to
// end with '/' for a folder and without one for a host (a file path starting with '/'
// follows). Empty when none is set.
std::string DATAFILES_address(int server);
// The same for an address typed (not yet written).
std::string DATAFILES_normalise(int server, std::string address);

// "No download server is configured." with the setting to set and where.
std::string DATAFILES_notConfiguredText(int server);

std::string DATAFILES_makerServer();
std::string DATAFILES_scpServer();
// The host of the US licence database files.
std::string DATAFILES_fccServer();
