#include "foundation/compact_path.h"

#include <vector>

namespace {

constexpr const char* kPathEllipsis = "...";

} // namespace

std::string TOOLS_compactPath(const std::string& path, int width, const TextWidthFn& measure)
{
    if (measure(path) <= width)
        return path;
    const size_t lastSlash = path.find_last_of('/');
    const std::string name = lastSlash == std::string::npos ? path : path.substr(lastSlash + 1);
    const std::string root = path.compare(0, 1, "/") == 0 ? "/" : "";
    // The folders between the root and the name, each with its slash.
    std::vector<std::string> folders;
    if (lastSlash != std::string::npos) {
        size_t at = root.size();
        while (at < lastSlash) {
            const size_t next = path.find('/', at);
            folders.push_back(path.substr(at, next - at + 1));
            at = next + 1;
        }
    }
    if (!folders.empty()) {
        // The most leading folders that fit before ".../name".
        for (size_t keep = folders.size() - 1;; --keep) {
            std::string candidate = root;
            for (size_t i = 0; i < keep; ++i)
                candidate += folders[i];
            candidate += std::string(kPathEllipsis) + "/" + name;
            if (measure(candidate) <= width)
                return candidate;
            if (keep == 0)
                break;
        }
    }
    const std::string head = folders.empty() ? root : root + kPathEllipsis + "/";
    // At least one letter of the name, or the text says nothing.
    for (size_t keep = name.size(); keep-- > 1;) {
        std::string candidate = head + name.substr(0, keep) + kPathEllipsis;
        if (measure(candidate) <= width)
            return candidate;
    }
    return kPathEllipsis;
}
