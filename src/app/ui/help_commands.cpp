/*
 * Builds the Help menu and the boxes it opens. An active item is registered in the frame's command
 * table under a number, and its menu action calls OnCommand with that number, so a click and a
 * posted command run the same handler. The manual items go to TOOLS_showHelp, the tips item flips
 * a flag that the frame owns, and the about box is given the frame's version text. The handlers
 * hold the frame by reference, so it has to outlive the menu.
 */
#include "app/ui/help_commands.h"

#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/system_services.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace qxui {

const char* const HELPCMD_COMMAND_LINE_TEXT =
    "Usage:\n\n"
    "qx [-a|--alternate-appdata FOLDER] [-i|--alternate-ini FILE] [-n|--noautoload] [LOG]\n"
    "qx -h|--help\n"
    "qx --version\n\n"
    "-a          the data root: FOLDER under the application-data folder, or a path\n"
    "-i          the settings file: FILE in the data root's cfg folder, or a path\n"
    "-n          do not open the last log at start\n"
    "LOG         the log to open (.qx4 is added when missing)\n"
    "-h, --help  print this help and end\n"
    "--version   print the version and end";

// A text's place in the array fixes its control id: entry i becomes IDC_VERSION + i, so the manual
// link at index 2 is 1045, the value of IDC_LINK. Inserting a text in the middle would shift the
// ids after it.
CAboutQxDlg::CAboutQxDlg(QWidget* parent, const std::string& version) : CExtendedDialog(166, parent)
{
    setWindowTitle(QStringLiteral("About QX..."));
    SetHelpTopic("Menu:Help#About");
    auto* layout = new QVBoxLayout(this);
    const QString texts[6] = {
        QStringLiteral("Quoxtera for Linux version %1\nA contest logger for amateur-radio operators").arg(fromLocal8(version)),
        QString(),
        QStringLiteral("<a href=\"manual\" style=\"color:#ff0000\">Reference manual</a>"),
        QStringLiteral("Free software: see the licence that comes with the program."),
        QStringLiteral("Reference data: country files and the master callsign file by their authors."),
        QStringLiteral("Report problems on the project's repository page."),
    };
    for (int i = 0; i < 6; ++i) {
        if (i == 1)
            continue; // 1044 is not a text of this box
        m_texts[i] = new QLabel(texts[i], this);
        m_texts[i]->setObjectName(QStringLiteral("text%1").arg(IDC_VERSION + i));
        layout->addWidget(m_texts[i]);
    }
    // The project has no web site: the link opens the manual that comes with the program.
    m_texts[2]->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label is not told to open links itself, so a click or Enter on the link arrives here and
    // the href "manual" is never used as an address.
    connect(m_texts[2], &QLabel::linkActivated, this, [] { TOOLS_showHelp("Main_Page"); });
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

QLabel* CAboutQxDlg::Control(int id) const
{
    // The range test keeps the index inside the array: 1046 gives m_texts[3], while 1042 and 1049
    // give null. 1044 is in range but gives null too, because the constructor leaves its slot
    // unfilled.
    return id >= IDC_VERSION && id < IDC_VERSION + 6 ? m_texts[id - IDC_VERSION] : nullptr;
}

void HELPCMD_addHelpMenu(CQxFrame& frame, QMenuBar* bar)
{
    QMenu* menu = bar->addMenu(QStringLiteral("&Help"));
    // Captures the menu pointer by value and the frame by reference. The action looks the handler
    // up by id when it is clicked, so a later RegisterCommand with the same id also changes what
    // the item does.
    auto add = [&frame, menu](const char* text, int id, std::function<void()> action) {
        frame.RegisterCommand(id, std::move(action));
        QAction* a = menu->addAction(QString::fromLatin1(text), &frame, [&frame, id] { frame.OnCommand(id); });
        a->setObjectName(QStringLiteral("cmd%1").arg(id));
        return a;
    };
    // The project has no documentation site: every topic opens the manual shipped with the
    // program, so there is no online documentation to switch to.
    add("Reference manual\tAlt+H", 33017, [] { TOOLS_showHelp("Main_Page"); });
    // The flag is flipped first and the new value is then stored. The write has to happen here,
    // because the frame's saveOptions does not write this key although readOptions reads it at
    // start.
    QAction* tips = add("Display text command tips for menu items", 33392, [&frame] {
        frame.SetTextCommandTips(!frame.IsTextCommandTips());
        APP_writeSetting("Options", "TextCommandTips", frame.IsTextCommandTips() ? "1" : "0");
    });
    add("Command line arguments...", 33620, [&frame] {
        // Columns of options and their meanings: a fixed-pitch font, and no line broken
        // inside an option as a message box's wrapping did.
        QDialog box(&frame);
        box.setObjectName(QStringLiteral("commandLineArguments"));
        box.setWindowTitle(QStringLiteral("Quoxtera"));
        DIALOG_setHelpTopic(&box, "Getting_started#Command_line");
        auto* layout = new QVBoxLayout(&box);
        auto* text = new QLabel(QString::fromLatin1(HELPCMD_COMMAND_LINE_TEXT), &box);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text->setWordWrap(false);
        // Plain text stops the label from guessing at rich text, which would fold the line breaks
        // and the runs of spaces that form the columns.
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        layout->addWidget(buttons);
        // Blocks until the box is closed. The box is a local object that owns the widgets made
        // above, so they go with it when the handler returns.
        box.exec();
    });
    menu->addSeparator();
    // No update service exists: the item stays greyed.
    QAction* updates = menu->addAction(QStringLiteral("Check for Quoxtera updates..."));
    updates->setObjectName(QStringLiteral("cmd33554"));
    updates->setEnabled(false);
    menu->addSeparator();
    add("About Quoxtera...", 32775, [&frame] {
        CAboutQxDlg dialog(&frame, frame.GetVersionText());
        dialog.DoModal();
    });
    // A click toggles the item's own tick, but the frame's flag is what counts, so the tick is set
    // from it again whenever the menu opens.
    tips->setCheckable(true);
    QObject::connect(menu, &QMenu::aboutToShow, &frame, [&frame, tips, updates] {
        tips->setChecked(frame.IsTextCommandTips());
        updates->setEnabled(false);
    });
}

} // namespace qxui
