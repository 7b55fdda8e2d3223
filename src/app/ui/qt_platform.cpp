/*
 * Converts text between the core's code page and QString, shows the core's message boxes, and
 * hands the core its ways to the desktop. Text crosses here in both directions: a request's
 * strings become QString before Qt sees them, and dropped paths go back to the core's encoding. A
 * box request comes in as flags, becomes a set of Qt buttons, and leaves as the id of the button
 * clicked. The install function connects all this and must run before the core needs a box, the
 * clipboard or a help page.
 */
#include "app/ui/qt_platform.h"

#include "app/ui/help_viewer.h"
#include "foundation/help_page_opener.h"
#include "foundation/system_services.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "platform/text_encoding.h"
#include "network/ui/protocol_advanced_settings_dlg.h"
#include "network/ui/sync_date_error_dlg.h"
#include "output/ui/output_prompt_dialogs.h"
#include "ports/ui/com_port_error_dialog.h"
#include "radio/ui/rigctld_dlg.h"
#include "rules/ui/contest_settings_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <QMessageBox>
#include <QPushButton>
#include <QMetaObject>
#include <QMimeData>

namespace qxui {

// Goes through UTF-8, the form QString::fromStdString expects; passing the core's bytes straight
// in would garble accented letters.
QString fromLocal8(const std::string& text)
{
    return QString::fromStdString(platform::cp1252ToUtf8(text));
}

std::string toLocal8(const QString& text)
{
    return platform::utf8ToCp1252(text.toStdString());
}

std::vector<std::string> localPathsOf(const QMimeData* data)
{
    // A URL that is not a local file, such as a dragged web link, is left out, so the result can
    // be shorter than the drag's list, or empty.
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(toLocal8(url.toLocalFile()));
    return paths;
}

namespace {
int showMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    using namespace platform;
    QMessageBox box(QApplication::activeWindow());
    box.setText(fromLocal8(text));
    box.setWindowTitle(fromLocal8(caption));
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice { QMessageBox::StandardButton button; int id; };
    // The index is the type number in the flags, so the order of the rows matters: type 4 picks
    // the fifth row, Yes and No.
    static const std::vector<Choice> kinds[] = {
        {{QMessageBox::Ok, IDOK}},
        {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}},
        {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}},
        {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}},
        {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}},
        {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}},
        {{QMessageBox::Yes, IDYES}, {QMessageBox::YesToAll, IDYESTOALL}, {QMessageBox::No, IDNO}},
    };
    // A type of 7 or more has no row and falls back to 0, a lone OK button, which keeps the index
    // inside the table.
    const unsigned type = (flags & MB_TYPEMASK) < 7 ? (flags & MB_TYPEMASK) : 0;
    const int wanted = defaultButton(flags);
    for (const Choice& c : kinds[type]) {
        QPushButton* b = box.addButton(c.button);
        if (c.id == wanted)
            box.setDefaultButton(b);
    }
    // This runs an event loop of its own: the caller waits, but timers and queued events are still
    // handled.
    box.exec();
    for (const Choice& c : kinds[type])
        if (box.clickedButton() == box.button(c.button))
            return c.id;
    // Reached when no listed button was clicked. A Yes/No box can therefore return IDCANCEL though
    // it has no such button; the plain OK box returns IDOK if that is its default.
    return wanted == IDOK && type == 0 ? IDOK : IDCANCEL;
}
} // namespace

void installPlatformHooks()
{
    // A handler already in place (a test's recorder) keeps answering; otherwise the boxes
    // go to the screen.
    if (platform::MessageBoxHandler previous = platform::setMessageBoxHandler(showMessageBox))
        platform::setMessageBoxHandler(std::move(previous));
    CContestSettingsDlg::InstallRunners();
    OUTPUT_installPromptDialogs();
    CComPortErrorDialog::Install();
    CProtocolAdvancedSettingsDlg::Install();
    CSyncDateErrorDlg::Install();
    CRigctldDlg::Install();

    // The desktop's clipboard and default programs (web pages, help pages, documents).
    tagDESKTOP_HOOKS desktop;
    desktop.copyToClipboard = [](const std::string& text) {
        QGuiApplication::clipboard()->setText(fromLocal8(text));
        return true;
    };
    desktop.openAddress = [](const std::string& address) {
        const QString text = fromLocal8(address);
        // A path such as /home/op/notes.txt has no "://" and becomes a file URL; an address with a
        // scheme is parsed as it stands.
        const QUrl url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
        return QDesktopServices::openUrl(url);
    };
    TOOLS_setDesktopHooks(std::move(desktop));
    TOOLS_setHelpPageOpener([](const std::string& file, const std::string& anchor) {
        HELPVIEW_openPage(fromLocal8(file), fromLocal8(anchor));
    });
    HELPVIEW_installDialogHelpKey();
}

} // namespace qxui
