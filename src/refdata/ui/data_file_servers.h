// Where data files are downloaded from. The servers are deployment settings (section
// DataFiles, keys MakerServer and ScpServer, each a base URL such as
// "https://files.example.org"); while one is not set, downloads from it are not offered.
#pragma once
#include <string>

std::string DATAFILES_makerServer();
std::string DATAFILES_scpServer();
