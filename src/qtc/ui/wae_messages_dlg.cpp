/*
 * Edits the WAE QTC messages in two grids, one for the receive set and one for the transmit set,
 * with a key, a button label and a text in each row. The pages fill themselves from the shared
 * message sets when built, and after that the grids are the working copy. Loading a file changes
 * the grids, and saving as a file reads them, so neither touches the message sets. OK copies both
 * pages back into the sets and then saves them, while Cancel drops the edits with the window. The
 * key tables tie a row number to a key name, for the display as well as for the file.
 */
#include "qtc/ui/wae_messages_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/last_error.h"
#include "foundation/regexp/reg_exp.h"
#include "qtc/qtc_messages.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "station/operator_state.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <fstream>

namespace {

// These counts size the key tables below and also set the number of grid rows, so a key added to a
// table needs its count raised too.
constexpr int kWaeReceiveRows = 15, kWaeTransmitRows = 13;
constexpr int kWaeKeyColumn = 0, kWaeLabelColumn = 1, kWaeTextColumn = 2;
// What an imported line keeps of each part (the fields of the message sets).
constexpr size_t kWaeMaxKey = 7, kWaeMaxLabel = 31, kWaeMaxText = 63, kWaeMaxLine = 255;
// Widths in quarters of an average character: 100 gives room for about 25 characters and 320 for
// about 80.
constexpr int kWaeLabelChars = 100, kWaeTextChars = 320;
constexpr const char* kWaeFilter = "QX WAE messages (*.waemsg)";

// The order is the row order. The transmit set has no F8 and F9, so the same key can stand in
// different rows: F10 is row 9 here but row 7 there.
constexpr const char* kWaeReceiveKeys[kWaeReceiveRows] = {"F1", "F2", "F3", "F4",  "F5",     "F6", "F7",  "F8",
                                                          "F9", "F10", "F11", "F12", "INSERT", "CR", "PLUS"};
constexpr const char* kWaeTransmitKeys[kWaeTransmitRows] = {"F1",  "F2",  "F3",  "F4",     "F5", "F6",  "F7",
                                                            "F10", "F11", "F12", "INSERT", "CR", "PLUS"};

// Whatever is not the receive set counts as transmit, here and in the row count, so the two always
// agree on the table's length.
const char* const* waeKeys(int set) { return set == QTC_SET_RECEIVE ? kWaeReceiveKeys : kWaeTransmitKeys; }
int waeRows(int set) { return set == QTC_SET_RECEIVE ? kWaeReceiveRows : kWaeTransmitRows; }

// The row of a key name in a set; -1 for a name the set does not have.
int waeRowOf(int set, const std::string& key)
{
    // The comparison is exact and case-sensitive, against the bare names without the blank that
    // the grid shows after them.
    for (int i = 0; i < waeRows(set); ++i)
        if (key == waeKeys(set)[i])
            return i;
    return -1;
}

std::string waeUpper(std::string text)
{
    // Only a to z change. Other bytes, such as accented letters in the local 8-bit encoding, stay
    // as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace

// Pages.

CWaeMessagesTabPage::CWaeMessagesTabPage(int set, QWidget* parent) : QWidget(parent), m_set(set)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableWidget(waeRows(set), 3, this);
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Button Labels"), QStringLiteral("Messages")});
    m_grid->verticalHeader()->hide();
    QFont font = m_grid->font();
    font.setPointSizeF(8.25);
    m_grid->setFont(font);
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    m_grid->setColumnWidth(kWaeLabelColumn, kWaeLabelChars * charWidth / 4);
    m_grid->setColumnWidth(kWaeTextColumn, kWaeTextChars * charWidth / 4);
    for (int r = 0; r < waeRows(set); ++r) {
        auto* key = new QTableWidgetItem(QString::fromLatin1(waeKeys(set)[r]) + QLatin1Char(' '));
        // Enabled without the editable flag: the operator can't change a key name.
        key->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(r, kWaeKeyColumn, key);
        // Store sends the row through the same clamp, so a text goes back to the index it was read
        // from.
        const int index = QTC_clampMessageIndex(set, r);
        SetRow(r, QTC_getMessageLabel(set, index), QTC_getMessageText(set, index));
    }
    // The width comes from the key names, so this has to follow the loop that fills them.
    m_grid->resizeColumnToContents(kWaeKeyColumn);
    layout->addWidget(m_grid);
}

int CWaeMessagesTabPage::Rows() const { return waeRows(m_set); }

// The item is used without a null check. This holds for rows 0 to Rows() - 1, because the
// constructor gives each of them a label and a text.
std::string CWaeMessagesTabPage::Label(int row) const { return qxui::toLocal8(m_grid->item(row, kWaeLabelColumn)->text()); }

std::string CWaeMessagesTabPage::Text(int row) const { return qxui::toLocal8(m_grid->item(row, kWaeTextColumn)->text()); }

void CWaeMessagesTabPage::SetRow(int row, const std::string& label, const std::string& text)
{
    // The table owns its items and deletes the one replaced, so a pointer to an earlier item must
    // not be kept across this call.
    m_grid->setItem(row, kWaeLabelColumn, new QTableWidgetItem(qxui::fromLocal8(label)));
    m_grid->setItem(row, kWaeTextColumn, new QTableWidgetItem(qxui::fromLocal8(text)));
}

void CWaeMessagesTabPage::Store() const
{
    for (int r = 0; r < Rows(); ++r) {
        const int index = QTC_clampMessageIndex(m_set, r);
        QTC_setMessageLabel(m_set, index, Label(r).c_str());
        QTC_setMessageText(m_set, index, Text(r).c_str());
    }
}

CWaeMessagesQtcReceiveTabDlg::CWaeMessagesQtcReceiveTabDlg(QWidget* parent) : CWaeMessagesTabPage(QTC_SET_RECEIVE, parent)
{
    Grid()->setObjectName(QString::number(IDC_GRID));
}

CWaeMessagesQtcTransmitTabDlg::CWaeMessagesQtcTransmitTabDlg(QWidget* parent)
    : CWaeMessagesTabPage(QTC_SET_TRANSMIT, parent)
{
    Grid()->setObjectName(QString::number(IDC_GRID));
}

CWaeMessagesTabCtrl::CWaeMessagesTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QString::number(IDC));
    // Receive has to be added first: the dialog uses the set number as the page number when it
    // exports and imports.
    m_receive = new CWaeMessagesQtcReceiveTabDlg(this);
    m_transmit = new CWaeMessagesQtcTransmitTabDlg(this);
    addTab(m_receive, QStringLiteral("Receive Messages"));
    addTab(m_transmit, QStringLiteral("Transmit Messages"));
}

