// The started program on a multi-operator CQ WW log of the station named RUN, its LAN on
// a loopback port, and a far station there: a raw carrier that sends sealed frames and
// hears what this station sends.
#pragma once
#include "foundation/frame_messages.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/ui/status_wnd.h"
#include "rules/contest_ids.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {

struct LanStationFixture : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string log = dir.file("cqww.qx4");
    std::unique_ptr<qxui::CQxFrame> frame;
    CEtherNetwork far;
    int port = 0;

    // Files laid beside the log before the program starts.
    virtual void beforeStart() {}
    // The log header as the contest configuration left it, before it is written.
    virtual void configure(tagLOG_HEADER&) {}

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        port = freeUdpPort();
        ASSERT_NE(port, 0);
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        writeFile(dataFolder(root, "cfg/") + "qx.ini",
                  "[DataFiles]\nCtyFile=0\n[Interfaces]\nETHERNET=1 127.255.255.255 " + std::to_string(port) + "\n");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        std::strcpy(header.szStationName, "RUN");
        std::strcpy(header.szSentExchange, "14");
        header.nContestId = QX_CONTEST_CQWW_DX;
        header.nModeCategoryId = 0;
        header.nCategoryId = 3; // multi-single
        configure(header);
        LOG_saveHeader(&header, log.c_str());
        beforeStart();
        ASSERT_EQ(far.Open("127.255.255.255", port), 1);
        frame = startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(waitFor([this] { return frame->IsLogOpen(); })) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    void send(std::string text)
    {
        PROTOCOL_seal(text);
        ASSERT_EQ(far.SendFrame(text.c_str(), text.size() + 1), 1);
    }
    // The Status window, shown by its menu item as the operator shows it; null when it
    // did not come up.
    CStatusWnd* showStatusWindow()
    {
        QAction* item = frame->findChild<QAction*>(QStringLiteral("cmd32934"));
        if (!item)
            return nullptr;
        item->trigger();
        auto* w = static_cast<CStatusWnd*>(frame->GetChildWindow(QX_WND_STATUS));
        return w && waitFor([w] { return w->isVisible(); }) ? w : nullptr;
    }
    // The frames the far station heard since the last call that begin with the keyword.
    std::vector<std::string> heard(const char* keyword)
    {
        std::vector<std::string> out;
        char buffer[NETWORK_POLL_BUFFER];
        for (size_t n; (n = far.ReceiveFrame(buffer, sizeof buffer)) != 0;) {
            char text[LAN_MAX_FRAME + 1];
            const std::string t(text, PROTOCOL_unseal(std::string(buffer, n).c_str(), text));
            if (t.rfind(keyword, 0) == 0)
                out.push_back(t);
        }
        return out;
    }
};

} // namespace qxtest
