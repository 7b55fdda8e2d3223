/*
 * Builds the cluster terminal: a command entry with history, quick-command and macro buttons, a
 * macro editor, and the menu that sets the command syntax and counts. Typed commands, the SH/DX
 * buttons and the plain macro lines end in SendAndShare, which sends to the cluster and then to
 * the network, while control characters skip the network. Keys reach the terminal through an event
 * filter on the entry, so history, control characters and the contest's function keys work while
 * it has the focus. Position and visibility are written on each move and on each show or hide
 * through ShowTerminal, once the constructor has restored them.
 */
#include "cluster/ui/packet_dlg.h"

#include "cluster/packet_stream.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/generic_string_dlg.h"
#include "foundation/small_window_rules.h"
#include "network/protocol_messages.h"
#include "platform/post_queue.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr const char* kPacketHelpTopic = "Menu:Commands#DX-Cluster";

std::string packetDlgSetting(const std::string& key, const char* fallback)
{
    std::string value;
    QxSettings().GetSettingStringByName("PacketDlg", key.c_str(), fallback, value);
    return value;
}

// The result has one more piece than there are separators, so "a|b|" split at "|" gives "a", "b"
// and "", and an empty macro gives a single empty line. The separator must not be empty, because
// find would then match at the same place forever.
std::vector<std::string> packetSplitMacro(const std::string& macro, const std::string& separator)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t at = macro.find(separator, start);
        lines.push_back(macro.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + separator.size();
    }
    return lines;
}

// Reverses packetSplitMacro for the same separator, empty pieces included. The editor relies on
// this to swap the stored separator for newlines and back.
std::string packetJoinMacro(const std::vector<std::string>& lines, const std::string& separator)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += separator;
        out += lines[i];
    }
    return out;
}

// Characters outside Latin-1 do not survive this conversion; strings are kept and sent as one byte
// per character.
std::string packetLatin1(const QString& text) { return text.toLatin1().toStdString(); }

} // namespace

CPacketMacroDlg::CPacketMacroDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Packet macro...");
    SetHelpTopic(kPacketHelpTopic);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Title:", this), 0, 0);
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName(QString::number(IDC_TITLE));
    m_titleEdit->setMaxLength(80);
    layout->addWidget(m_titleEdit, 0, 1);
    layout->addWidget(new QLabel("Macro:", this), 1, 0, Qt::AlignTop);
    m_macroEdit = new QPlainTextEdit(this);
    m_macroEdit->setObjectName(QString::number(IDC_MACRO));
    layout->addWidget(m_macroEdit, 1, 1);
    layout->addWidget(new QLabel("Use ^E for the Escape character and ^C for the Ctrl-C character.", this), 2, 0, 1, 2);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    connect(ok, &QPushButton::clicked, this, &CPacketMacroDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CPacketMacroDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
}

// The edits are filled from m_title and m_macro at show time, so the caller sets both members
// after construction and before DoModal.
void CPacketMacroDlg::showEvent(QShowEvent* event)
{
    m_titleEdit->setText(QString::fromLatin1(m_title.c_str()));
    m_macroEdit->setPlainText(QString::fromLatin1(m_macro.c_str()));
    CExtendedDialog::showEvent(event);
}

// The members change only here, so after a cancel they still hold what the caller put in.
void CPacketMacroDlg::accept()
{
    m_title = packetLatin1(m_titleEdit->text());
    // At most 200 characters of macro text are kept.
    m_macro = packetLatin1(m_macroEdit->toPlainText()).substr(0, 200);
    CExtendedDialog::accept();
}

