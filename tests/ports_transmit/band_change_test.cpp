// The band-change script on a real log: "onBandChange" runs once per new band of a radio,
// with "band/radio" as its argument, only when the caller allows it and a log is open.
#include "scripting/script_fixture.h"

#include "ports/ports_config.h"
#include "control/transmit/transmit_lines.h"

namespace {

class BandChangeScript : public scripttest::ScriptTest {
protected:
    void SetUp() override
    {
        scripttest::ScriptTest::SetUp();
        PORTS_init();
    }
    void TearDown() override
    {
        PORTS_shutdown();
        scripttest::ScriptTest::TearDown();
    }
};

} // namespace

TEST_F(BandChangeScript, RunsOncePerNewBandWithTheFlagAndALog)
{
    writeScript("onBandChange", "print(qxArgument)");
    PORTS_onBandChange(0, 1, 1);  // 160 m on radio 1
    PORTS_onBandChange(0, 1, 1);  // the same band again
    PORTS_onBandChange(1, 5, 0);  // set by the program: no script
    PORTS_onBandChange(1, 5, 1);
    PORTS_onBandChange(2, 3, 1);  // not a radio of the entry
    PORTS_onBandChange(0, -1, 1); // no band
    LOG_openLog("", 1);
    PORTS_onBandChange(0, 3, 1);  // no log open
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes)
        texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"160/0", "20/1", "0/0"}));
}
