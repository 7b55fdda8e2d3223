// What the band map shows of a few spots in the open log: spots put into the spot store the
// way the cluster puts them, chosen so that contests tell them apart (a new call, country,
// zone and prefix; one worked on another band; an IOTA and an RDA reference in the comment;
// stations on either side of the WAE QTC traffic; locators in the comment on 160 m and
// V/UHF; headquarters stations of the Commonwealth contest), each described with what
// classifying it gave, then the labels, the grab flags, the counter format and each band's
// counters and score gain.
#include "contest_description.h"

#include "cluster/spot_store.h"
#include "platform/post_queue.h"
#include "radio/band_map_geometry.h"

#include <cstring>
#include <string>

namespace copytest {

// Debian ships no list of Russian districts: the two the spots name, in its format. The
// Commonwealth contest's exchange database knows two headquarters stations.
void writeSpotLists()
{
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "RDA.DAT",
                      "# RDA districts\nMO-01 Balashikha\nNS-01 Novosibirsk\n");
    std::string headquarters;
    for (const char* call : {"G4HQR", "VK2HQ"}) {
        std::string record(26, '\0');
        record.replace(0, std::strlen(call), call);
        record.replace(14, 2, "HQ");
        headquarters += record;
    }
    qxtest::writeFile(QxApp().GetDatabasePath() + "RSGB_CMW.DTB", headquarters);
}

namespace {

using namespace ceeutest;

struct SpotCase {
    const char* call;
    int mode;
    uint32_t frequency; // 100 Hz
    const char* comment;
};

// Some calls are in the description's log (JA1XYZ on 15 m, UA3ABC on 20 m, K1ABC and
// DL1ABC on 40 m...), spotted here on another band or the same one; two are headquarters
// stations in the Commonwealth contest's exchange database.
const SpotCase kSpotCases[] = {
    {"ZL1AA", CW, 140220, ""},
    {"JA1XYZ", CW, 140240, ""},
    {"EA8AA", CW, 140270, "AF-004 IOTA"},
    {"UA3ABC", CW, 70150, "RDA MO-01"},
    {"UA9ABC", SSB, 142600, "NS-01 up 2"},
    {"K1ABC", SSB, 142500, ""},
    {"DL1ABC", CW, 70050, ""},
    {"W1AW", CW, 18300, "FN31 tnx"},
    {"OH2ABC", CW, 35100, ""},
    {"G3ABC", CW, 35250, ""},
    {"VE3ABC", CW, 280250, ""},
    {"PY2ABC", RTTY, 210800, ""},
    {"G4HQR", CW, 140330, ""},
    {"VK2HQ", CW, 210300, ""},
    {"OK1XYZ", CW, 1442500, "JN79"},
    {"DL3ABC", CW, 1443500, "JO31LK"},
    {"F1ABC", CW, 500900, ""},
    {"SM5ABC", CW, 501200, "JO89"},
};

const tagBANDMAP_SPOT* findSpotOf(const SpotCase& s)
{
    for (int band = 0; band < 28; ++band)
        for (const auto& p : BANDMAP_getBandList(band))
            if (p->dwFrequency == s.frequency && std::string(p->szCall) == s.call)
                return p.get();
    return nullptr;
}

} // namespace

// A spot file next to the log would bring the spots of one description into the next, so
// the spots carry a time of their own (as spots read back from the file do) and none is
// written.
void describeSpots(std::ostringstream& out)
{
    constexpr int64_t kSpotTime = 1764460800;
    for (const SpotCase& s : kSpotCases)
        BANDMAP_addSpot(s.frequency, 0, s.mode, s.call, s.comment, "DL1ZZ", "1200Z", kSpotTime);
    out << "spots:\n";
    for (const SpotCase& s : kSpotCases) {
        out << "  " << s.call << " " << s.frequency << " [" << s.comment << "]: ";
        const tagBANDMAP_SPOT* p = findSpotOf(s);
        if (!p) {
            out << "not shown\n";
            continue;
        }
        out << "new " << p->bNewQso << " mult " << p->bMult1 << p->bMult2 << p->bMult3 << " priority "
            << p->nPriority << " points " << p->nPoints << " exchange [" << p->szExchange << "] comment exchange ["
            << p->szCommentExchange << "] qtcs " << p->nQtcCount << " locator [" << p->szLocator << "] heading "
            << p->nHeading << " " << p->nHeading2 << "\n";
    }
    out << "labels: new mult " << BANDMAP_getNewMultLabelId() << " second " << BANDMAP_getSecondMultLabelId()
        << " grab flags " << BANDMAP_getGrabFlagsForContest() << " first mult format [" << BANDMAP_firstMultFormat()
        << "]\n";
    for (int band = 0; band < 28; ++band) {
        const tagSPOT_BAND_STATS* st = BANDMAP_getBandStats(band);
        if (!st || !st->nSpots)
            continue;
        out << "  band " << band << ": spots " << st->nSpots << " new " << st->nNewQso << " mult " << st->nMult1
            << " " << st->nMult2 << " " << st->nMult3 << " total " << st->nMultTotal << " points " << st->nPoints
            << " gain " << st->nGain << "\n";
    }
    // Each spot told the band-map windows; no window reads them here.
    platform::takePostedMessages();
}

} // namespace copytest
