// Any bytes as a log's spot file (<log>.dxc: the current layout, and the old one that is
// converted first) and as the spotter database: every line is read, the spots placed, the
// file rewritten; nothing may read outside a buffer or crash, and every stored spot must
// keep its texts terminated and free of control bytes.
#include "cluster/spot_store.h"
#include "cluster/spotters_db.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void check(const tagBANDMAP_SPOT& s)
{
    for (const char* text : {s.szCall, s.szComment, s.szSpotter, s.szTime}) {
        const size_t n = strnlen(text, 31);
        for (size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(text[i]) < 0x20)
                std::abort();
    }
    if (s.szCall[14] || s.szSpotter[14] || s.szComment[30] || s.szTime[5])
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        char path[] = "/tmp/qx_fuzz_dxc_XXXXXX";
        const char* made = mkdtemp(path);
        return std::string(made ? made : "/tmp") + "/";
    }();
    const std::string log = folder + "fuzz.qx4";
    const std::string dxc = folder + "fuzz.dxc";
    for (const char* version : {"", "#\n# VERSION 110\n#\n"}) {
        std::FILE* f = std::fopen(dxc.c_str(), "wb");
        if (!f)
            return 0;
        std::fputs(version, f);
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        BANDMAP_free();
        BANDMAP_init(log.c_str());
        BANDMAP_loadSpots();
        for (int band = 0; band < 28; ++band)
            for (const auto& s : BANDMAP_getBandList(band))
                check(*s);
    }
    CSpotterDatabase db(dxc, "", 11);
    db.Load();
    BANDMAP_free();
    return 0;
}
