// Short forms of the settings store's by-name accessors, for code that reads and writes
// keys whose names it builds (window names, per-window sections).
#pragma once
#include "foundation/settings_store.h"

#include <string>

inline std::string APP_readSetting(const char* section, const char* key, const char* defaultText)
{
    std::string out;
    QxSettings().GetSettingStringByName(section, key, defaultText, out);
    return out;
}

inline int APP_readSettingInt(const char* section, const char* key, int defaultValue)
{
    const std::string text = APP_readSetting(section, key, std::to_string(defaultValue).c_str());
    return SETTINGS_parseInt(text.c_str()); // the same leading-number reading as by id
}

// A null text deletes the key.
inline void APP_writeSetting(const char* section, const char* key, const char* text)
{
    QxSettings().WriteSettingStringByName(section, key, text);
}

inline void APP_writeSettingInt(const char* section, const char* key, int value)
{
    APP_writeSetting(section, key, std::to_string(value).c_str());
}
