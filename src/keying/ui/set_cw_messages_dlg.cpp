/*
 * Edits the standard CW or RTTY messages in a grid and writes them back on OK. The two pages fill
 * themselves from the message store when constructed; from then on typing, loading and saving to a
 * file work on the controls, and the store changes in accept, through the Store method of each
 * page. Cell texts pass through Text and SetText, which convert between the grid's QString and the
 * local 8-bit strings of the store and the files. An open cell editor may hold text the grid has
 * not got yet, so accept, export and import call CommitEdit before they use the cells.
 */
#include "keying/ui/set_cw_messages_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/last_error.h"
#include "foundation/ui/flex_grid.h"
#include "keying/cw_message_store.h"
#include "keying/ui/message_commands.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "rules/rules_tables.h"
#include "station/operator_state.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Row 0 holds the titles and column 0 the key labels, so a slot lies in row slot + 1 and a set in
// column set + 1: slot 0 of set 1 is row 1, column 2.
constexpr int kStdRows = MSGFILES_SLOTS + 1, kStdCols = 3;
constexpr int kStdTextChars = 48;
constexpr int kStdQsoB4Max = 120;
constexpr const char* kStdFilter = "QX standard messages (*.smsg);;QX version 4 (*.qx4)";
constexpr const char* kStdLabels[MSGFILES_SLOTS] = {"F1 ", "F2 ", "F3 ", "F4 ", "F5 ", "F6 ", "F7 ", "INSERT ", "PLUS "};

// Raises ASCII a to z; other bytes of the local 8-bit text stay as they are, whatever the locale.
std::string stdUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace

// The Messages page.

CCwMessagesMessagesTabDlg::CCwMessagesMessagesTabDlg(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new CQXFlexGrid(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_grid->SetRows(kStdRows);
    m_grid->SetCols(kStdCols);
    m_grid->SetTextMatrix(0, 1, QStringLiteral("Run Messages"));
    m_grid->SetTextMatrix(0, 2, QStringLiteral("Search & Pounce Messages"));
    QFont bold = m_grid->font();
    bold.setBold(true);
    // The header items leave out the fixed row and column that the grid's own numbering counts, so
    // column 1 has header item 0 and, below, row 1 has vertical item 0.
    for (int col = 1; col < kStdCols; ++col)
        if (QTableWidgetItem* title = m_grid->horizontalHeaderItem(col - 1)) {
            title->setFont(bold);
            title->setTextAlignment(Qt::AlignCenter);
        }
    for (int slot = 0; slot < MSGFILES_SLOTS; ++slot) {
        m_grid->SetTextMatrix(slot + 1, 0, QString::fromLatin1(kStdLabels[slot]));
        if (QTableWidgetItem* label = m_grid->verticalHeaderItem(slot)) {
            label->setFont(bold);
            label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        for (int set = 0; set < 2; ++set) {
            m_grid->SetCellMark(set + 1, slot + 1, true);
            // The store takes slot before set, SetText takes set before slot. Both are ints, so a
            // swap would compile.
            SetText(set, slot, MORSEMSG_getText(slot, set, -1));
        }
    }
    for (int col = 1; col < kStdCols; ++col)
        m_grid->SetColWidthChars(col, kStdTextChars);
    const QRect ideal = m_grid->GetIdealRect();
    m_grid->setMinimumSize(ideal.size());
    layout->addWidget(m_grid);
}

std::string CCwMessagesMessagesTabDlg::Text(int set, int slot) const
{
    return qxui::toLocal8(m_grid->GetTextMatrix(slot + 1, set + 1));
}

void CCwMessagesMessagesTabDlg::SetText(int set, int slot, const std::string& text)
{
    m_grid->SetTextMatrix(slot + 1, set + 1, qxui::fromLocal8(text));
}

void CCwMessagesMessagesTabDlg::CommitEdit()
{
    CEditGrid* editor = m_grid->Editor();
    if (!editor->isVisible())
        return;
    m_grid->SetText(editor->text());
    editor->hide();
}

// The set constants also serve as the grid's set index, and the loop needs Run and S&P to be
// neighbouring values, Run first.
void CCwMessagesMessagesTabDlg::Store() const
{
    for (int slot = 0; slot < MSGFILES_SLOTS; ++slot)
        for (int set = MORSEMSG_SET_RUN; set <= MORSEMSG_SET_SP; ++set)
            MORSEMSG_setText(slot, set, Text(set, slot), -1);
}

// The Options page.

CCwMessagesOptionsTabDlg::CCwMessagesOptionsTabDlg(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("$QSOB4 macro sends:"), this));
    m_qsoB4 = new QLineEdit(this);
    m_qsoB4->setObjectName(QString::number(IDC_QSOB4));
    // Qt also cuts text given through setText to this length, so a longer text from a loaded file
    // is shortened too.
    m_qsoB4->setMaxLength(kStdQsoB4Max);
    m_qsoB4->setText(qxui::fromLocal8(MORSEMSG_getQsoB4()));
    row->addWidget(m_qsoB4, 1);
    layout->addLayout(row);
    m_sprint = new QCheckBox(QStringLiteral("Sprint Exchange Logic for the Ins Key"), this);
    m_sprint->setObjectName(QString::number(IDC_SPRINT));
    m_sprint->setChecked(MORSEMSG_getSprintLogic() != 0);
    layout->addWidget(m_sprint);
    layout->addWidget(new QLabel(QStringLiteral("(Only applicable to the AP Sprint, the EU Sprint, the NA Sprint, the "
                                                "NCCC Sprint and the DARC XMAS contests)"),
                                 this));
    // The doubled ampersand shows as one; a single one would make P the shortcut letter.
    m_runOnly = new QCheckBox(QStringLiteral("Only use RUN messages (ignore S&&P messages)"), this);
    m_runOnly->setObjectName(QString::number(IDC_RUN_ONLY));
    m_runOnly->setChecked(MORSEMSG_getIgnoreSearchAndPounceMsgs() != 0);
    layout->addWidget(m_runOnly);
    layout->addStretch(1);
}

