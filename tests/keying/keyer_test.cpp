// The keyer facade and the CW back-end's own services: message keys, CW frequencies, the
// back-end by mode and the keyboard-mode remap flags.
#include "keying_fixture.h"

#include "keying/cw/morse_keyer.h"
#include "keying/keyer.h"

using namespace qxtest;

TEST(MorseKeyer, MessageKeysMapToSlotsAndNames)
{
    struct Case {
        int key, slot;
        const char* name;
    } cases[] = {{368, 0, "F1"},      {374, 6, "F7"},   {301, 7, "INSERT"}, {43, 8, "PLUS"},
                 {323, 9, "CUSTOM"}, {375, -1, "kept"}, {367, -1, "kept"},   {0, -1, "kept"}};
    for (const Case& c : cases) {
        std::string name = "kept";
        EXPECT_EQ(CMorseKeyer::GetMessageIndex(c.key, &name), c.slot) << c.key;
        EXPECT_EQ(name, c.name) << c.key;
    }
    EXPECT_EQ(CMorseKeyer::GetMessageIndex(370), 2);
}

TEST(MorseKeyer, FrequenciesAreWrittenInKilohertzWithRForTheDecimalPoint)
{
    const std::pair<uint32_t, const char*> cases[] = {
        {140250, "14025"}, {70125, "7012R5"}, {35, "3R5"}, {0, "0"}, {1442001, "144200R1"}};
    for (const auto& [frequency, text] : cases)
        EXPECT_EQ(CMorseKeyer::FormatFrequency(frequency), text) << frequency;
}

TEST_F(KeyingStation, FacadeKeepsOneBackEndByModeAndTheRemapFlagsByModeFamily)
{
    startStation(30);
    CKeyer keyer;
    EXPECT_EQ(keyer.GetBackEndKind(), KEYER_BACKEND_NONE);
    EXPECT_EQ(keyer.GetTxRadio(), -1);
    ASSERT_NE(keyer.SetMode(0), nullptr);
    EXPECT_EQ(keyer.GetBackEndKind(), KEYER_BACKEND_CW);
    EXPECT_EQ(keyer.SetMode(0), nullptr); // the same mode keeps its back-end
    EXPECT_EQ(keyer.GetBackEndKind(), KEYER_BACKEND_CW);

    // Text through the CW back-end is keyed as it stands; a mode change stops it.
    keyer.SendText("TEST TEST TEST", 0);
    ASSERT_TRUE(keyWaitFor([&] { return lineEdges(lines.peek(), fd1, true).size() >= 2; }));
    EXPECT_EQ(keyer.SetMode(1), nullptr); // SSB: the voice back-end, no Morse keyer
    EXPECT_EQ(keyer.GetBackEndKind(), KEYER_BACKEND_VOICE);
    EXPECT_EQ(keyer.GetMode(), 1);
    const auto edges = waitSent(fd1, 2000);
    EXPECT_EQ(lineEdges(edges, fd1, false).size(), 2u); // stopped: PTT went off
    EXPECT_EQ(decodeMorse(lineEdges(edges, fd1, true), 40), "T");
    keyer.SendText("E", 0); // the voice back-end sends no text
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(lines.take().empty());

    auto read = [](const char* section) {
        std::string v;
        QxApp().GetSettingStringByName(section, "CwRemapKeysInKbdMode", "none", v);
        return v;
    };
    keyer.SetRemapKeysInKbdMode(1, 1); // SSB has no keyboard-mode remap
    EXPECT_EQ(read("Options"), "none");
    EXPECT_EQ(read("RTTY"), "none");
    keyer.SetRemapKeysInKbdMode(1, 0);
    keyer.SetRemapKeysInKbdMode(1, 5);
    EXPECT_EQ(read("Options"), "1");
    EXPECT_EQ(read("RTTY"), "1");
    EXPECT_EQ(keyer.GetRemapKeysInKbdMode(0), 1);
    EXPECT_EQ(keyer.GetRemapKeysInKbdMode(6), 1);
    EXPECT_EQ(keyer.GetRemapKeysInKbdMode(3), 0);
    CKeyer reread; // read back at creation
    EXPECT_EQ(reread.GetRemapKeysInKbdMode(2), 1);
}
