// A CQ WW log of a French station opened as the program opens it (the real country file),
// with the spot store started by the opening, and helpers to add spots and find them.
#pragma once
#include "cluster/announcements.h"
#include "cluster/spot_store.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "foundation/band_utils.h"
#include "log/log_recount.h"
#include "platform/post_queue.h"
#include "refdata/locator.h"

#include <cstring>
#include <string>
#include <vector>

namespace clustertest {

constexpr int B20 = 5, B40 = 3;

class ClusterTest : public lifecycle::LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        qxtest::writeFile(path(), lifecycle::cqwwLog(lifecycle::cqwwQsos(60)));
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
    }
    void TearDown() override
    {
        BANDMAP_setGrabHandler({});
        LifecycleTest::TearDown();
        platform::takePostedMessages();
    }
    void reopen() { ASSERT_EQ(LOG_openLog(path(), 1), 1); }
    std::string dxcPath() const { return dir.file("CQWW.dxc"); }

    static int cluster(uint32_t f, const char* call, const char* spotter = "DL1ZZ", int mode = 0,
                       const char* comment = "", uint32_t qsx = 0, int64_t time = 0)
    {
        return BANDMAP_addSpot(f, qsx, mode, call, comment, spotter, "1200Z", time);
    }
    static std::vector<std::string> calls(int band)
    {
        std::vector<std::string> out;
        for (const auto& s : BANDMAP_getBandList(band))
            out.push_back(s->szCall);
        return out;
    }
    static tagBANDMAP_SPOT* find(const char* call)
    {
        for (int b = 0; b < 28; ++b)
            for (const auto& s : BANDMAP_getBandList(b))
                if (std::strcmp(s->szCall, call) == 0)
                    return s.get();
        return nullptr;
    }
};

} // namespace clustertest
