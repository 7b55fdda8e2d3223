#include "refdata/data_file_servers.h"

#include "foundation/settings_store.h"

namespace {
std::string baseUrl(const char* key)
{
    std::string url;
    QxSettings().GetSettingStringByName("DataFiles", key, "", url);
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}
} // namespace

std::string DATAFILES_makerServer() { return baseUrl("MakerServer"); }
std::string DATAFILES_scpServer() { return baseUrl("ScpServer"); }
std::string DATAFILES_fccServer() { return baseUrl("FccServer"); }
