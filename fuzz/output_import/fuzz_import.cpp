// Any bytes as a Cabrillo file to import (every question answered Yes, an unknown contest
// taken as the HF DXpedition), as an Editest ".bin" file with the same bytes as its ".dta"
// file, and as a log to export to the older version and to Editest; nothing may read
// outside a buffer or crash, and a failed import leaves no log behind.
#include "output/import/cabrillo_import.h"
#include "output/import/editest_files.h"
#include "output/import/older_version_export.h"
#include "platform/message_box.h"
#include "rules/contest_ids.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void mustBeGoneOnFailure(int result, const std::string& path)
{
    std::error_code ignored;
    if (result == 0 && std::filesystem::exists(path, ignored))
        std::abort();
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(path + ".qtc", ignored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        char path[] = "/tmp/qx_fuzz_import_XXXXXX";
        const char* made = mkdtemp(path);
        platform::setMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return platform::IDYES; });
        IMPORT_setContestChooser([](const std::string&) { return int(QX_CONTEST_DXPEDITION_HF); });
        return std::string(made ? made : "/tmp");
    }();
    const std::string input = folder + "/input.log";
    writeFile(input, data, size);
    mustBeGoneOnFailure(IMPORT_cabrillo2Qx(input, folder + "/cabrillo"), folder + "/cabrillo.qx4");

    writeFile(folder + "/input.bin", data, size);
    writeFile(folder + "/input.dta", data, size);
    mustBeGoneOnFailure(IMPORT_editest2Qx(folder + "/input.bin", folder + "/editest"), folder + "/editest.qx4");

    EXPORT_Qx4toQx3(input, folder + "/older.qxb");
    IMPORT_Qx2Editest(input, folder + "/out.bin");
    std::error_code ignored;
    std::filesystem::remove(folder + "/older.qxb", ignored);
    std::filesystem::remove(folder + "/out.bin", ignored);
    return 0;
}
