// QTC lines reaching the store from the other roads: the LAN, the log's time shift, and
// the way out in a Cabrillo file.
#include "app/qx_app.h"
#include "log/log_open.h"
#include "log/log_recount.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/network_test_support.h"
#include "foundation/settings_ids.h"
#include "output/makelog.h"
#include "qtc_fixture.h"

#include <chrono>
#include <sstream>

using namespace qtctest;

namespace {

std::vector<Qso> waeQsos()
{
    return {{"DL1AA", B20, 2, 140250, "599001", 0}, {"F5AA", B20, 2, 140260, "599002", 10},
            {"SM5AAA", B40, 2, 70250, "599003", 20}};
}

tagQTC_LINE named(tagQTC_LINE l, const char* station)
{
    std::strncpy(l.szStationName, station, sizeof l.szStationName - 1);
    return l;
}

std::vector<std::string> qtcLinesOf(const std::string& cabrillo)
{
    std::vector<std::string> out;
    std::istringstream in(cabrillo);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("QTC:", 0) == 0 || line.rfind("QSO:", 0) == 0)
            out.push_back(line);
    }
    return out;
}

} // namespace

class QtcLan : public QtcTest {
protected:
    void SetUp() override
    {
        QtcTest::SetUp();
        port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        qxtest::configureLan(dir, port, "RUN");
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
    }
    void TearDown() override
    {
        QtcTest::TearDown();
        QxApp().SetIniPath("");
    }
    int port = 0;
};

// Another station of the LAN stores its QTC lines in ours, under the same correspondent
// and row.
TEST_F(QtcLan, ReceivedLinesAreStoredInTheFile)
{
    open(waeStation("K1ABC", 3), waeQsos());
    CEtherNetwork* udp = NETWORK_getUdpTransport();
    ASSERT_NE(udp, nullptr);
    CEtherNetwork mult;
    ASSERT_EQ(mult.Open(qxtest::kLoopbackBroadcast, port), 1);
    const std::string time = std::to_string(kStart + 900);
    for (const std::string& text :
         {"QTC: \"MULT\" \"\" " + time + " 140250 1 3 \"OH2BH\" \"5/10\" \"0001\" \"DL1AA\" \"001\" \"\"",
          "QTC: \"MULT\" \"\" " + time + " 70250 0 0 \"JA1XX\" \"9/2\" \"0002\" \"F5AA\" \"002\" \"MULT\"",
          std::string("QTC: \"MULT\" \"\" 1 2 0 3 \"\" \"1/10\" \"1200\" \"F5X\" \"001\" \"t\"")}) {
        std::string frame = text;
        PROTOCOL_seal(frame);
        ASSERT_EQ(mult.SendFrame(frame.c_str(), frame.size() + 1), 1);
    }
    int taken = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (QTC_getLineCount() < 20 && std::chrono::steady_clock::now() < end) {
        qxtest::waitReadable(udp->GetSocket(), 20);
        taken += NETWORK_poll();
    }
    ASSERT_EQ(QTC_getLineCount(), 20); // the line without a correspondent is not kept
    const std::string file = qtcFile();
    ASSERT_EQ(file.size(), 20 * QTC_LINE_SIZE);
    EXPECT_EQ(textAt(file, 3, 12), "OH2BH");
    EXPECT_EQ(textAt(file, 3, 26), "5/10");
    EXPECT_EQ(textAt(file, 3, 41), "DL1AA");
    EXPECT_EQ(file[3 * QTC_LINE_SIZE + 64], 1);
    EXPECT_EQ(textAt(file, 10, 12), "JA1XX");
    EXPECT_EQ(textAt(file, 10, 68), "MULT");
    EXPECT_EQ(file[10 * QTC_LINE_SIZE + 64], 0);
    EXPECT_EQ(QTC_getBandCount(B20), 1);
    EXPECT_EQ(QTC_getBandCount(B40), 1);
    EXPECT_EQ(QTC_getSerial(), 9); // RTTY: every series raises the counter
    mult.Close();
}

