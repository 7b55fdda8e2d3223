// The radio drivers' main-window tests: the program started as main does, on a CQ WW DX log
// (mixed unless said otherwise), with radio 1 of a model on COM7, the pseudo-terminal the test's rig sits behind.
#pragma once
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "ports/serial_config.h"
#include "test_support.h"
#include "ui_start.h"

#include <cstdlib>
#include <cstring>

namespace qxtest {

// The caller unsets XDG_RUNTIME_DIR when it is done. `moreSettings` are further sections of
// the settings file.
inline std::unique_ptr<qxui::CQxFrame> startWithRadio(const TempDir& dir, const std::string& device, int model,
                                                      int modeCategory = 2, const std::string& moreSettings = "")
{
    const std::string root = dir.path() + "root/";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
    writeFile(dataFolder(root, "cfg/") + "qx.ini",
              "[SerialDevices]\nCOM7=" + device + "\n[Interfaces]\nCOM7=" + std::to_string(DEVICE_KIND_RADIO1) +
                  " 9600 3 0 0 0 0 4 4 0 0 0 \"-empty-\" 7000\nRADIO1=" + std::to_string(model) + "\n" + moreSettings);
    const std::string log = dir.file("mixed.qx4");
    tagLOG_HEADER header{};
    LOG_initHeader(&header);
    std::strcpy(header.szMyCall, "F5XYZ");
    std::strcpy(header.szStationName, "STN1");
    header.nContestId = 200;    // CQ WW DX
    header.nModeCategoryId = modeCategory;
    LOG_saveHeader(&header, log.c_str());
    platform::takePostedMessages();
    return startQx(root, {QString::fromStdString(log)});
}

} // namespace qxtest