void CCwMessagesOptionsTabDlg::Store() const
{
    MORSEMSG_setSprintLogic(m_sprint->isChecked() ? 1 : 0);
    MORSEMSG_setQsoB4(qxui::toLocal8(m_qsoB4->text()));
    MORSEMSG_setIgnoreSearchAndPounceMsgs(m_runOnly->isChecked() ? 1 : 0);
}

CCwMessagesTabCtrl::CCwMessagesTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    m_messages = new CCwMessagesMessagesTabDlg(this);
    m_options = new CCwMessagesOptionsTabDlg(this);
    addTab(m_messages, QStringLiteral("Messages"));
    addTab(m_options, QStringLiteral("Options"));
    setCurrentIndex(0);
}

// The dialog.

CSetCwMessagesDlg::CSetCwMessagesDlg(int mode, QWidget* parent)
    : CExtendedDialog(IDD, parent), m_mode(mode == QX_MODE_RTTY ? QX_MODE_RTTY : QX_MODE_CW)
{
    SetHelpTopic(m_mode == QX_MODE_RTTY ? "Menu:Options#Modify_standard_messages..._2"
                                        : "Menu:Options#Modify_standard_messages...");
    const char* modeName = RULES_getModeText(RULES_findModeRow(m_mode), -1);
    char caption[96];
    std::snprintf(caption, sizeof caption, "Standard %s messages configuration...",
                  modeName && modeName[0] ? modeName : (m_mode == QX_MODE_RTTY ? "RTTY" : "CW"));
    SetCaption(caption);

    auto* layout = new QVBoxLayout(this);
    m_tabs = new CCwMessagesTabCtrl(this);
    layout->addWidget(m_tabs);
    const tagMSGDLG_FILE_BUTTONS buttons = KEYINGUI_addFileButtonRow(this, IDC_LOAD, IDC_SAVE_AS);
    m_load = buttons.load;
    m_saveAs = buttons.saveAs;
    connect(m_load, &QPushButton::clicked, this, &CSetCwMessagesDlg::onLoad);
    connect(m_saveAs, &QPushButton::clicked, this, &CSetCwMessagesDlg::onSaveAs);
    layout->addLayout(buttons.row);
}

