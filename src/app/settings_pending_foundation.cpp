// Stand-in for the settings store until it lands: every read gives the caller's default,
// every write is dropped. Nothing is pretended to be saved. Removed when the store exists.
#include "app/qx_app.h"

#include <cstdio>

int CQxApp::GetSettingString(unsigned, unsigned, const char* defaultText, std::string& out) const
{
    out = defaultText ? defaultText : "";
    return int(out.size());
}
int CQxApp::GetSettingStringByName(const char*, const char*, const char* defaultText, std::string& out) const
{
    out = defaultText ? defaultText : "";
    return int(out.size());
}
int CQxApp::GetSettingBool(unsigned, unsigned, int defaultFlag, int& out) const
{
    out = defaultFlag ? 1 : 0;
    return out;
}
int CQxApp::GetSettingInt(unsigned, unsigned, int defaultValue, int& out) const
{
    out = defaultValue;
    return out;
}
void CQxApp::WriteSettingString(unsigned, unsigned, const char*) const {}
void CQxApp::WriteSettingStringByName(const char*, const char*, const char*) const {}
void CQxApp::WriteSettingBool(unsigned, unsigned, int) const {}
void CQxApp::WriteSettingInt(unsigned, unsigned, int) const {}
