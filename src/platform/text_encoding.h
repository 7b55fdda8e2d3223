// The core keeps text as the program's 8-bit Windows-1252 bytes (the bytes of the log
// file and of the LAN frames). These two functions convert at the UI boundary.
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::string cp1252ToUtf8(std::string_view text);

// Characters that Windows-1252 cannot hold become '?'. Malformed UTF-8 bytes are taken as
// Latin-1 so no input is lost or crashes the conversion.
std::string utf8ToCp1252(std::string_view text);

} // namespace platform
