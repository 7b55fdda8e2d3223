/*
 * Turns a port number into its "COM<n>" key or name and gives back the device path, the trace mode
 * or the trace file.
 */
#include "ports/serial_settings.h"

#include "foundation/file_utils.h"
#include "foundation/settings_store.h"

#include <cstdio>

std::string SERIAL_getDevicePath(int port)
{
    char key[16], defaultPath[32];
    std::snprintf(key, sizeof key, "COM%d", port);
    std::snprintf(defaultPath, sizeof defaultPath, "/dev/ttyS%d", port - 1);
    std::string path;
    QxSettings().GetSettingStringByName("SerialDevices", key, defaultPath, path);
    // A key stored with an empty value also falls back to the default, so port 3 still gives
    // /dev/ttyS2.
    return path.empty() ? std::string(defaultPath) : path;
}

std::string SERIAL_readTraceSetting(int port)
{
    char key[16];
    std::snprintf(key, sizeof key, "COM%d", port);
    std::string value;
    QxSettings().GetSettingStringByName("Debug", key, "0", value);
    return value;
}

std::string SERIAL_traceFilePath(int port)
{
    return QxSettings().GetCfgPath() + "COM" + std::to_string(port) + "_debug.txt";
}

void SERIAL_appendTraceLine(const std::string& path, const std::string& line)
{
    TOOLS_appendToLogFile(path, "%s", line.c_str());
}
