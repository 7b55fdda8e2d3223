// The main dialog's toolkit-free half: the controller list of qxRotators.ini, the texts
// received from the logger (which orders reach the controllers, and how), and the LAN
// link itself on loopback.
#include "rot_test_support.h"

#include "network/lan_frame.h"
#include "platform/ini_store.h"
#include "rotators/controller_list.h"
#include "rotators/qxcom.h"
#include "rotators/rot_app.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Each order is recorded before the real matching code gets it, so a test sees which passes
// reached a controller, even for orders that matched nothing, as well as how many rotators
// answered.
class OrderProbe : public CControllersMngGeneric {
public:
    // The settings are read during construction, so the ini must be complete and the profile cache
    // cleared before a probe is made.
    OrderProbe(int n, IRotatorHost& host) : CControllersMngGeneric(n, host) { LoadSettings(); }
    int OnNetworkOrder(ROT_ORDER order) override
    {
        orders.push_back(order);
        return CControllersMngGeneric::OnNetworkOrder(order);
    }
    std::vector<ROT_ORDER> orders;
};

} // namespace

TEST(RotLink, ActiveControllersKeepNamedPositiveNumbersInFileOrder)
{
    rottest::RotStart start;
    // The entries 0, x and -2 are no positive numbers, and 9 has no section to give it a name. The
    // rest keep the order of the key, 3, 1, 7, unsorted, and the blanks around 1 are ignored.
    qxtest::writeFile(start.ini(), "[General]\nActive Controllers=3, 1 ,0,x,7,-2,9\n"
                                   "[Controller3]\nControllerName=C\n[Controller1]\nControllerName=A\n"
                                   "[Controller7]\nControllerName=G\n");
    platform::clearProfileCache();
    const std::vector<int> list = ROT_readActiveControllers();
    EXPECT_EQ(list, (std::vector<int>{3, 1, 7}));
    ROT_saveActiveControllers(list);
    std::string saved;
    RotApp().GetProfileString("General", "Active Controllers", "", saved);
    EXPECT_EQ(saved, "3,1,7");
    ROT_saveActiveControllers({});
    // The default differs from the expected text, so a key that was removed instead of saved
    // without entries would show up as "?".
    RotApp().GetProfileString("General", "Active Controllers", "?", saved);
    EXPECT_EQ(saved, "");
}

