// Short forms of the application object's by-name settings accessors, for code that
// reads and writes keys whose names it builds (window names, per-window sections).
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_store.h"

#include <string>

inline std::string APP_readSetting(const char* section, const char* key, const char* defaultText)
{
    std::string out;
    QxApp().GetSettingStringByName(section, key, defaultText, out);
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
    QxApp().WriteSettingStringByName(section, key, text);
}

inline void APP_writeSettingInt(const char* section, const char* key, int value)
{
    APP_writeSetting(section, key, std::to_string(value).c_str());
}
