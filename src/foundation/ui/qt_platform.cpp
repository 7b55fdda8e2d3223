/*
 * Joins the core's Windows-1252 strings and message box requests to Qt. Text crosses in both
 * directions by way of UTF-8, and dropped files come back as core paths. The message box handler
 * turns the request's flags into an icon, a set of buttons and a default, runs the box modally and
 * maps the clicked button to the core's id.
 */
#include "foundation/ui/qt_platform.h"

#include "foundation/ui/child_wnd.h"

#include "platform/message_box.h"
#include "platform/text_encoding.h"

#include <QApplication>
#include <QUrl>
#include <QMessageBox>
#include <QPushButton>
#include <QMimeData>

namespace qxui {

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
    std::vector<std::string> paths;
    // Keeps the drag's order and leaves out URLs that are not local files, so the result may be
    // empty.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(toLocal8(url.toLocalFile()));
    return paths;
}

namespace {
int showMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    using namespace platform;
    QMessageBox box(qxui::dialogParent());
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
    // The row number is the type value taken from the flags, so the order of the rows must not
    // change.
    static const std::vector<Choice> kinds[] = {
        {{QMessageBox::Ok, IDOK}},
        {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}},
        {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}},
        {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}},
        {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}},
        {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}},
        {{QMessageBox::Yes, IDYES}, {QMessageBox::YesToAll, IDYESTOALL}, {QMessageBox::No, IDNO}},
    };
    // Seven rows exist, so a type of 7 or more falls back to row 0, the lone OK button, rather
    // than reading past the table.
    const unsigned type = (flags & MB_TYPEMASK) < 7 ? (flags & MB_TYPEMASK) : 0;
    const int wanted = defaultButton(flags);
    for (const Choice& c : kinds[type]) {
        QPushButton* b = box.addButton(c.button);
        if (c.id == wanted)
            box.setDefaultButton(b);
    }
    box.exec();
    for (const Choice& c : kinds[type])
        if (box.clickedButton() == box.button(c.button))
            return c.id;
    // Reached when no listed button counts as clicked. Only the plain OK box answers IDOK; the
    // other types answer IDCANCEL, even those without a Cancel button.
    return wanted == IDOK && type == 0 ? IDOK : IDCANCEL;
}
} // namespace

QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* main = CChildWnd::Context().mainWindow)
        return main->window();
    // Last resort when there is neither a modal dialog nor a main window; it may be null, which
    // leaves the dialog without a parent.
    return QApplication::activeWindow();
}

void installMessageBoxHandler()
{
    // A handler already in place (a test's recorder) keeps answering; otherwise the boxes
    // go to the screen.
    platform::offerMessageBoxHandler(showMessageBox);
}

} // namespace qxui
