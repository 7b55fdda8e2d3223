/*
 * Converts the arguments, starts the program's settings, offers a Qt message box handler and then
 * creates and shows the main dialog. The order matters, since the dialog's constructor already
 * reads the profile and starts the controllers. The caller owns the returned dialog.
 */
#include "rotators/ui/rot_program.h"

#include "platform/ui/caption_fit.h"
#include "platform/companion_link.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "rotators/rot_app.h"
#include "rotators/ui/rot_main_dlg.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <string>
#include <vector>

namespace qxrot {

namespace {

// The program asks only OK and Yes/No questions.
int showMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    const QString body = QString::fromStdString(platform::cp1252ToUtf8(text));
    const QString title = QString::fromStdString(platform::cp1252ToUtf8(caption));
    QWidget* parent = QApplication::activeWindow();
    // Closing the box without choosing Yes counts as No.
    if ((flags & platform::MB_TYPEMASK) == platform::MB_YESNO)
        return QMessageBox::question(parent, title, body, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                   ? platform::IDYES
                   : platform::IDNO;
    if ((flags & platform::MB_ICONMASK) == platform::MB_ICONERROR)
        QMessageBox::critical(parent, title, body);
    else if ((flags & platform::MB_ICONMASK) == platform::MB_ICONWARNING)
        QMessageBox::warning(parent, title, body);
    else
        QMessageBox::information(parent, title, body);
    return platform::IDOK;
}

} // namespace

std::unique_ptr<CQxRotatorsDlg> startProgram(const QStringList& arguments)
{
    std::vector<std::string> words;
    for (const QString& a : arguments)
        words.push_back(a.toStdString());
    // The pointers lead into the strings of words, so they are gathered only once that vector has
    // stopped growing; a reallocation would leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    ROT_startUp(int(argv.size()), argv.data());

    // A handler already in place (a test's recorder) keeps answering.
    platform::offerMessageBoxHandler(showMessageBox);

    CAPTION_installFitter();
    auto dialog = std::make_unique<CQxRotatorsDlg>();
    // Only the variable's presence counts: even an empty value or "0" starts the dialog minimised.
    if (std::getenv(platform::COMPANION_START_MINIMIZED_ENV))
        dialog->showMinimized();
    else
        dialog->show();
    return dialog;
}

} // namespace qxrot
