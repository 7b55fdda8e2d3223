#include "app/ui/ui_wiring.h"

#include "app/ui/help_viewer.h"
#include "cluster/ui/bandmap_properties_dlg.h"
#include "foundation/help_page_opener.h"
#include "foundation/system_services.h"
#include "platform/ui/caption_fit.h"
#include "foundation/ui/qt_platform.h"
#include "log/ui/log_progress_wnd.h"
#include "network/ui/protocol_advanced_settings_dlg.h"
#include "network/ui/sync_date_error_dlg.h"
#include "output/ui/output_prompt_dialogs.h"
#include "ports/ui/com_port_error_dialog.h"
#include "radio/ui/radio_wnd.h"
#include "radio/ui/rigctld_dlg.h"
#include "refdata/ui/download_progress_wnd.h"
#include "rules/ui/contest_settings_dlg.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace qxui {

void installUiWiring()
{
    installMessageBoxHandler();
    CContestSettingsDlg::InstallRunners();
    OUTPUT_installPromptDialogs();
    CComPortErrorDialog::Install();
    CProtocolAdvancedSettingsDlg::Install();
    CSyncDateErrorDlg::Install();
    CRigctldDlg::Install();
    RADIOUI_setBandmapPropertiesOpener([](QWidget* parent, int radio) { BANDMAPPROPS_run(parent, radio); });

    // The desktop's clipboard and default programs (web pages, help pages, documents).
    tagDESKTOP_HOOKS desktop;
    desktop.copyToClipboard = [](const std::string& text) {
        QGuiApplication::clipboard()->setText(fromLocal8(text));
        return true;
    };
    desktop.openAddress = [](const std::string& address) {
        const QString text = fromLocal8(address);
        const QUrl url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
        return QDesktopServices::openUrl(url);
    };
    TOOLS_setDesktopHooks(std::move(desktop));
    TOOLS_setHelpPageOpener([](const std::string& file, const std::string& anchor) {
        HELPVIEW_openPage(fromLocal8(file), fromLocal8(anchor));
    });
    HELPVIEW_installDialogHelpKey();
    CAPTION_installFitter();
    // Data-file downloads and a log's loading and repair show their progress in a window.
    DOWNLOADUI_installProgressWindow();
    LOGUI_installProgressWindow();
}

} // namespace qxui
