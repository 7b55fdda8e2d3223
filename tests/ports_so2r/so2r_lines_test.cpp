// The line protocols of the microHAM keyers and OTRSP boxes without a port: the line
// cutter's bounds and the parsers' tables, where a short or odd line must not be misread.
#include "control/so2r/so2r_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Hands the bytes over as one chunk and returns the lines that chunk completed. An unfinished tail
// stays inside the cutter, so successive calls on the same cutter act like consecutive reads from
// a port.
std::vector<std::string> cut(CSo2rLineCutter& cutter, const std::string& bytes)
{
    std::vector<std::string> lines;
    cutter.Take(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()),
                [&](const std::string& line) { lines.push_back(line); });
    return lines;
}

} // namespace

// One cutter serves the whole test, so the order of the calls matters: each step starts from the
// bytes the previous one left pending.
TEST(So2rLines, TheCutterJoinsSplitLinesAndDropsAnOverlongOneWhole)
{
    CSo2rLineCutter cutter;
    EXPECT_EQ(cut(cutter, "P0"), std::vector<std::string>{});
    // The CR completes the "P0" held from the previous call, giving "P01", while "H1" has no CR
    // yet and waits for the next chunk.
    EXPECT_EQ(cut(cutter, "1\rH1"), std::vector<std::string>{"P01"});
    // The second CR directly follows the first and yields an empty line, so a consumer has to
    // accept empty strings.
    EXPECT_EQ(cut(cutter, "0\r\r"), (std::vector<std::string>{"H10", ""}));
    // A device that never ends its line: the buffer stays bounded, the line is dropped up
    // to its CR and the next line reads whole.
    EXPECT_EQ(cut(cutter, std::string(SO2R_MAX_LINE * 3, 'x')), std::vector<std::string>{});
    EXPECT_LE(cutter.Pending(), SO2R_MAX_LINE);
    // "tail" still belongs to the overlong line, so its CR only ends the dropping; "FT2" is the
    // first line reported again.
    EXPECT_EQ(cut(cutter, "tail\rFT2\r"), std::vector<std::string>{"FT2"});
    // A line of exactly the limit still counts.
    EXPECT_EQ(cut(cutter, std::string(SO2R_MAX_LINE, 'y') + "\r").at(0).size(), SO2R_MAX_LINE);
}

