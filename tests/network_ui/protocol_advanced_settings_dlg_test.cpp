// The protocol's advanced settings window as the port configuration runs it: through
// PROTOCOL_showAdvancedSettings with the window installed, over a settings file of the
// test's own.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "network/protocol.h"
#include "network/protocol_advanced_settings.h"
#include "network/ui/protocol_advanced_settings_dlg.h"
#include "ports/ports_config.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using Classes = std::vector<unsigned>;
using S = CProtocolAdvancedSettings;
using D = CProtocolAdvancedSettingsDlg;

// Runs the action on the modal window once it is up.
void onModal(std::function<void(D*)> action)
{
    QTimer::singleShot(50, [action] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no advanced settings window";
            return;
        }
        action(dialog);
    });
}

void clickOk(D* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }
void clickCancel(D* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); }

// The classes whose boxes are not ticked, in list order.
Classes unticked(QListWidget* list)
{
    Classes out;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() != Qt::Checked)
            out.push_back(list->item(row)->data(Qt::UserRole).toUInt());
    return out;
}

void setTick(QListWidget* list, unsigned messageClass, bool on)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toUInt() == messageClass)
            list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

struct AdvancedSettingsWindow : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<tagINTERFACES_CONFIG> config;

    void SetUp() override
    {
        SETTINGS_initNames();
        QxApp().SetIniPath(dir.file("qx.ini"));
        config = std::make_unique<tagINTERFACES_CONFIG>();
        std::memset(config.get(), 0, sizeof *config);
        std::strcpy(config->extUdpAddress, "127.0.0.1");
        config->extUdpPort = 12060;
        CProtocolAdvancedSettingsDlg::Install();
    }
    void TearDown() override
    {
        PROTOCOL_setAdvancedSettingsDialog(nullptr);
        PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND).clear();
        PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND).clear();
        PROTOCOL_setBridgeHead(0);
        QxApp().SetIniPath("");
    }
    std::string setting(unsigned key)
    {
        std::string text;
        QxApp().GetSettingString(SECTION_Protocol, key, "?", text);
        return text;
    }
};

} // namespace

TEST_F(AdvancedSettingsWindow, ButtonsTickTheBoxesTheyName)
{
    PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND) = {0, 11, 20};
    PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND) = {5, 13};
    const Classes allIn = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19};
    const Classes allOut = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    struct Case {
        int button;
        Classes inbound, outbound; // left unticked
    } cases[] = {
        {D::IDC_DEFAULT, {}, {}},
        {D::IDC_CURRENT, {11}, {5, 13}},
        {D::IDC_SILENT_TIME_MASTER, allIn, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}},
        {D::IDC_SILENT_BACKUP, {}, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}},
        {D::IDC_PACKET_SHARING, {2, 3, 4, 6, 9, 11, 12, 14, 16, 17, 18, 19},
         {2, 3, 4, 6, 9, 11, 12, 13, 14, 16, 17, 18, 19}},
        {D::IDC_SILENT_LOG_REBUILDING, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}},
        // Each list's own buttons leave the other list as opening showed it.
        {D::IDC_IN_ALL, {}, {5, 13}},
        {D::IDC_IN_NONE, allIn, {5, 13}},
        {D::IDC_OUT_ALL, {11}, {}},
        {D::IDC_OUT_NONE, {11}, allOut},
    };
    S settings;
    settings.Init(0, 0, "", 12060);
    D dialog(settings);
    QListWidget* in = dialog.List(S::INBOUND);
    QListWidget* out = dialog.List(S::OUTBOUND);
    // Opening shows the current lists; System and the transmit state are never offered.
    EXPECT_EQ(unticked(in), Classes{11});
    EXPECT_EQ(unticked(out), (Classes{5, 13}));
    EXPECT_EQ(in->count(), 18);
    EXPECT_EQ(out->count(), 19);
    EXPECT_EQ(out->item(0)->text(), QStringLiteral("Time"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QString::number(D::IDC_VERSION))->text(), QStringLiteral("Protocol v131"));
    for (const Case& c : cases) {
        dialog.Button(D::IDC_CURRENT)->click();
        dialog.Button(c.button)->click();
        EXPECT_EQ(unticked(in), c.inbound) << c.button;
        EXPECT_EQ(unticked(out), c.outbound) << c.button;
    }
    // Invert works from the ticks set by hand.
    dialog.Button(D::IDC_DEFAULT)->click();
    setTick(in, 7, false);
    setTick(out, 19, false);
    dialog.Button(D::IDC_IN_INVERT)->click();
    Classes allButSeven = allIn;
    std::erase(allButSeven, 7u);
    EXPECT_EQ(unticked(in), allButSeven);
    EXPECT_EQ(unticked(out), Classes{19});
    dialog.Button(D::IDC_OUT_INVERT)->click();
    Classes allButNineteen = allOut;
    std::erase(allButNineteen, 19u);
    EXPECT_EQ(unticked(out), allButNineteen);
}