TEST_F(QtcTest, TheTimeShiftMovesTheQtcLinesOfTheShiftedStations)
{
    open(waeStation("K1ABC", 3), waeQsos());
    QTC_storeLine("OH2BH", 0, qtcLine("0001", "DL1AA", "001", kStart + 300));
    QTC_storeLine("OH2BH", 1, named(qtcLine("0002", "F5AA", "002", kStart + 600, k20m, 0), "STN1"));
    QTC_storeLine("JA1XX", 0, qtcLine("0003", "SM5AAA", "003", kStart + 5 * 86400));
    QTC_storeLine("JA1XX", 1, named(qtcLine("0004", "I2AA", "004", kStart + 900, k20m, 0), "STN2"));
    auto timeOf = [this](size_t record) {
        int64_t t = 0;
        std::memcpy(&t, qtcFile().data() + record * QTC_LINE_SIZE, sizeof t);
        return t;
    };

    tagTIME_SHIFT shift;
    shift.seconds = 3600;
    shift.local = true;
    shift.qtc = true;
    LOG_applyTimeShift(shift); // the whole log: two days either way of its QSOs
    EXPECT_EQ(timeOf(0), kStart + 300 + 3600);
    EXPECT_EQ(timeOf(1), kStart + 600 + 3600);
    EXPECT_EQ(timeOf(10), kStart + 5 * 86400);
    EXPECT_EQ(timeOf(11), kStart + 900 + 3600);
    EXPECT_EQ(QTC_getRecord(1)->lgmtTime, kStart + 600 + 3600); // the store was read again

    // This station's lines only; the window is the range's QSOs before they move.
    shift.stations = {"STN1"};
    shift.first = 0;
    shift.last = 2;
    shift.seconds = -3600;
    LOG_applyTimeShift(shift);
    EXPECT_EQ(timeOf(0), kStart + 300 + 3600); // sent lines carry no station name
    EXPECT_EQ(timeOf(1), kStart + 600);
    EXPECT_EQ(timeOf(11), kStart + 900 + 3600);

    shift.qtc = false;
    shift.stations.clear();
    LOG_applyTimeShift(shift);
    EXPECT_EQ(timeOf(0), kStart + 300 + 3600);
}

// A WAE log with lines this station sent and lines it received: the Cabrillo file names
// the sender and the receiver of each, among the QSOs in time order.
TEST_F(QtcTest, CabrilloQtcLinesNameTheSenderAndTheReceiver)
{
    open(waeStation("K1ABC", 3), waeQsos());
    QTC_storeLine("DL1AA", 0, qtcLine("0001", "W1XX", "001", kStart + 600, k20m, 1, "1/2"));
    QTC_storeLine("DL1AA", 1, qtcLine("0002", "W2XX", "002", kStart + 660, k20m, 1));
    QTC_storeLine("SM5AAA", 0, qtcLine("0003", "DL9XX", "123", kStart + 1200, k40m, 0, "7/1"));
    QTC_storeLine("SM5AAA", 1, qtcLine("", "", "", kStart + 1260, k40m, 0));
    const int count = QTC_getLineCount();
    tagCABRILLO_OPTIONS cabrillo;
    MAKELOG_do(dir.file("WAE"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, &cabrillo, nullptr, nullptr, nullptr);
    const std::string out = qxtest::readFile(dir.file("WAE.log"));
    const std::vector<std::string> lines = qtcLinesOf(out);
    ASSERT_EQ(lines.size(), 6u);
    // Among the QSOs in time order: the received line comes after the QSO of its minute.
    EXPECT_NE(lines[1].find("F5AA"), std::string::npos);
    EXPECT_EQ(lines[2], "QTC: 14025 RY 2025-11-28 0010 K1ABC         001/2      DL1AA         0001 W1XX           001");
    EXPECT_EQ(lines[3], "QTC: 14025 RY 2025-11-28 0011 K1ABC         001/2      DL1AA         0002 W2XX           002");
    EXPECT_NE(lines[4].find("SM5AAA"), std::string::npos);
    EXPECT_EQ(lines[5], "QTC:  7025 RY 2025-11-28 0020 SM5AAA        007/1      K1ABC         0003 DL9XX          123");
    EXPECT_EQ(QTC_getLineCount(), count); // read back in file order
    EXPECT_EQ(QTC_findBlock("SM5AAA"), 10);
}
