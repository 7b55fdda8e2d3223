// Whole-file replacement that never leaves a half-written file behind: the bytes go to a
// new file in the same folder, are flushed to the disk, and the new file is renamed over
// the old one. A symbolic link is followed, so the file it names is replaced, not the link.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// True when the file now holds the bytes. On failure the old file is untouched, no
// temporary file is left, and errno tells why.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace platform
