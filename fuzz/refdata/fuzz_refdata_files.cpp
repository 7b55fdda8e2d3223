// Any bytes as GRIDS.DTA, as FCC.IDX with FCC.DTA (split at the first quarter) and as a
// .xdt file: each loads or refuses without reading outside its bytes, and every look-up
// that follows stays inside what was loaded.
#include "foundation/settings_store.h"
#include "refdata/extra_data.h"
#include "refdata/fcc_database.h"
#include "refdata/grid_polygons.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void write(const std::string& path, const char* data, size_t size)
{
    std::ofstream(path, std::ios::binary).write(data, std::streamsize(size));
}

const std::string& root()
{
    static const std::string path = [] {
        char folder[] = "/tmp/qx_fuzz_refdata_XXXXXX";
        std::string p = std::string(mkdtemp(folder)) + "/";
        SETTINGS_initNames();
        QxSettings().SetDataRoot(p);
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    root();
    const char* data = reinterpret_cast<const char*>(bytes);
    write(QxSettings().GetExtraPath() + "GRIDS.DTA", data, size);
    GRIDS_load();
    for (const char* grid : {"JN", "JN18", "JN18EU", "AA00AA", "RR99XX", "AP"}) {
        std::string out;
        GRIDS_findEntitiesOfGrid(grid, out);
    }
    GRIDS_free();

    const size_t split = size / 4;
    write(QxSettings().GetDatabasePath() + "FCC.IDX", data, split);
    write(QxSettings().GetDatabasePath() + "FCC.DTA", data + split, size - split);
    if (FCC_load(0))
        for (const char* call : {"K1ABC", "A1A", "VY2ZZZ", "W9XYZ", "NA1AA"})
            if (FCC_lookup(call) == nullptr)
                std::abort();
    FCC_free();

    write(QxSettings().GetExtraPath() + "fuzz.xdt", data, size);
    CExtraData file;
    if (file.Load("fuzz.xdt", 0) == 0)
        for (const char* key : {"K1ABC", "TITLE", "", "ABCDEFGHIJKLMNOPQRS"}) {
            std::string value;
            file.Lookup(key, value);
            if (value.size() > 79)
                std::abort();
        }
    return 0;
}
