// Where data files are downloaded from. The servers are deployment settings (section
// DataFiles, keys MakerServer, ScpServer and FccServer, each a base URL such as
// "https://files.example.org"); while one is not set, downloads from it are not offered.
#pragma once
#include <string>

std::string DATAFILES_makerServer();
std::string DATAFILES_scpServer();
// The host of the US licence database files.
std::string DATAFILES_fccServer();
