// The four logs opened last, kept in the settings file (section "RecentFileList", keys
// File1 ... File4) rather than anywhere else, newest first.
#pragma once
#include <string>
#include <vector>

class CRecentFileListIni {
public:
    CRecentFileListIni(const char* section = "RecentFileList", const char* format = "File%d", int size = 4);

    void ReadList();
    // Writes the non-empty entries in order as the file's last section, in place of what
    // the section held.
    void WriteList() const;
    // Puts the path first (moving it up when present); the oldest falls off the end.
    void Add(const std::string& path);
    void Remove(int index);
    int GetSize() const { return int(m_paths.size()); }
    const std::string& operator[](int index) const { return m_paths[size_t(index)]; }

private:
    std::string entryName(int number) const;
    std::string m_section, m_format;
    std::vector<std::string> m_paths;
};