// The dialog.

CWaeMessagesConfigurationDlg::FileChooser& CWaeMessagesConfigurationDlg::Chooser()
{
    // The chooser is a static returned by reference, so a caller can put another function in its
    // place and loading and saving then run without the file dialog. It returns false on cancel
    // and leaves the path untouched.
    static FileChooser chooser = [](QWidget* parent, bool save, const std::string& folder, std::string& path) {
        QFileDialog dialog(parent, QString(), qxui::fromLocal8(folder), QString::fromLatin1(kWaeFilter));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("waemsg"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = qxui::toLocal8(dialog.selectedFiles().first());
        return true;
    };
    return chooser;
}

CWaeMessagesConfigurationDlg::CWaeMessagesConfigurationDlg(int mode, QWidget* parent)
    : CExtendedDialog(IDD, parent), m_rtty(mode == QX_MODE_RTTY)
{
    SetHelpTopic(m_rtty ? "Menu:Options#Modify_WAE_messages..._2" : "Menu:Options#Modify_WAE_messages...");
    const char* modeName = RULES_getModeText(RULES_findModeRow(m_rtty ? QX_MODE_RTTY : QX_MODE_CW), -1);
    char caption[96];
    std::snprintf(caption, sizeof caption, "%s WAE Messages configuration...",
                  modeName && modeName[0] ? modeName : (m_rtty ? "RTTY" : "CW"));
    SetCaption(caption);

    auto* layout = new QVBoxLayout(this);
    m_tabs = new CWaeMessagesTabCtrl(this);
    layout->addWidget(m_tabs);
    layout->addWidget(new QLabel(QStringLiteral("An empty message field disables the function key button in the "
                                                "corresponding QTC window"),
                                 this));
    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const char* text, int id) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        // Without this, a focused button such as Load would take the Enter key from OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(addButton("Load...", IDC_LOAD), &QPushButton::clicked, this, &CWaeMessagesConfigurationDlg::onLoad);
    connect(addButton("Save as...", IDC_SAVE_AS), &QPushButton::clicked, this, &CWaeMessagesConfigurationDlg::onSaveAs);
    buttons->addStretch(1);
    QPushButton* ok = addButton("OK", 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CWaeMessagesConfigurationDlg::accept);
    connect(addButton("Cancel", 2), &QPushButton::clicked, this, &CWaeMessagesConfigurationDlg::reject);
    layout->addLayout(buttons);

    // A DX station of a CW log sends QTCs: it opens on what it sends.
    m_tabs->setCurrentIndex(!m_rtty && RULES_isOwnStationDx() ? 1 : 0);
    resize(sizeHint().expandedTo(QSize(600, 460)));
}

