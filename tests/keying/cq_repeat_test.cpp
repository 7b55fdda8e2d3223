// The CQ keys of the automatic CQ repeat: the three masks read from [Repeat] CqKeys at a
// real log open, reset at its close, asked per mode and written back.
#include "../log_lifecycle/cqww_log_fixture.h"

#include "keying/messages/cq_repeat.h"

using namespace lifecycle;

namespace {

class CqRepeatKeys : public LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        qxtest::writeFile(path(), cqwwLog({}, cqwwHeader()));
    }
    void store(const char* text) { QxSettings().WriteSettingString(SECTION_Repeat, KEY_Repeat_CqKeys, text); }
    std::string stored() const
    {
        std::string text;
        QxSettings().GetSettingString(SECTION_Repeat, KEY_Repeat_CqKeys, "", text);
        return text;
    }
    // The CQ keys F1..F7 of a mode as a string of 0 and 1.
    static std::string keys(int mode)
    {
        std::string out;
        for (int key = REPEAT_KEY_F1; key <= REPEAT_KEY_F7; ++key)
            out += REPEAT_isCqKey(key, mode) ? '1' : '0';
        return out;
    }
};

} // namespace

TEST_F(CqRepeatKeys, AtLogOpenTheStoredMasksLoadWithF1AndAtCloseOnlyF1Stays)
{
    struct Case {
        const char* stored; // nullptr: no key
        const char* cw;
        const char* phone;
        const char* digital;
    } cases[] = {
        {"6 0 3", "1110000", "1000000", "1100000"}, // bit 0 forced: 7, 1, 3
        {"5", "1000000", "1000000", "1000000"},     // fewer than three numbers: 1 1 1
        {"x 4 4", "1000000", "1000000", "1000000"},
        {nullptr, "1000000", "1000000", "1000000"},
        {"127 64 2", "1111111", "1000001", "1100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        if (c.stored)
            store(c.stored);
        else
            QxSettings().WriteSettingString(SECTION_Repeat, KEY_Repeat_CqKeys, nullptr);
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        EXPECT_EQ(keys(0), c.cw);
        EXPECT_EQ(keys(1), c.phone);
        EXPECT_EQ(keys(2), c.digital);
        LOG_openLog("", 1);
        EXPECT_EQ(keys(0) + keys(1) + keys(2), "100000010000001000000");
    }
}

TEST_F(CqRepeatKeys, ModesShareTheirClassMaskAndOnlyF2ToF7Change)
{
    store("127 127 127");
    REPEAT_loadCqKeys();
    // Unchecking F3 on the phone page leaves CW and digital as they were.
    REPEAT_setCqKey(370, 0, 1);
    EXPECT_EQ(keys(1), "1101111"); // SSB
    EXPECT_EQ(keys(3), "1101111"); // FM shares the phone mask
    EXPECT_EQ(keys(0), "1111111");
    for (int digital : {2, 4, 5, 6, 7})
        EXPECT_EQ(keys(digital), "1111111") << digital;
    REPEAT_setCqKey(371, 0, 4); // PSK: the digital mask, RTTY's too
    EXPECT_EQ(keys(2), "1110111");
    // A mode of no class asks the CW mask; a negative or unknown one changes all three.
    EXPECT_EQ(keys(99), keys(0));
    REPEAT_setCqKey(374, 0, -1);
    REPEAT_setCqKey(373, 0, 99);
    EXPECT_EQ(keys(0), "1111100");
    EXPECT_EQ(keys(1), "1101100");
    EXPECT_EQ(keys(2), "1110100");
    // F1 cannot be cleared; keys beside F1..F7 are never CQ keys.
    REPEAT_setCqKey(368, 0, -1);
    EXPECT_EQ(REPEAT_isCqKey(368, 0), 1);
    for (int key : {367, 375, 301, 43})
        EXPECT_EQ(REPEAT_isCqKey(key, 0), 0) << key;
    REPEAT_saveCqKeys();
    EXPECT_EQ(stored(), "31 27 23");
}
