/*
 * Unpacks the outline data built into the program to the configuration folder unless a file is
 * already there.
 */
#include "maps/ui/map_data_install.h"

#include <QFile>
#include <filesystem>

#include "platform/atomic_file.h"

namespace qxui {

bool MAPUI_installMapData(const std::string& cfgPath)
{
    const std::string target = cfgPath + "MAP.DTA";
    std::error_code ec;
    // With the error code the check does not throw; a failed check reads as absent and goes on to
    // write.
    if (std::filesystem::exists(target, ec))
        return true;
    QFile shipped(QStringLiteral(":/map/MAP.DTA"));
    if (!shipped.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = shipped.readAll();
    return platform::writeFileAtomically(target, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace qxui
