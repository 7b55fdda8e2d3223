// Any bytes as MODE.DAT and as a "B%02d" settings line: whatever is stored is a segment
// with low <= high inside the band of its slot, and nothing else is touched.
#include "foundation/band_utils.h"
#include "radio/band_plan.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {
void checkBandPlan(const CBandPlan& plan)
{
    for (int band = 0; band < BANDPLAN_BANDS; ++band)
        for (int mode = 0; mode < BANDPLAN_MODES; ++mode)
            if (const tagBAND_SEGMENT* s = plan.GetSegment(band, mode))
                if (s->low > s->high || TOOLS_getBandFromFrequency(s->low) != band ||
                    TOOLS_getBandFromFrequency(s->high) != band)
                    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CBandPlan plan;
    std::istringstream in(text);
    plan.ReadModeDat(in);
    checkBandPlan(plan);
    CBandPlan line;
    line.ReadBandLine(text);
    checkBandPlan(line);
    return 0;
}
