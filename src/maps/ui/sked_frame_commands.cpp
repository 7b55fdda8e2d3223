/*
 * Connects the sked commands, the due alert and the recomputation of time states to the main
 * frame. The command and alert closures hold a reference to the frame, so it must outlive them.
 */
#include "maps/ui/sked_frame_commands.h"

#include "app/frame_ticks.h"
#include "foundation/ui/main_frame_base.h"
#include "maps/sked_list.h"
#include "maps/ui/sked_dlg.h"
#include "maps/ui/sked_wnd.h"

void SKEDUI_installCommands(qxui::CQxFrameBase& frame)
{
    frame.RegisterCommand(CSkedWnd::CMD_TAKE_SKED, [&frame] {
        if (frame.IsLogOpen())
            SKEDUI_takeSked(&frame, CSkedDlg::KIND_TAKE);
    });
    frame.RegisterCommand(CSkedWnd::CMD_PASS_STATION, [&frame] {
        if (frame.IsLogOpen())
            SKEDUI_takeSked(&frame, CSkedDlg::KIND_PASS);
    });
    SKED_setDueAlertHandler([&frame](const tagSKED& sked) {
        frame.ShowSked(&sked);
        // The callsign may fill its array without a terminating zero, hence the bounded length.
        frame.ShowSkedReminder(sked.frequency, std::string(sked.callsign, strnlen(sked.callsign, sizeof sked.callsign)),
                               sked.time);
    });
    frame.Ticks().Hooks().skedUpdateTimeStates = [] { SKED_updateTimeStates(); };
}
