#include "app/recent_file_list.h"

#include "foundation/settings_by_name.h"
#include "app/qx_app.h"
#include "platform/ini_store.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

CRecentFileListIni::CRecentFileListIni(const char* section, const char* format, int size)
    : m_section(section), m_format(format), m_paths(size_t(size))
{
}

std::string CRecentFileListIni::entryName(int number) const
{
    std::vector<char> buffer(m_format.size() + 10);
    std::snprintf(buffer.data(), buffer.size(), m_format.c_str(), number);
    return buffer.data();
}

void CRecentFileListIni::ReadList()
{
    for (size_t i = 0; i < m_paths.size(); ++i)
        m_paths[i] = APP_readSetting(m_section.c_str(), entryName(int(i) + 1).c_str(), "");
}

void CRecentFileListIni::WriteList() const
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < m_paths.size(); ++i)
        if (!m_paths[i].empty())
            entries.emplace_back(entryName(int(i) + 1), m_paths[i]);
    // The list goes last in the file. Every log opening writes it, and each write of the
    // settings file is an atomic replace with two syncs: when the file already ends with
    // this very list nothing is written at all, otherwise the list is moved and rewritten
    // in two writes rather than one per entry.
    const std::string path = QxApp().GetIniPath();
    const std::vector<std::string> sections = platform::getProfileSectionNames(path);
    // Section names compare without regard to case, as the store compares them.
    auto named = [this](const std::string& name) { return strcasecmp(name.c_str(), m_section.c_str()) == 0; };
    const bool present = std::any_of(sections.begin(), sections.end(), named);
    if (!entries.empty() && !sections.empty() && named(sections.back()) &&
        platform::getProfileSection(m_section.c_str(), path) == entries)
        return;
    if (present)
        platform::writeProfileSection(m_section.c_str(), {}, path);
    if (!entries.empty())
        platform::writeProfileSection(m_section.c_str(), entries, path);
}

void CRecentFileListIni::Add(const std::string& path)
{
    if (m_paths.empty() || path.empty())
        return;
    auto it = std::find(m_paths.begin(), m_paths.end(), path);
    if (it == m_paths.end())
        it = m_paths.end() - 1;
    std::rotate(m_paths.begin(), it, it + 1);
    m_paths.front() = path;
}

void CRecentFileListIni::Remove(int index)
{
    if (index < 0 || index >= int(m_paths.size()))
        return;
    m_paths.erase(m_paths.begin() + index);
    m_paths.emplace_back();
}
