// Feeds arbitrary bytes to the serial controllers' reply parsers, to the antenna-value
// tokenizer of qxRotators.ini and to the handling of a text received from the LAN.
#include "rotators/controller_list.h"
#include "rotators/rot_utils.h"
#include "rotators/serial_controllers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int length = static_cast<int>(size > 4096 ? 4096 : size);
    int value = 0;
    ROT_parseYaesuReply(data, length, value);
    ROT_parseDcu1Reply(data, length, value);
    ROT_parseProsistelReply(data, length, value);
    ROT_parseAlphaSpidReply(data, length, value);
    ROT_parseM2Reply(data, length, value);

    std::vector<char> line(data, data + length);
    line.push_back('\0');
    char* words[ROT_MAX_WORDS + 1];
    int n = ROT_tokenize(line.data(), words);
    if (n < 0 || n > ROT_MAX_WORDS || words[n] != nullptr)
        __builtin_trap();
    ROT_ANTENNA antenna;
    const std::string text(data, data + length);
    ROT_parseAntenna(text.c_str(), antenna);
    ROT_onNetworkText({}, text.c_str());
    return 0;
}
