/*
 * Reads marker files into one list per band and answers lookups from those lists. Each file gets
 * its own reader object, whose colours hold for the marker lines after a colour line and start
 * from the defaults again in the next file. The contest's bands and the current band plan are
 * consulted while reading, so both must be in place before a load.
 */
#include "radio/band_markers.h"

#include "foundation/band_utils.h"
#include "foundation/color_names.h"
#include "foundation/regexp/reg_exp.h"
#include "radio/band_map_files.h"
#include "radio/band_plan.h"
#include "refdata/locator.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr uint32_t kMarkerGreen = COLOR_rgb(0, 255, 0);
constexpr uint32_t kMarkerBlack = COLOR_rgb(0, 0, 0);

std::array<BandmapList, BAND_COUNT> g_markerLists;

struct MarkerReader {
    CRegExp six{"\\<[A-R][A-R]\\d\\d[A-X][A-X]\\>"};
    CRegExp four{"\\<[A-R][A-R]\\d\\d\\>"};
    double homeLatitude = 0, homeLongitude = 0;
    uint32_t background = kMarkerGreen;
    uint32_t text = kMarkerBlack;

    MarkerReader() { LOCATOR_getHomePosition(&homeLatitude, &homeLongitude); }

    // The six-character locator in the text, or the centre of a four-character square;
    // empty when there is none.
    std::string locatorIn(const std::string& comment)
    {
        if (comment.size() < 4)
            return {};
        std::string upper = comment;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // A six-character locator wins even when a four-character one stands earlier in the text.
        // The word limits in the patterns keep JO60 from being found inside a longer word such as
        // JO60ABC.
        if (six.Match(upper))
            return six.GetGroup(0);
        if (four.Match(upper))
            return four.GetGroup(0) + "LL";
        return {};
    }

    // "14195 DXPED JO60": the frequency and the label end at a blank, '=' or tab; the
    // text is what follows the label's separator.
    void readLine(const char* line)
    {
        const char* p = line + std::strspn(line, " =\t");
        const size_t freqLength = std::strcspn(p, " =\t\r\n");
        const std::string freqText(p, freqLength);
        p += freqLength;
        p += std::strspn(p, " =\t");
        const size_t labelLength = std::strcspn(p, " =\t\r\n");
        // A frequency without a label makes no marker.
        if (labelLength == 0)
            return;
        const std::string label(p, labelLength);
        p += labelLength;
        // Just one separator is dropped; further blanks stay in the text.
        if (*p == ' ' || *p == '=' || *p == '\t')
            ++p;
        const std::string comment(p, std::strcspn(p, "\r\n"));

        uint32_t frequency = 0;
        if (!BANDFILES_khzToUnits(freqText.c_str(), frequency))
            return;
        const int band = TOOLS_getBandFromFrequency(frequency);
        if (band < 0 || band >= BAND_COUNT || !RULES_isContestBand(band))
            return;

        auto marker = std::make_unique<tagBANDMAP_SPOT>();
        std::memset(marker.get(), 0, sizeof(tagBANDMAP_SPOT));
        marker->dwFrequency = frequency;
        // The copies stop one byte short of their fields and the zeroed record supplies the
        // terminator, so longer labels and texts are cut.
        std::memcpy(marker->szCall, label.data(), std::min<size_t>(label.size(), sizeof marker->szCall - 1));
        std::memcpy(marker->szComment, comment.data(), std::min<size_t>(comment.size(), sizeof marker->szComment - 1));
        marker->nBand = band;
        // Worked out once, here: selecting another band plan later does not change markers already
        // loaded, and without a current plan the mode is -1.
        marker->nMode = BANDPLAN_getModeOfFrequency(frequency);
        // The record's sunrise and sunset fields carry a marker's background and text colours.
        marker->nSunrise = int32_t(background);
        marker->nSunset = int32_t(text);
        marker->nOrigin = SPOT_ORIGIN_MARKER;

        const std::string locator = locatorIn(comment);
        if (locator.size() == 6) {
            double latitude = 0, longitude = 0;
            LOCATOR_toLatLong(locator.c_str(), &latitude, &longitude);
            // There is no bearing to the station's own position, so both fields then keep their
            // zeros. Otherwise nHeading2 takes the distance and nHeading the bearing.
            if (latitude != homeLatitude || longitude != homeLongitude) {
                marker->nHeading2 = LOCATOR_distance(homeLatitude, homeLongitude, latitude, longitude, 0);
                marker->nHeading = LOCATOR_bearing(homeLatitude, homeLongitude, latitude, longitude);
            }
        }
        g_markerLists[size_t(band)].push_back(std::move(marker));
    }
};

} // namespace

int MARKERS_loadFile(const std::string& fileName)
{
    MarkerReader reader;
    const bool read = BANDFILES_readLines(fileName, [&reader](char* line) {
        if (line[0] == '\0' || line[0] == '\r' || line[0] == '\n')
            return;
        if (line[0] == '#' || line[0] == '!') {
            // The text colour is tried only when the line sets no background; other comment lines
            // change nothing.
            if (!BANDFILES_readColour(line, "# BACKGROUND ", reader.background))
                BANDFILES_readColour(line, "# TEXT ", reader.text);
            return;
        }
        reader.readLine(line);
    });
    return read ? 0 : 1;
}

void MARKERS_load()
{
    // The result is ignored, so a file that cannot be opened does not stop the ones after it.
    BANDFILES_forEachFile("Markers", [](const std::string& name) { MARKERS_loadFile(name); });
}

void MARKERS_free()
{
    for (auto& list : g_markerLists)
        list.clear();
}

int MARKERS_contains(const void* pointer)
{
    // Only addresses are compared and the pointer is not followed, so it may point to any kind of
    // record.
    for (const auto& list : g_markerLists)
        for (const auto& marker : list)
            if (marker.get() == pointer)
                return 1;
    return 0;
}

const BandmapList& MARKERS_getList(int band)
{
    // Static, so that the reference returned for an index out of range stays valid.
    static const BandmapList empty;
    return band >= 0 && band < BAND_COUNT ? g_markerLists[size_t(band)] : empty;
}