TEST(So2rLines, MicrohamLinesOfBothFamilies)
{
    // In the expectations txRadio counts from 0, and -1 means the line names no radio. Model 0
    // means none recognised for that family, though the kind is still MHLINE_MODEL.
    struct Case {
        const char* line;
        int family;
        bool initialising;
        int kind, model, transmitting, txRadio;
        const char* firmware;
    };
    const int mk2r = MICROHAM_FAMILY_MK2R, mk = MICROHAM_FAMILY_MICROKEYER;
    const Case cases[] = {
        {"VS2R", mk2r, true, MHLINE_MODEL, 10, 0, -1, ""},
        {"VS2P", mk2r, true, MHLINE_MODEL, 11, 0, -1, ""},
        {"VSUR", mk2r, true, MHLINE_MODEL, 12, 0, -1, ""},
        {"VSMK", mk2r, true, MHLINE_MODEL, 0, 0, -1, ""}, // another family's model
        {"VSM2", mk, true, MHLINE_MODEL, 2, 0, -1, ""},
        {"VS", mk, true, MHLINE_MODEL, 0, 0, -1, ""},
        {"VF0012", mk2r, true, MHLINE_FIRMWARE, 0, 0, -1, "012"},
        {"VF1.05", mk, true, MHLINE_FIRMWARE, 0, 0, -1, "1.05"},
        {"VF", mk, true, MHLINE_FIRMWARE, 0, 0, -1, ""},
        {"C1", mk2r, true, MHLINE_HANDSHAKE, 0, 0, -1, ""},
        {"P01", mk2r, true, MHLINE_OTHER, 0, 0, -1, ""}, // not while initialising
        {"C1", mk2r, false, MHLINE_OTHER, 0, 0, -1, ""},
        {"P01", mk2r, false, MHLINE_PTT, 0, 1, 1, ""},
        {"P10", mk2r, false, MHLINE_PTT, 0, 1, 0, ""},
        {"P11", mk2r, false, MHLINE_PTT, 0, 1, 0, ""},
        {"P00", mk2r, false, MHLINE_PTT, 0, 0, -1, ""},
        {"P", mk2r, false, MHLINE_PTT, 0, 0, -1, ""},
        {"P1", mk, false, MHLINE_PTT, 0, 1, -1, ""},
        {"P01", mk, false, MHLINE_PTT, 0, 0, -1, ""}, // one PTT only
        {"FT2", mk2r, false, MHLINE_TX_RADIO, 0, 0, 1, ""},
        {"FT1", mk2r, false, MHLINE_TX_RADIO, 0, 0, 0, ""},
        {"FT3", mk2r, false, MHLINE_OTHER, 0, 0, -1, ""},
        {"FT", mk2r, false, MHLINE_OTHER, 0, 0, -1, ""},
        {"FT1", mk, false, MHLINE_OTHER, 0, 0, -1, ""},
    };
    for (const Case& c : cases) {
        const tagMICROHAM_LINE r = MICROHAM_parseLine(c.line, c.family, c.initialising);
        // The label treats a nonzero family as microKEYER, so it depends on the MK2R constant
        // being 0.
        SCOPED_TRACE(std::string(c.line) + (c.family ? " microKEYER" : " MK2R") + (c.initialising ? " init" : ""));
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.model, c.model);
        EXPECT_EQ(r.transmitting, c.transmitting);
        EXPECT_EQ(r.txRadio, c.txRadio);
        EXPECT_EQ(r.firmware, c.firmware);
    }
    // The accessory index is sent counting from 1, followed by sixteen digits with the lowest bit
    // first: 5 is binary 101, so the digits begin 101. In 0x18000 bit 15 becomes the last digit
    // and bit 16 is dropped.
    EXPECT_EQ(MICROHAM_accessoryCommand(0, 5), "AM11010000000000000\r");
    EXPECT_EQ(MICROHAM_accessoryCommand(1, 0x18000), "AM20000000000000001\r") << "the low 16 bits";
    // With an empty firmware string the version part is left out, and model 0 gives no text at
    // all, even when a version is known.
    EXPECT_EQ(MICROHAM_detectedText(11, ""), "micro KEYER 2R+ detected");
    EXPECT_EQ(MICROHAM_detectedText(1, "2.0"), "micro KEYER v2.0 detected");
    EXPECT_EQ(MICROHAM_detectedText(0, "2.0"), "");
}

TEST(So2rLines, OtrspEventLines)
{
    // The value is kept modulo 256, so 256 reads as 0 and -1 as 255. A txRadio of 0 means radio 1
    // only when the kind is OTRSP_LINE_TX; the other kinds also leave it at 0, so check the kind
    // first.
    struct Case {
        const char* line;
        int kind, contact, value, txRadio;
    };
    const Case cases[] = {
        {"$CR01", OTRSP_LINE_CONTACT, 0, 1, 0},
        {"$CR9255", OTRSP_LINE_CONTACT, 9, 255, 0},
        {"$CR9256", OTRSP_LINE_CONTACT, 9, 0, 0},
        {"$CR31000000000000000000257", OTRSP_LINE_CONTACT, 3, 1, 0}, // 10^21 + 257, modulo 256
        {"$CR3-1", OTRSP_LINE_CONTACT, 3, 255, 0},
        {"$CR3x", OTRSP_LINE_CONTACT, 3, 0, 0},
        {"$CR3", OTRSP_LINE_OTHER, 0, 0, 0},
        {"$CRA1", OTRSP_LINE_OTHER, 0, 0, 0},
        {"$CR", OTRSP_LINE_OTHER, 0, 0, 0},
        {"$TX1", OTRSP_LINE_TX, 0, 0, 0},
        {"$TX2", OTRSP_LINE_TX, 0, 0, 1},
        {"TX1", OTRSP_LINE_TX, 0, 0, 0},
        {"TX", OTRSP_LINE_OTHER, 0, 0, 0},
        {"$RX2", OTRSP_LINE_RX, 0, 0, 0},
        {"RX1S", OTRSP_LINE_RX, 0, 0, 0},
        {"NAMEbox", OTRSP_LINE_OTHER, 0, 0, 0},
        {"", OTRSP_LINE_OTHER, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const tagOTRSP_LINE r = OTRSP_parseEventLine(c.line);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.contact, c.contact);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.txRadio, c.txRadio);
    }
    // The command is the port digit followed by the value in decimal without padding: port 3 and
    // value 15 give "315".
    EXPECT_EQ(OTRSP_auxCommand(3, 15), "AUX315\r");
}