void CWaeMessagesConfigurationDlg::accept()
{
    // Both pages must be stored before the save, which would otherwise write the old messages.
    m_tabs->Page(0)->Store();
    m_tabs->Page(1)->Store();
    QTC_saveMessages(-1);
    CExtendedDialog::accept();
}

bool CWaeMessagesConfigurationDlg::ExportTo(const std::string& path)
{
    // Binary mode keeps the explicit CR LF line ends as written. An existing file is emptied at
    // this point.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        CLastError error;
        error.FormatText();
        error.Show("[WaeMsgsExport]\nProblem opening file, cause:", path.c_str());
        return false;
    }
    std::string out = "#\r\n# WAE Messages File generated by Quoxtera\r\n#\r\n";
    static const char* const sections[] = {"[RX]", "[TX]"};
    for (int set = 0; set < 2; ++set) {
        const CWaeMessagesTabPage* page = m_tabs->Page(set);
        out.append(sections[set]).append("\r\n");
        // A row becomes, for example, F1 "Call" CQ TEST. With an empty text the blank after the
        // closing quote is still written, and the import pattern needs it.
        for (int r = 0; r < page->Rows(); ++r)
            out.append(waeKeys(set)[r]).append(" \"").append(page->Label(r)).append("\" ").append(page->Text(r)).append("\r\n");
        out.append("#\r\n");
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The file is closed even after a short write, and a failed close counts as failure because
    // buffered data may be lost there.
    return std::fclose(f) == 0 && written;
}

bool CWaeMessagesConfigurationDlg::ImportFrom(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        CLastError error;
        error.FormatText();
        error.Show("[WaeMsgsImport]\nProblem opening file, cause:", path.c_str());
        return false;
    }
    // The key must be capitals and digits, and one blank separates the parts. F1 "Call" cq test
    // gives F1, Call and cq test.
    CRegExp pattern("^([A-Z0-9]+) \"(.*)\" (.*)$");
    int set = -1; // before the first section and in an unknown one: lines are ignored
    bool inSection = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kWaeMaxLine)
            line.resize(kWaeMaxLine); // the rest of an overlong line is not a line of its own
        // Reading strips the LF but leaves the CR, so a blank line arrives as a lone CR. Skipping
        // it here also ensures that the trimming below leaves at least one character for the
        // bracket test.
        if (line.empty() || line[0] == '\r' || line[0] == '#')
            continue;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line[0] == '[') {
            inSection = true;
            // The header must match exactly once trimmed. After any other, such as [XX], lines are
            // skipped until the next known section.
            set = line == "[RX]" ? QTC_SET_RECEIVE : line == "[TX]" ? QTC_SET_TRANSMIT : -1;
            continue;
        }
        if (!inSection || set < 0 || !pattern.Match(line))
            continue;
        // The cut can't create a false match: the longest key name, INSERT, has 6 characters and 7
        // are kept.
        const int row = waeRowOf(set, pattern.GetGroup(1).substr(0, kWaeMaxKey));
        if (row < 0)
            continue;
        // Keys missing from the file keep their grid contents, and of duplicate lines the last
        // wins. The label keeps its case, the text becomes capitals.
        m_tabs->Page(set)->SetRow(row, pattern.GetGroup(2).substr(0, kWaeMaxLabel),
                                  waeUpper(pattern.GetGroup(3).substr(0, kWaeMaxText)));
    }
    // True means the file could be opened, even if no line in it matched.
    return true;
}

void CWaeMessagesConfigurationDlg::onLoad()
{
    std::string path;
    if (Chooser()(this, false, OPERATOR_getCurrentOpPath(), path) && !path.empty())
        ImportFrom(path);
}

void CWaeMessagesConfigurationDlg::onSaveAs()
{
    std::string path;
    // The export takes what the grids show now, including edits not yet confirmed with OK.
    if (Chooser()(this, true, OPERATOR_getCurrentOpPath(), path) && !path.empty())
        ExportTo(path);
}
