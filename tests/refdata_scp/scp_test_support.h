// Shared by the check-partial tests: the real master file, and independent (slow, plain)
// answers to "contains" and "one edit away" to hold the indexed searches against.
#pragma once
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace scptest {

inline const char* kRealMaster = "/usr/share/hamradio-files/MASTER.SCP";

inline std::vector<std::string> realMasterCalls()
{
    std::vector<std::string> calls;
    std::ifstream in(kRealMaster);
    std::string line;
    while (std::getline(in, line))
        // The "VER" record carries the release, not a call.
        if (!line.empty() && line[0] != '#' && line[0] != '!' && line.size() <= 13 && line.rfind("VER", 0) != 0)
            calls.push_back(line.substr(0, line.find_first_of(" =\t\r")));
    return calls;
}

inline bool containsWithWildcards(const std::string& call, const std::string& partial)
{
    for (size_t start = 0; start + partial.size() <= call.size(); ++start) {
        bool ok = true;
        for (size_t i = 0; ok && i < partial.size(); ++i)
            ok = partial[i] == '?' || partial[i] == call[start + i];
        if (ok)
            return true;
    }
    return false;
}

// One substitution, one swap of neighbours, or one inserted character (anywhere).
inline bool oneEditAway(const std::string& typed, const std::string& known)
{
    if (known.size() == typed.size() && typed.size() > 2 && known != typed) {
        std::vector<size_t> diff;
        for (size_t i = 0; i < typed.size(); ++i)
            if (typed[i] != known[i])
                diff.push_back(i);
        if (diff.size() == 1)
            return true;
        return diff.size() == 2 && diff[1] == diff[0] + 1 && known[diff[0]] == typed[diff[1]] &&
               known[diff[1]] == typed[diff[0]];
    }
    if (known.size() == typed.size() + 1) {
        for (size_t at = 0; at < known.size(); ++at)
            if (known.substr(0, at) + known.substr(at + 1) == typed)
                return true;
    }
    return false;
}

} // namespace scptest