CPacketDlg::CPacketDlg(QWidget* owner) : CRedCaptionDialog(owner), m_owner(owner)
{
    setWindowTitle("DX-Cluster (Alt+T) - Shift-click to edit macros");
    setModal(false);
    // Alt+H opens the terminal's own page; F1 to F7 are the contest's message keys here.
    DIALOG_setHelpTopic(this, kPacketHelpTopic);
    DIALOG_setPassesF1(this);
    auto* layout = new QVBoxLayout(this);
    m_command = new QLineEdit(this);
    m_command->setObjectName(QString::number(IDC_COMMAND));
    // The filter sees the keys before the line edit does, which lets it take over Up, Down and
    // Ctrl+C.
    m_command->installEventFilter(this);
    layout->addWidget(m_command);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    struct Def {
        int id;
        const char* text;
    };
    const Def defs[] = {{IDC_CONN, "&Conn."}, {IDC_BYE, "&Bye"}, {IDC_SHDX, "SH/&DX"}, {9, "160"}, {10, "80"},
                        {11, "40"},           {12, "20"},        {13, "15"},          {14, "10"}, {IDC_WWV, "&WWV"},
                        {IDC_WCY, "WC&Y"}};
    // Indexed directly by control id, so ids without a button stay null and the size must cover
    // the last macro id.
    m_buttons.assign(IDC_MACRO_FIRST + MACRO_COUNT, nullptr);
    int column = 0;
    for (const Def& d : defs) {
        auto* b = new QPushButton(QString::fromLatin1(d.text), this);
        b->setObjectName(QString::number(d.id));
        // Push buttons in a QDialog are auto-default otherwise, and Enter could then press one of
        // them.
        b->setAutoDefault(false);
        // Without a focus policy, a click leaves the keyboard focus in the command entry.
        b->setFocusPolicy(Qt::NoFocus);
        m_buttons[size_t(d.id)] = b;
        grid->addWidget(b, 0, column++);
    }
    // The connection is made by the companion telnet program or the TNC: never enabled.
    m_buttons[IDC_CONN]->setEnabled(false);
    m_buttons[IDC_BYE]->setEnabled(false);
    for (int i = 0; i < MACRO_COUNT; ++i) {
        auto* b = new QPushButton("Macro", this);
        b->setObjectName(QString::number(IDC_MACRO_FIRST + i));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        m_buttons[size_t(IDC_MACRO_FIRST + i)] = b;
        // Four macros to a row, each two columns wide, below the row of fixed buttons: macro 5
        // goes to row 2, column 2.
        grid->addWidget(b, 1 + i / 4, (i % 4) * 2, 1, 2);
    }
    // Must be read before the stored titles are applied below, or a user's title for the first
    // macro would become the default for all of them.
    m_defaultTitle = packetLatin1(m_buttons[IDC_MACRO_FIRST]->text());
    for (int i = 0; i < MACRO_COUNT; ++i) {
        const std::string title = packetDlgSetting(TitleKey(i), "");
        if (!title.empty())
            m_buttons[size_t(IDC_MACRO_FIRST + i)]->setText(QString::fromLatin1(title.c_str()));
    }
    connect(m_buttons[IDC_SHDX], &QPushButton::clicked, this, [this] {
        FocusEntry();
        SendShowDx("");
    });
    // Each id from IDC_BAND_FIRST up to IDC_WWV needs a button from the table above. The button's
    // text is itself the band sent, so changing a label changes the command.
    for (int id = IDC_BAND_FIRST; id < IDC_WWV; ++id)
        connect(m_buttons[size_t(id)], &QPushButton::clicked, this, [this, id] {
            FocusEntry();
            SendShowDx(packetLatin1(m_buttons[size_t(id)]->text()));
        });
    connect(m_buttons[IDC_WWV], &QPushButton::clicked, this, [this] {
        FocusEntry();
        PACKET_sendShowCommand(0, -1);
    });
    connect(m_buttons[IDC_WCY], &QPushButton::clicked, this, [this] {
        FocusEntry();
        PACKET_sendShowCommand(1, -1);
    });
    for (int i = 0; i < MACRO_COUNT; ++i)
        connect(m_buttons[size_t(IDC_MACRO_FIRST + i)], &QPushButton::clicked, this, [this, i] {
            FocusEntry();
            RunMacro(i, QApplication::keyboardModifiers() & Qt::ShiftModifier);
        });

    // Position: top, left, visible.
    std::string position;
    // Without a stored position the terminal starts hidden at the top left corner. Fields that
    // sscanf cannot read keep their zeros.
    QxSettings().GetSettingString(SECTION_Position, KEY_Position_PacketDlg, "0 0 0", position);
    int top = 0, left = 0, visible = 0;
    std::sscanf(position.c_str(), "%d %d %d", &top, &left, &visible);
    adjustSize();
    move(left, top);
    // Set only after the stored position is applied, so that earlier move events cannot overwrite
    // it through savePosition.
    m_positionReady = true;
    if (visible) {
        // A terminal restored at startup must not take the activation. The attribute is cleared
        // again afterwards so that a later ShowTerminal can activate the window.
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    if (m_owner)
        m_owner->activateWindow();
}

// Gives null both for an id out of range and for an id within range that has no button.
QPushButton* CPacketDlg::Button(int id) const
{
    return id >= 0 && size_t(id) < m_buttons.size() ? m_buttons[size_t(id)] : nullptr;
}

void CPacketDlg::savePosition()
{
    if (!m_positionReady)
        return;
    char text[48];
    // Top comes before left, in the order the constructor reads them. The zero padding is harmless
    // there because %d always reads decimal: "0010" is 10.
    std::snprintf(text, sizeof text, "%04d %04d %d", y(), x(), isVisible() ? 1 : 0);
    QxSettings().WriteSettingString(SECTION_Position, KEY_Position_PacketDlg, text);
}

void CPacketDlg::ShowTerminal(bool showIt)
{
    setVisible(showIt);
    if (showIt) {
        raise();
        activateWindow();
        FocusEntry();
    }
    // Saved after setVisible, since savePosition records the current visibility.
    savePosition();
}

// Puts back the selection found after focusing. selectionStart is -1 when nothing is selected, and
// the cursor is then left alone.
void CPacketDlg::FocusEntry()
{
    m_command->setFocus();
    const int start = m_command->selectionStart();
    const int length = m_command->selectedText().size();
    if (start >= 0)
        m_command->setSelection(start, length);
}

// The network gets the line only when PACKET_sendLine reports success. The text goes out as given,
// so callers append the carriage return themselves.
void CPacketDlg::SendAndShare(const std::string& text)
{
    if (PACKET_sendLine(text.c_str()))
        NETWORK_sendPacket(text.c_str());
}

// Slot 0 stays in place as the position below the newest command, so the vector must already hold
// it when this runs. New commands go in at slot 1 and the oldest drops off the end: adding "b" to
// {"", "a"} gives {"", "b", "a"}. Resetting the position to 0 makes the next Up show the command
// just added.
void CPacketDlg::AddToHistory(const std::string& command)
{
    m_history.insert(m_history.begin() + 1, command);
    if (m_history.size() > size_t(HISTORY_SIZE) + 1)
        m_history.resize(size_t(HISTORY_SIZE) + 1);
    m_historyPos = 0;
}

void CPacketDlg::SendCommand()
{
    const std::string command = packetLatin1(m_command->text());
    // The history gets the command without its carriage return, so a recalled entry can be edited
    // and sent again without doubling it.
    AddToHistory(command);
    SendAndShare(command + "\r");
    m_command->clear();
}

void CPacketDlg::showHistoryEntry()
{
    m_command->setText(QString::fromLatin1(m_history[size_t(m_historyPos)].c_str()));
    m_command->setCursorPosition(int(m_command->text().size()));
}

void CPacketDlg::HistoryOlder()
{
    if (m_history.size() < 2)
        return;
    // Stops at the oldest entry instead of wrapping round.
    m_historyPos = std::min(m_historyPos + 1, int(m_history.size()) - 1);
    showHistoryEntry();
}

void CPacketDlg::HistoryNewer()
{
    // Going down past the newest command lands on slot 0 and shows its text; further presses stay
    // there.
    m_historyPos = std::max(m_historyPos - 1, 0);
    showHistoryEntry();
}

// Sends the single character with no carriage return and does not pass it to the network stations.
void CPacketDlg::runControlCharacter(char c)
{
    const char text[2] = {c, 0};
    PACKET_sendLine(text);
}

// With a count of 20 and band "40", the spider syntax gives "SH/DX 20 on 40m" and the other one
// "SH/DX/20 40". A count below 1, the menu's "By default", leaves the number out.
void CPacketDlg::SendShowDx(const std::string& band)
{
    const int count = PACKET_getSpotsCount();
    const bool spider = PACKET_getClusterType() == 1;
    char text[64];
    if (count < 1)
        std::snprintf(text, sizeof text, "SH/DX ");
    else
        std::snprintf(text, sizeof text, spider ? "SH/DX %d " : "SH/DX/%d ", count);
    std::string command = text;
    if (!band.empty())
        command += spider ? "on " + band + "m" : band;
    // Both formats end in a blank meant for the band; without a band it is trimmed, so the plain
    // command is "SH/DX" and its carriage return.
    while (!command.empty() && (command.back() == ' ' || command.back() == '\t'))
        command.pop_back();
    SendAndShare(command + "\r");
}

// With edit set, the macro is only changed, never sent. Otherwise its lines go out in order, and
// an empty macro does nothing.
void CPacketDlg::RunMacro(int index, bool edit)
{
    if (index < 0 || index >= MACRO_COUNT)
        return;
    const std::string macro = packetDlgSetting(MacroKey(index), "");
    if (edit) {
        CPacketMacroDlg dialog(this);
        dialog.m_title = packetDlgSetting(TitleKey(index), m_defaultTitle.c_str());
        dialog.m_macro = packetJoinMacro(packetSplitMacro(macro, kMacroSeparator), "\n");
        if (dialog.DoModal() != 1)
            return;
        std::string stored = packetJoinMacro(packetSplitMacro(dialog.m_macro, "\n"), kMacroSeparator);
        std::string title = dialog.m_title;
        // Clearing the macro text also resets the button to the default title, even if a title was
        // typed.
        if (title.empty() || stored.empty())
            title = m_defaultTitle;
        m_buttons[size_t(IDC_MACRO_FIRST + index)]->setText(QString::fromLatin1(title.c_str()));
        if (!stored.empty()) {
            QxSettings().WriteSettingStringByName("PacketDlg", MacroKey(index).c_str(), stored.c_str());
            QxSettings().WriteSettingStringByName("PacketDlg", TitleKey(index).c_str(), title.c_str());
        } else {
            QxSettings().WriteSettingStringByName("PacketDlg", MacroKey(index).c_str(), nullptr);
            QxSettings().WriteSettingStringByName("PacketDlg", TitleKey(index).c_str(), nullptr);
        }
        return;
    }
    if (macro.empty())
        return;
    for (const std::string& line : packetSplitMacro(macro, kMacroSeparator)) {
        // The marks count only when they make up the whole line; inside a longer line they are
        // sent as ordinary text.
        if (line == "^E")
            runControlCharacter(27);
        else if (line == "^C")
            runControlCharacter(3);
        else
            SendAndShare(line + "\r");
    }
}

bool CPacketDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_command && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Masking drops the keypad flag, so Enter on the numeric keypad also matches NoModifier.
        const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        const int k = key->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier) {
            SendCommand();
            return true;
        }
        if (k == Qt::Key_Up && mods == Qt::NoModifier) {
            HistoryOlder();
            return true;
        }
        if (k == Qt::Key_Down && mods == Qt::NoModifier) {
            HistoryNewer();
            return true;
        }
        // Ctrl+C is consumed here, so it goes to the cluster and does not copy the selected text.
        if (mods == Qt::ControlModifier && (k == Qt::Key_C || k == Qt::Key_E)) {
            const char c = k == Qt::Key_C ? 3 : 27;
            runControlCharacter(c);
            AddToHistory(std::string(1, c));
            return true;
        }
        if (mods == Qt::AltModifier && k == Qt::Key_T) {
            if (m_owner) {
                m_owner->activateWindow();
                platform::postMessage(QXM_FOCUS_MAIN);
            }
            return true;
        }
        if (mods == Qt::AltModifier && k == Qt::Key_H) {
            TOOLS_showHelp(kPacketHelpTopic);
            return true;
        }
        if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) && k >= Qt::Key_F1 && k <= Qt::Key_F7) {
            // The offset from F1 carries over to the virtual key code, so F3 is posted as VK_F1 +
            // 2, with Shift passed separately.
            platform::postMessage(QXM_ROUTE_KEY, uintptr_t(int(KEY_VIRTUAL) + int(VK_F1) + (k - Qt::Key_F1)),
                                  mods == Qt::ShiftModifier ? KEYMOD_SHIFT : 0);
            return true;
        }
    }
    return CRedCaptionDialog::eventFilter(watched, event);
}

