// Helpers of the SO2R window tests: a CQ WW log to open, and a run of the scenario editor
// through Operating > Modify the scenarios... with a hand on the open dialog.
#pragma once
#include "app/ui/main_frame.h"
#include "app/ui/operating_menu.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "control/so2r/ui/so2r_scenario_dlg.h"
#include "test_support.h"

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <functional>

namespace so2rtest {

// Writes an empty CQ WW DX log of F5XYZ in the folder; returns its path.
inline std::string writeCqwwLog(const qxtest::TempDir& dir)
{
    const std::string log = dir.file("cqww.qx4");
    tagLOG_HEADER header{};
    LOG_initHeader(&header);
    std::strcpy(header.szMyCall, "F5XYZ");
    header.nContestId = 200; // CQ WW DX
    LOG_saveHeader(&header, log.c_str());
    return log;
}

// Runs the menu command in the mode; `act` gets the modal editor. False when none opened.
inline bool runScenarioEditor(qxui::CQxFrame& frame, int mode, const std::function<void(CAdvSo2rEditCwScenariiDlg&)>& act)
{
    LOG_setCurrentModeId(mode);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<CAdvSo2rEditCwScenariiDlg*>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen = true;
        act(*d);
    });
    frame.OnCommand(ID_SO2R_EDIT_SCENARIOS);
    return seen;
}

} // namespace so2rtest