TEST_F(AdvancedSettingsWindow, OkRefusesAPortOutsideItsRange)
{
    struct Case {
        const char* port;
        const char* message;
    } cases[] = {
        {"0", "Please enter an integer between 1 and 65535."},
        {"70000", "Please enter an integer between 1 and 65535."},
        {"-5", "Please enter an integer between 1 and 65535."},
        {"", "Please enter an integer."},
        {"12x", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        onModal([c](D* d) {
            d->RadioInfo()->setChecked(true);
            d->Port()->setText(QString::fromLatin1(c.port));
            clickOk(d);
            EXPECT_TRUE(d->isVisible()) << c.port; // still open
            EXPECT_EQ(d->focusWidget(), d->Port()) << c.port;
            clickCancel(d);
        });
        EXPECT_EQ(PROTOCOL_showAdvancedSettings(*config), 0) << c.port;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.port;
        EXPECT_EQ(boxes.boxes[0].text, c.message);
    }
    EXPECT_EQ(config->extUdpPort, 12060);
    EXPECT_EQ(setting(KEY_Protocol_DisabledInbound), "?");
    // The range's ends are taken.
    for (const char* port : {"1", "65535"}) {
        onModal([port](D* d) {
            d->Port()->setText(QString::fromLatin1(port));
            clickOk(d);
        });
        EXPECT_EQ(PROTOCOL_showAdvancedSettings(*config), 1) << port;
        EXPECT_EQ(config->extUdpPort, std::atoi(port));
    }
}

TEST_F(AdvancedSettingsWindow, OkSavesTheProtocolKeysCancelChangesNothing)
{
    PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND) = {0, 11, 20};
    PROTOCOL_getDisabledList(PROTOCOL_LIST_OUTBOUND) = {5};
    auto edit = [](D* d) {
        d->Button(D::IDC_SILENT_BACKUP)->click();
        setTick(d->List(S::INBOUND), 3, false);
        d->BridgeHead()->setChecked(true);
        d->RadioInfo()->setChecked(true);
        d->Address()->setText(QStringLiteral("127.0.0.2"));
        d->Port()->setText(QStringLiteral("12345"));
    };
    onModal([edit](D* d) {
        edit(d);
        clickCancel(d);
    });
    EXPECT_EQ(PROTOCOL_showAdvancedSettings(*config), 0);
    EXPECT_EQ(PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND), (Classes{0, 11, 20}));
    EXPECT_EQ(PROTOCOL_isBridgeHead(), 0);
    EXPECT_EQ(config->extUdpEnabled, 0);
    EXPECT_STREQ(config->extUdpAddress, "127.0.0.1");
    EXPECT_EQ(setting(KEY_Protocol_DisabledInbound), "?");

    onModal([edit](D* d) {
        edit(d);
        EXPECT_TRUE(d->grab().save(QStringLiteral("protocol_advanced_settings.png")));
        clickOk(d);
    });
    EXPECT_EQ(PROTOCOL_showAdvancedSettings(*config), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    // The classes the window does not list (System, transmit state) are dropped.
    EXPECT_EQ(PROTOCOL_getDisabledList(PROTOCOL_LIST_INBOUND), Classes{3});
    EXPECT_EQ(setting(KEY_Protocol_DisabledInbound), "3");
    EXPECT_EQ(setting(KEY_Protocol_DisabledOutbound), "1 2 3 5 6 7 8 9 10 11 12 13 14 16 17 18 19");
    EXPECT_EQ(setting(KEY_Protocol_BridgeHead), "1");
    EXPECT_EQ(config->extUdpEnabled, 1);
    EXPECT_STREQ(config->extUdpAddress, "127.0.0.2");
    EXPECT_EQ(config->extUdpPort, 12345);
}

TEST_F(AdvancedSettingsWindow, RadioInfoFieldsAndTheirDefaults)
{
    S settings;
    settings.Init(0, 0, "127.0.0.1", 2237);
    D dialog(settings);
    const int fields[] = {D::IDC_ADDRESS, D::IDC_PORT, D::IDC_ADDRESS_DEFAULT, D::IDC_PORT_DEFAULT};
    for (bool on : {false, true, false}) {
        dialog.RadioInfo()->setChecked(on);
        for (int id : fields)
            EXPECT_EQ(dialog.findChild<QWidget*>(QString::number(id))->isEnabled(), on) << id;
    }
    dialog.RadioInfo()->setChecked(true);
    EXPECT_EQ(dialog.Port()->text(), QStringLiteral("2237"));
    dialog.Button(D::IDC_PORT_DEFAULT)->click();
    EXPECT_EQ(dialog.Port()->text(), QStringLiteral("12060"));
    // The machine's preferred broadcast address, read from its interfaces.
    std::string broadcast;
    TOOLS_getBroadcastAddress(broadcast);
    dialog.Button(D::IDC_ADDRESS_DEFAULT)->click();
    EXPECT_EQ(dialog.Address()->text().toStdString(), broadcast.empty() ? "0.0.0.0" : broadcast);
    // The address field takes no more than a dotted address.
    dialog.Address()->clear();
    QTest::keyClicks(dialog.Address(), QStringLiteral("300.1.2.3.4x"));
    EXPECT_LE(dialog.Address()->text().size(), 15);
    EXPECT_FALSE(dialog.Address()->text().startsWith(QStringLiteral("300")));
}
