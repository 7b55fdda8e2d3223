/*
 * Reads the server addresses from the settings and strips trailing slashes, so a path starting
 * with "/" can be appended directly.
 */
#include "refdata/ui/data_file_servers.h"

#include "app/qx_app.h"

namespace {
std::string baseUrl(const char* key)
{
    std::string url;
    QxApp().GetSettingStringByName("DataFiles", key, "", url);
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}
} // namespace

std::string DATAFILES_makerServer() { return baseUrl("MakerServer"); }
std::string DATAFILES_scpServer() { return baseUrl("ScpServer"); }