void CSetCwMessagesDlg::accept()
{
    // Commits the open cell first so that Store sees it. The pages are read after the base accept,
    // so the dialog object has to outlive that call.
    m_tabs->Messages()->CommitEdit();
    CExtendedDialog::accept();
    m_tabs->Messages()->Store();
    m_tabs->Options()->Store();
}

// Takes the texts from the controls, so edits not yet confirmed with OK are included. The sprint
// and Run-only switches are not passed to the formatter.
bool CSetCwMessagesDlg::StdMsgsExport(const std::string& path)
{
    CCwMessagesMessagesTabDlg* page = m_tabs->Messages();
    page->CommitEdit();
    StandardMessageTexts texts;
    for (int set = 0; set < 2; ++set)
        for (int slot = 0; slot < MSGFILES_SLOTS; ++slot)
            texts[size_t(set)][size_t(slot)] = page->Text(set, slot);
    const std::string qsoB4 = qxui::toLocal8(m_tabs->Options()->QsoB4Edit()->text());
    if (!platform::writeFileAtomically(path, MSGFILES_formatStandard(texts, qsoB4))) {
        CLastError error;
        error.FormatText();
        error.Show("[StdMsgsExport]\nProblem opening file, cause:", path.c_str());
        return false;
    }
    return true;
}

// True means no more than that opening did not fail: a file with another extension, a log that is
// too short and a contest that is not confirmed also return true, with the stored cells left as
// they were.
bool CSetCwMessagesDlg::StdMsgsImport(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    const bool standard = extension == "smsg";
    if (!standard && extension != "qx4")
        return true;
    // The log is opened in binary so that its bytes arrive untranslated, the message file as text.
    std::FILE* f = std::fopen(path.c_str(), standard ? "r" : "rb");
    if (!f) {
        CLastError error;
        error.FormatText();
        error.Show("[StdMsgsImport]\nProblem opening file, cause:", path.c_str());
        return false;
    }
    CCwMessagesMessagesTabDlg* page = m_tabs->Messages();
    // An editor left open would put its old text over the loaded one at the next commit.
    page->CommitEdit();
    if (standard) {
        MSGFILES_readStandard(
            f, [page](int set, int slot, const std::string& text) { page->SetText(set, slot, stdUpper(text)); },
            [this](const std::string& text) { m_tabs->Options()->QsoB4Edit()->setText(qxui::fromLocal8(stdUpper(text))); });
    } else {
        // The log's sets go into a local copy first, so a short file or an unconfirmed contest
        // does not reach the grid. Otherwise both sets are replaced; the QSOB4 text is not
        // touched.
        int contest = 0;
        StandardMessageTexts sets;
        if (!MORSEMSG_readLogFileSets(f, contest, sets))
            platform::messageBox("[StdMsgsImport]\nThis file is too short to be a log: no message was imported.",
                                 "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        else if (MORSEMSG_confirmContest(contest))
            for (int set = 0; set < 2; ++set)
                for (int slot = 0; slot < MSGFILES_SLOTS; ++slot)
                    page->SetText(set, slot, sets[size_t(set)][size_t(slot)]);
    }
    std::fclose(f);
    return true;
}

void CSetCwMessagesDlg::onLoad()
{
    std::string path;
    // The result can be dropped: an import that could not open its file has already shown a
    // message.
    if (KEYINGUI_chooseMessageFile(this, false, OPERATOR_getCurrentOpPath(), kStdFilter, "smsg", path))
        StdMsgsImport(path);
}

void CSetCwMessagesDlg::onSaveAs()
{
    std::string path;
    if (KEYINGUI_chooseMessageFile(this, true, OPERATOR_getCurrentOpPath(), kStdFilter, "smsg", path))
        StdMsgsExport(path);
}
