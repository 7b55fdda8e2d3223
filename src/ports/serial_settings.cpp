#include "ports/serial_settings.h"

#include "app/qx_app.h"

#include <cstdio>
#include <ctime>

std::string SERIAL_getDevicePath(int port)
{
    char key[16], defaultPath[32];
    std::snprintf(key, sizeof key, "COM%d", port);
    std::snprintf(defaultPath, sizeof defaultPath, "/dev/ttyS%d", port - 1);
    std::string path;
    QxApp().GetSettingStringByName("SerialDevices", key, defaultPath, path);
    return path.empty() ? std::string(defaultPath) : path;
}

std::string SERIAL_readTraceSetting(int port)
{
    char key[16];
    std::snprintf(key, sizeof key, "COM%d", port);
    std::string value;
    QxApp().GetSettingStringByName("Debug", key, "0", value);
    return value;
}

std::string SERIAL_traceFilePath(int port)
{
    return QxApp().GetCfgPath() + "COM" + std::to_string(port) + "_debug.txt";
}

void SERIAL_appendTraceLine(const std::string& path, const std::string& line)
{
    // Same line shape as the program's other appended logs: UTC stamp, then the text.
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::fprintf(f, "%04d/%02d/%02d-%02d:%02d:%02d: %s\n", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                 utc.tm_hour, utc.tm_min, utc.tm_sec, line.c_str());
    std::fclose(f);
}