TEST(RotLink, ModelsAndDeletedSections)
{
    rottest::RotStart start;
    qxtest::writeFile(start.ini(), "[Controller1]\nControllerModelID=0\n[Controller2]\nControllerModelID=5\n"
                                   "[Controller2Rotator1]\nRotatorName=A\n[Controller2Rotator9]\nRotatorName=B\n"
                                   "[Controller3Rotator1]\nRotatorName=C\n");
    platform::clearProfileCache();
    // A model of 0 counts as no model and gives the same -1 as Controller4, which has no section.
    EXPECT_EQ(ROT_getControllerModel(1), -1);
    EXPECT_EQ(ROT_getControllerModel(2), 5);
    EXPECT_EQ(ROT_getControllerModel(4), -1);
    // Deleting takes the controller's own section and its rotator sections whatever their number,
    // here 1 and 9, but must not touch those of another controller.
    ROT_deleteControllerSections(2);
    const std::string ini = qxtest::readFile(start.ini());
    EXPECT_EQ(ini.find("Controller2"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Controller3Rotator1]"), std::string::npos);

    // The RCI SE is made, and says that it finds no ARSWIN; an unknown model makes nothing.
    rottest::RecordingHost host;
    EXPECT_NE(ROT_makeController(ROT_MODEL_RCI_SE, 1, host), nullptr);
    // Making the controller writes two log entries. The count must still be 2 after model 9, as a
    // failed creation adds none.
    ASSERT_EQ(host.logs.size(), 2u);
    EXPECT_EQ(host.logs[0], "\nARSWIN: can't establish DDE connection with ");
    EXPECT_EQ(ROT_makeController(9, 1, host), nullptr);
    EXPECT_EQ(host.logs.size(), 2u);
}

TEST(RotLink, ReceivedTextsReachTheControllersAsTheirKindSays)
{
    rottest::RotStart start;
    // Both antennas are for band 5, but Yagi20 has the bearing range 60 to 140 while Dipole, with
    // -1 -1, has none. That difference decides the AUTO cases below.
    qxtest::writeFile(start.ini(), "[Groups]\nGroupName2=Stack\n"
                                   "[Controller1Rotator1]\nRotatorName=Tower\nShowController=0\nAffectedGroup=2\n"
                                   "Antenna1=\"Yagi20\" 5 20 60 140 0\n"
                                   "[Controller2Rotator1]\nRotatorName=Mast\nShowController=0\n"
                                   "Antenna1=\"Dipole\" 5 0 -1 -1 0\n");
    platform::clearProfileCache();
    rottest::RecordingHost host;
    OrderProbe tower(1, host), mast(2, host);
    const std::vector<CControllersMngGeneric*> list{&tower, &mast};
    struct Case {
        const char* text;
        int taken;
        // For band 5 at 100, Yagi20's range holds the bearing, so pass 1 takes one rotator and no
        // second pass follows. At 270 pass 1 takes none and pass 2 turns both, hence {1, 2} and 2
        // taken. The other kinds go round once with mode 0.
        std::vector<int> passes; // the modes each controller was asked with, in order
        int kind;
        const char* target;
        int band, azimuth;
        // Stays empty where a text is passed over in silence, such as a lower-case auto, an
        // unknown word or a token too many. In this table a message comes from a bad heading or
        // band, and an overlong heading is quoted shortened.
        const char* refusal = ""; // what the log pane says of a refused order
    } cases[] = {
        {"SETAZIMUTH: \"QX\" \"\" ANTENNA \"Yagi20\" 135", 1, {0}, 4, "Yagi20", 0, 135},
        {"SETAZIMUTH: \"QX\" \"\" AUTO 5 100", 1, {1}, 1, "5", 5, 100},
        {"SETAZIMUTH: \"QX\" \"\" AUTO 5 270", 2, {1, 2}, 1, "5", 5, 270},
        {"SETAZIMUTH: \"QX\" \"\" GROUP \"Stack\" 45", 1, {0}, 2, "Stack", 0, 45},
        {"SETAZIMUTH: \"QX\" \"\" ROTATOR \"Mast\" 360", 1, {0}, 3, "Mast", 0, 360},
        {"SETAZIMUTH: \"QX\" \"\" ROTATOR \"Mast\" 0", 1, {0}, 3, "Mast", 0, 0},
        {"SETAZIMUTH: \"QX\" \"\" ALL 3 90", 0, {0}, 5, "3", 3, 90},
        // Only a heading of 0 to 360 written as the logger writes it turns anything.
        {"SETAZIMUTH: \"QX\" \"\" ROTATOR \"Mast\" 12x", 0, {}, 0, "", 0, 0,
         "Order refused: heading \"12x\" is not 0 to 360"},
        {"SETAZIMUTH: \"QX\" \"\" ROTATOR \"Mast\" 361", 0, {}, 0, "", 0, 0,
         "Order refused: heading \"361\" is not 0 to 360"},
        {"SETAZIMUTH: \"QX\" \"\" ROTATOR \"Mast\" -90", 0, {}, 0, "", 0, 0,
         "Order refused: heading \"-90\" is not 0 to 360"},
        {"SETAZIMUTH: \"QX\" \"\" ROTATOR \"Mast\" 99999999999999999999", 0, {}, 0, "", 0, 0,
         "Order refused: heading \"9999999999999999...\" is not 0 to 360"},
        {"SETAZIMUTH: \"QX\" \"\" ROTATOR \"Mast\" \"\"", 0, {}, 0, "", 0, 0,
         "Order refused: heading \"\" is not 0 to 360"},
        {"SETAZIMUTH: \"QX\" \"\" AUTO 28 100", 0, {}, 0, "", 0, 0, "Order refused: band \"28\" is not a band"},
        {"SETAZIMUTH: \"QX\" \"\" AUTO x 100", 0, {}, 0, "", 0, 0, "Order refused: band \"x\" is not a band"},
        {"SETAZIMUTH: \"QX\" \"\" auto 5 100", 0, {}, 0, "", 0, 0},
        {"SETAZIMUTH: \"QX\" \"\" ROTATOR \"Mast\" 100 7", 0, {}, 0, "", 0, 0},
        {"SETAZIMUTH: \"QX\" \"\" ROTATOR \"\" 100", 0, {}, 0, "", 0, 0},
        {"SETAZIMUTH: \"QX\" \"\" TURN \"Mast\" 100", 0, {}, 0, "", 0, 0},
        {"GAB: \"QX\" \"\" \"hello\"", 0, {}, 0, "", 0, 0},
        {"", 0, {}, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tower.orders.clear();
        mast.orders.clear();
        std::string refusal;
        EXPECT_EQ(ROT_onNetworkText(list, c.text, &refusal), c.taken);
        EXPECT_EQ(refusal, c.refusal);
        ASSERT_EQ(tower.orders.size(), c.passes.size());
        ASSERT_EQ(mast.orders.size(), c.passes.size());
        for (size_t i = 0; i < c.passes.size(); ++i) {
            EXPECT_EQ(tower.orders[i].mode, c.passes[i]);
            EXPECT_EQ(mast.orders[i].mode, c.passes[i]);
            EXPECT_EQ(tower.orders[i].kind, c.kind);
            EXPECT_EQ(tower.orders[i].target, c.target);
            EXPECT_EQ(tower.orders[i].band, c.band);
            EXPECT_EQ(tower.orders[i].azimuth, c.azimuth);
        }
    }

    // HELLO: with any number of tokens arms every controller's refresh.
    host.now += 5;
    EXPECT_EQ(tower.IsRefreshDue(0), 0);
    ROT_onNetworkText(list, "HELLO: \"QX\"");
    // An armed refresh falls due when the clock has moved on, so the test steps it by one second.
    host.now += 1;
    EXPECT_EQ(tower.IsRefreshDue(0), 1);
    EXPECT_EQ(mast.IsRefreshDue(0), 1);
}

TEST(RotLink, ReportsAreEscapedAndFramedAsTheLoggerFramesThem)
{
    // The name is quoted and escaped here, but the status line passes through as it stands,
    // because SendStatus has already escaped its fields.
    EXPECT_EQ(ROT_formatReport("RO\"T", "\"\" \"Tower\" \"Yagi\" 5 10 20"),
              "READAZIMUTH: \"RO\\\"T\" \"\" \"\" \"Tower\" \"Yagi\" 5 10 20");

    const int port = qxtest::freeUdpPort();
    ASSERT_GT(port, 0);
    std::vector<std::string> received;
    ASSERT_EQ(QXCOM_init([&](const char* text) { received.push_back(text); }, "127.255.255.255", port), 1);
    EXPECT_EQ(QXCOM_hasNoAddress(), 0);
    // The broadcast comes back to the link itself on loopback.
    const std::string text = "READAZIMUTH: \"ROTATOR\" \"\" \"\" \"T\xe9te\" \"Yagi\" 5 10 20";
    // The text carries the byte 0xE9 as well as quotes, so the comparison further down shows that
    // bytes above 127 arrive unchanged.
    ASSERT_EQ(QXCOM_send(text.c_str()), 1);
    // A frame with a wrong checksum byte is dropped.
    std::string bad = "HELLO: \"QX\" \"\"";
    PROTOCOL_seal(bad);
    // The checksum is the last byte. Flipping one bit of it leaves the text well formed, so the
    // checksum alone can be the reason for the drop. The frame goes out on a socket of its own
    // because QXCOM_send would seal it properly.
    bad.back() = char(bad.back() ^ 1);
    const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Without SO_BROADCAST the system refuses a send to a broadcast address.
    int on = 1;
    ::setsockopt(raw, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    ::inet_pton(AF_INET, "127.255.255.255", &to.sin_addr);
    ::sendto(raw, bad.c_str(), bad.size() + 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(raw);
    for (int i = 0; i < 100 && received.empty(); ++i) {
        QXCOM_poll();
        rottest::sleepMs(10);
    }
    // The damaged frame was sent second and may still be on its way when the loop ends. The pause
    // and the extra poll let it arrive, so a count of 1 means that it was dropped, not late.
    rottest::sleepMs(50);
    QXCOM_poll();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], text);

    // Without a broadcast address nothing is sent; a stopped link sends nothing either.
    ASSERT_EQ(QXCOM_init(nullptr, "", port), 1);
    // Init has returned 1 all the same, so the lack of an address has to be asked for separately.
    EXPECT_EQ(QXCOM_hasNoAddress(), 1);
    EXPECT_EQ(QXCOM_send("HELLO:"), 0);
    QXCOM_close();
    // The second call checks that closing a closed link does no harm.
    QXCOM_close();
    EXPECT_EQ(QXCOM_socket(), -1);
    EXPECT_EQ(QXCOM_send("HELLO:"), 0);
}
