// The records of an ADIF file read by the lengths its fields give (what follows the
// header): a reader of the tests' own, for the files the ADIF writer makes.
#pragma once
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace adiftest {

using AdifFields = std::map<std::string, std::string>;

inline std::vector<AdifFields> parseAdif(const std::string& data)
{
    std::vector<AdifFields> records;
    AdifFields current;
    size_t at = data.find("<EOH>");
    at = at == std::string::npos ? 0 : at + 5;
    for (size_t open = data.find('<', at); open != std::string::npos; open = data.find('<', at)) {
        const size_t close = data.find('>', open);
        if (close == std::string::npos)
            break;
        const std::string spec = data.substr(open + 1, close - open - 1);
        const size_t colon = spec.find(':');
        at = close + 1;
        if (colon == std::string::npos) {
            if (spec == "EOR")
                records.push_back(std::exchange(current, {}));
            continue;
        }
        const size_t length = size_t(std::atoi(spec.c_str() + colon + 1));
        current[spec.substr(0, colon)] = data.substr(at, length);
        at += length;
    }
    return records;
}

} // namespace adiftest