// Saving on each move means the position does not depend on how the terminal is later closed.
void CPacketDlg::moveEvent(QMoveEvent* event)
{
    CRedCaptionDialog::moveEvent(event);
    savePosition();
}

void CPacketDlg::changeEvent(QEvent* event)
{
    // Typing goes to the cluster only while the terminal is the active window.
    if (event->type() == QEvent::ActivationChange)
        m_command->setReadOnly(!isActiveWindow());
    CRedCaptionDialog::changeEvent(event);
}

void CPacketDlg::reject()
{
    // Escape and the close button only hide the terminal.
    ShowTerminal(false);
}

QMenu* PACKETUI_addClusterMenu(QMenu* parent)
{
    QMenu* cluster = parent->addMenu(QStringLiteral("DX cluster"));
    cluster->setObjectName(QStringLiteral("menuDxCluster"));
    QMenu* shortcuts = cluster->addMenu(QStringLiteral("DX cluster window shortcuts"));
    struct Choice {
        const char* text;
        int value;
    };
    // The actions keep copies of the value and the setter, because the list of choices is gone by
    // the time one is picked.
    auto addChoices = [shortcuts](const char* title, std::initializer_list<Choice> choices, int (*get)(),
                                  void (*set)(int)) {
        QMenu* menu = shortcuts->addMenu(QString::fromLatin1(title));
        for (const Choice& c : choices) {
            QAction* a = menu->addAction(QString::fromLatin1(c.text), [set, value = c.value] { set(value); });
            a->setCheckable(true);
            a->setData(c.value);
        }
        // The check marks are recomputed from the getter at each opening, so they also follow
        // changes made elsewhere. A value not in the list leaves nothing checked.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, get] {
            for (QAction* a : menu->actions())
                a->setChecked(a->data().toInt() == get());
        });
    };
    addChoices("Syntax", {{"DXNet, AK1A, AR cluster, etc...", 0}, {"DX Spider", 1}}, PACKET_getClusterType,
               PACKET_setClusterType);
    addChoices("Spots count", {{"By default", 0}, {"10", 10}, {"20", 20}, {"50", 50}, {"100", 100}},
               PACKET_getSpotsCount, PACKET_setSpotsCount);
    addChoices("Solar infos count", {{"By default", 0}, {"5", 5}, {"10", 10}, {"20", 20}, {"50", 50}},
               PACKET_getSolarInfosCount, PACKET_setSolarInfosCount);
    QAction* skimmers = cluster->addAction(QStringLiteral("Additional local skimmers..."), [parent] {
        CGenericStringDlg dialog("Additional local skimmers", PACKET_getLocalSkimmers(),
                                 "Enter the callsigns of additional local skimmers with their \"-#\" extensions, and "
                                 "separated with commas.",
                                 smallwnd::STRING_UPPER, parent);
        dialog.SetMaxLength(80);
        if (dialog.DoModal() != 1)
            return;
        // The dialog trims the end; the list is kept without leading blanks as well.
        const std::string text = dialog.GetText();
        const size_t first = text.find_first_not_of(" \t\r\n");
        // Text made only of blanks gives npos and stores an empty list; "  A,B" is stored as
        // "A,B".
        PACKET_setLocalSkimmers(first == std::string::npos ? "" : text.c_str() + first);
    });
    skimmers->setObjectName(QStringLiteral("cmdLocalSkimmers"));
    return cluster;
}
