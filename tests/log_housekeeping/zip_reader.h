// The independent readers of the archive tests: a command's output, and python3's zipfile
// reading every entry of a ZIP file with its method and whether its CRC holds.
#pragma once
#include "test_support.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>

namespace qxtest {

inline std::string runArchiveCommand(const std::string& command, int* status = nullptr)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        const int rc = pclose(pipe);
        if (status)
            *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    return out;
}

// Entry name -> "method crc-ok size" as python3's zipfile reads them; "BAD" when the
// archive does not read.
inline std::map<std::string, std::string> readZip(const std::string& zipPath)
{
    const std::string script = "import sys, zipfile, zlib\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "for i in z.infolist():\n"
                               "    data = z.read(i.filename)\n"
                               "    ok = (zlib.crc32(data) & 0xffffffff) == i.CRC\n"
                               "    print('%s\\t%d %d %d' % (i.filename, i.compress_type, ok, len(data)))\n";
    const std::string scriptPath = zipPath + ".py";
    qxtest::writeFile(scriptPath, script);
    int status = -1;
    const std::string out = runArchiveCommand("python3 '" + scriptPath + "' '" + zipPath + "' 2>&1", &status);
    std::filesystem::remove(scriptPath);
    std::map<std::string, std::string> entries;
    if (status != 0) {
        entries["BAD"] = out;
        return entries;
    }
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            entries[line.substr(0, tab)] = line.substr(tab + 1);
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return entries;
}

} // namespace qxtest
