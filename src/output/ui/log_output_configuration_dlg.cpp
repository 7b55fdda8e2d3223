/*
 * Lets the user choose which output files to create from a log, and with what options, and
 * remembers those choices. The constructor builds the controls and reads the stored format flags;
 * the first show fills the controls from the members and loads the remaining options. While the
 * dialog is open, ticks drive which controls are enabled, and each Options button runs a
 * sub-dialog whose result is kept in a member. OK writes the settings and the log header, then
 * copies the controls back into the members for the caller to read.
 */
#include "output/ui/log_output_configuration_dlg.h"

#include "foundation/settings_by_name.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/ui/dir_tree_ctrl.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "output/output_fields.h"
#include "output/ui/adif_options_dlg.h"
#include "output/ui/cabrillo_options_dlg.h"
#include "output/ui/fields_options_dlg.h"
#include "output/ui/logsearch_options_dlg.h"
#include "output/ui/reg1test_dlgs.h"
#include "rules/rules_access.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const char kFiles[] = "Files";

// Any stored value other than 0 reads as 1, and writeFlag stores the same way, so a flag is 0 or 1
// on both sides.
int readFlag(const char* key, int byDefault = 0) { return APP_readSettingInt(kFiles, key, byDefault) ? 1 : 0; }
void writeFlag(const char* key, int value) { APP_writeSettingInt(kFiles, key, value ? 1 : 0); }

// The default list is turned into text first, so that a missing setting and a stored one go
// through the same conversion back to a list.
std::vector<int> readFields(const char* key)
{
    const std::string stored = APP_readSetting(kFiles, key, FIELDS_listToText(FIELDS_getDefaultList()).c_str());
    return FIELDS_textToList(stored);
}
} // namespace

// The four lists belong to the caller and must outlive the dialog; a null one is tolerated. The
// format flags are read here and not at the first show, so a caller can still change them between
// construction and showing.
CLogOutputConfigurationDlg::CLogOutputConfigurationDlg(std::vector<int>* excludedBands,
                                                       std::vector<int>* excludedModes, std::vector<int>* textFields,
                                                       std::vector<int>* csvFields, QWidget* parent)
    : CExtendedDialog(185, parent), m_excludedBands(excludedBands), m_excludedModes(excludedModes),
      m_textFields(textFields), m_csvFields(csvFields)
{
    SetCaption("Log file creation options");
    SetHelpTopic("Menu:File_open#Create_Log_Files");
    // Until the user first chooses, the files a contest entry and a logbook need.
    bCabrillo = readFlag("LogCabrillo", 1);
    bAdif = readFlag("LogAdif", 1);
    bReg1Test = readFlag("LogREG1TEST");
    bSummary = readFlag("LogSummary", 1);
    bText = readFlag("LogText");
    bCsv = readFlag("LogCsv");
    bLogSearch = readFlag("LogLogSearch");

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("File name (with no extension):"), this), row, 0);
    m_fileName = new QLineEdit(this);
    // Controls are named by their numeric id throughout. Check, Button and Edit find them by that
    // name, so a control without it can't be reached through them.
    m_fileName->setObjectName(QString::number(IDC_FILE_NAME));
    grid->addWidget(m_fileName, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Location:"), this), row, 0);
    m_location = new QLineEdit(this);
    m_location->setObjectName(QString::number(IDC_LOCATION));
    grid->addWidget(m_location, row, 1);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QString::number(IDC_BROWSE));
    // Without this, Enter in a text field could press Browse or an Options button instead of OK,
    // since push buttons in a dialog are auto-default in Qt.
    browse->setAutoDefault(false);
    grid->addWidget(browse, row++, 2);

    struct Line {
        int check;
        const char* text;
        int options;
    };
    // One row per format. An options id of 0 means the format has no Options button, as for
    // Summary. A new format also needs its flag in initialise, enableControls and accept.
    const Line lines[] = {
        {IDC_CABRILLO, "CABRILLO (<filename>.log)", IDC_CABRILLO_OPTIONS},
        {IDC_ADIF, "ADIF (<filename>.adi)", IDC_ADIF_OPTIONS},
        {IDC_REG1TEST, "REG1TEST (<filename>.edi)", IDC_REG1TEST_OPTIONS},
        {IDC_TEXT, "Text (<filename>.txt)", IDC_TEXT_OPTIONS},
        {IDC_CSV, "Text CSV (<filename>.csv)", IDC_CSV_OPTIONS},
        {IDC_LOGSEARCH, "LogSearch (<filename>.lgs)", IDC_LOGSEARCH_OPTIONS},
        {IDC_SUMMARY, "Summary (<filename>.sum)", 0},
    };
    for (const Line& l : lines) {
        auto* check = new QCheckBox(QString::fromLatin1(l.text), this);
        check->setObjectName(QString::number(l.check));
        grid->addWidget(check, row, 0, 1, 2);
        connect(check, &QCheckBox::clicked, this, &CLogOutputConfigurationDlg::enableControls);
        if (l.options) {
            auto* options = new QPushButton(QStringLiteral("Options..."), this);
            options->setObjectName(QString::number(l.options));
            options->setAutoDefault(false);
            grid->addWidget(options, row, 2);
            // The id is captured by value because the loop variable is gone by the time the button
            // is clicked.
            connect(options, &QPushButton::clicked, this, [this, id = l.options] { runOptions(id); });
        }
        ++row;
    }
    auto* submit = new QCheckBox(QStringLiteral("Submit LOG to the Super Check Partial Database"), this);
    submit->setObjectName(QString::number(IDC_SCP_SUBMIT));
    grid->addWidget(submit, row++, 0, 1, 3);
    m_status = new QLineEdit(this);
    m_status->setObjectName(QString::number(IDC_SUBMISSION_STATUS));
    m_status->setReadOnly(true);
    grid->addWidget(m_status, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Comments (Soapbox):"), this), row++, 0, 1, 3);
    m_comments = new QPlainTextEdit(this);
    // Tab moves on to the next control instead of going into the soapbox text.
    m_comments->setObjectName(QString::number(IDC_COMMENTS));
    m_comments->setTabChangesFocus(true);
    grid->addWidget(m_comments, row++, 0, 1, 3);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CLogOutputConfigurationDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    connect(m_comments, &QPlainTextEdit::textChanged, this, [this] {
        // The soapbox of the log header holds 1,023 characters.
        const QString text = m_comments->toPlainText();
        // Setting the text fires textChanged again, but the second call finds exactly 1,023
        // characters and stops. A paste that makes 1,100 loses the last 77. The cursor is moved
        // because setPlainText puts it back at the start.
        if (text.size() > 1023) {
            m_comments->setPlainText(text.left(1023));
            m_comments->moveCursor(QTextCursor::End);
        }
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        // The folder goes in as the starting point and comes back as the choice; the field changes
        // only when the chooser returns true.
        std::string folder = m_location->text().toLocal8Bit().toStdString();
        if (DIRTREE_chooseFolder(this, folder))
            m_location->setText(QString::fromLocal8Bit(folder.c_str()));
    });
    connect(submit, &QCheckBox::clicked, this, &CLogOutputConfigurationDlg::enableControls);
}

// Gives null for an id that has no such control. The callers here use the result unchecked, so
// they must pass ids the constructor created.
QCheckBox* CLogOutputConfigurationDlg::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }
QPushButton* CLogOutputConfigurationDlg::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}
QLineEdit* CLogOutputConfigurationDlg::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

// Filling waits for the first show so that the texts and counts the caller sets after construction
// are used. The flag keeps a later show from overwriting what the user has entered.
void CLogOutputConfigurationDlg::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        initialise();
    }
    CExtendedDialog::showEvent(event);
}

// Moves the members into the controls and loads the stored options. The order matters: boxes are
// set first, then those the contest rules don't allow are cleared, and only then are the dependent
// controls enabled.
void CLogOutputConfigurationDlg::initialise()
{
    m_comments->setPlainText(qxui::fromLocal8(strComments));
    m_fileName->setText(qxui::fromLocal8(strFileName));
    m_location->setText(qxui::fromLocal8(strLocation));
    m_status->setText(qxui::fromLocal8(strSubmissionStatus));
    const std::pair<int, int*> boxes[] = {{IDC_CABRILLO, &bCabrillo}, {IDC_ADIF, &bAdif},
                                          {IDC_REG1TEST, &bReg1Test}, {IDC_SUMMARY, &bSummary},
                                          {IDC_TEXT, &bText},         {IDC_CSV, &bCsv},
                                          {IDC_LOGSEARCH, &bLogSearch}, {IDC_SCP_SUBMIT, &bScpSubmit}};
    for (const auto& [id, value] : boxes)
        Check(id)->setChecked(*value);
    // A format the contest has no support for is both cleared and disabled. The disabled state
    // also tells accept to leave the stored choice alone, so a tick made for another contest isn't
    // lost.
    if (RULES_getCabrilloVersion() < 1) {
        Check(IDC_CABRILLO)->setChecked(false);
        Check(IDC_CABRILLO)->setEnabled(false);
    }
    if (RULES_getOutputFormatFlag() < 1) {
        Check(IDC_REG1TEST)->setChecked(false);
        Check(IDC_REG1TEST)->setEnabled(false);
    }
    // Called by hand because the boxes are connected through clicked, which setChecked does not
    // emit.
    enableControls();

    adif.bContestNameInNotes = readFlag("LogAdifContestNameInNotes");
    adif.bSwapFreq = readFlag("LogAdifSwapFreq");
    // The ADIF range is not remembered: every first show starts unrestricted, from 1 to the number
    // of QSOs.
    adif.bRestrict = 0;
    adif.nFirst = 1;
    adif.nLast = nQsoCount;
    reg1test.bIgnoreMode = readFlag("LogReg1TestIgnoreMode");
    cabrillo.bAltFreqRadio1 = readFlag("LogCabrilloSwapFreqR1");
    cabrillo.bAltFreqRadio2 = readFlag("LogCabrilloSwapFreqR2");
    cabrillo.bCertificate = readFlag("LogCabrilloCertificate");
    cabrillo.bExcludeOwnCall = readFlag("LogCabrilloExcludeMyOwnCallsign");
    cabrillo.bExcludeDupes = readFlag("LogCabrilloExcludeDupes");
    cabrillo.bExcludeZeroPoints = readFlag("LogCabrilloExcludeZeroPts");
    cabrillo.bRemoveQrp = readFlag("LogCabrilloRemoveQrpExtension");
    // Replaces whatever the caller had in the list with the stored fields, or with the default
    // ones when nothing is stored.
    if (m_textFields)
        *m_textFields = readFields("LogTextFields");
    text.bDontTagEmpty = readFlag("LogTextDontMarkEmptyFields");
    text.bCommaDecimal = readFlag("LogTextCommaAsDecimalSeparator");
    if (m_csvFields)
        *m_csvFields = readFields("LogCsvFields");
    // The header row flag is kept under the key "LogCsvDontMarkEmptyFields", here and in accept.
    // Changing the key in one place only would lose the setting.
    csv.bHeaderRow = readFlag("LogCsvDontMarkEmptyFields");
    csv.bCommaDecimal = readFlag("LogCsvCommaAsDecimalSeparator");
    const tagLOG_HEADER* header = LOG_getHeader();
    // The header's nLastExportFirst carries the range flag, not a QSO number, and accept writes it
    // back the same way. A last QSO of 0 means none is recorded: with 250 QSOs the range then ends
    // at 250, while a recorded 120 ends it at 120.
    logSearch.bRange = header ? header->nLastExportFirst : 0;
    logSearch.nFirst = 1;
    logSearch.nLast = header && header->nLastExportLast ? header->nLastExportLast : nQsoCount;
    logSearch.bZip = readFlag("LogLogSearchZip");
}

// Brings the dependent controls in line with the ticks. The soapbox is open for Cabrillo or
// REG1TEST, but submission needs Cabrillo. Clearing Cabrillo also clears the submission box, and
// ticking Cabrillo again does not bring that tick back.
void CLogOutputConfigurationDlg::enableControls()
{
    auto on = [this](int id) { return Check(id)->isChecked(); };
    Button(IDC_ADIF_OPTIONS)->setEnabled(on(IDC_ADIF));
    Button(IDC_REG1TEST_OPTIONS)->setEnabled(on(IDC_REG1TEST));
    Button(IDC_TEXT_OPTIONS)->setEnabled(on(IDC_TEXT));
    Button(IDC_CSV_OPTIONS)->setEnabled(on(IDC_CSV));
    Button(IDC_LOGSEARCH_OPTIONS)->setEnabled(on(IDC_LOGSEARCH));
    Button(IDC_CABRILLO_OPTIONS)->setEnabled(on(IDC_CABRILLO));
    m_comments->setEnabled(on(IDC_CABRILLO) || on(IDC_REG1TEST));
    Check(IDC_SCP_SUBMIT)->setEnabled(on(IDC_CABRILLO));
    m_status->setEnabled(on(IDC_CABRILLO));
    if (!on(IDC_CABRILLO))
        Check(IDC_SCP_SUBMIT)->setChecked(false);
}

// Each option dialog works on a copy that comes back on OK only.
void CLogOutputConfigurationDlg::runOptions(int id)
{
    switch (id) {
    case IDC_CABRILLO_OPTIONS: {
        // Null lists are replaced by empty ones so that the sub-dialog always has something to
        // work on. On its OK the caller's lists change at once, before the outer dialog is
        // accepted, so a caller should act on them only after the outer OK.
        std::vector<int> bands = m_excludedBands ? *m_excludedBands : std::vector<int>();
        std::vector<int> modes = m_excludedModes ? *m_excludedModes : std::vector<int>();
        CCabrilloOptionsDlg dialog(&bands, &modes, this);
        dialog.options = cabrillo;
        if (dialog.DoModal() == 1) {
            cabrillo = dialog.options;
            if (m_excludedBands)
                *m_excludedBands = bands;
            if (m_excludedModes)
                *m_excludedModes = modes;
        }
        break;
    }
    case IDC_ADIF_OPTIONS: {
        CAdifOptionsDlg dialog(this);
        dialog.options = adif;
        dialog.nQsoCount = nQsoCount;
        if (dialog.DoModal() == 1)
            adif = dialog.options;
        break;
    }
    case IDC_TEXT_OPTIONS: {
        // The two flags are copied in and out here, but the field list is handed over as the
        // caller's own pointer. The CSV case works the same way.
        CTextOptionsDlg dialog(m_textFields, this);
        dialog.bDontTagEmpty = text.bDontTagEmpty;
        dialog.bCommaDecimal = text.bCommaDecimal;
        if (dialog.DoModal() == 1) {
            text.bDontTagEmpty = dialog.bDontTagEmpty;
            text.bCommaDecimal = dialog.bCommaDecimal;
        }
        break;
    }
    case IDC_CSV_OPTIONS: {
        CCsvOptionsDlg dialog(m_csvFields, this);
        dialog.bHeaderRow = csv.bHeaderRow;
        dialog.bCommaDecimal = csv.bCommaDecimal;
        if (dialog.DoModal() == 1) {
            csv.bHeaderRow = dialog.bHeaderRow;
            csv.bCommaDecimal = dialog.bCommaDecimal;
        }
        break;
    }
    case IDC_LOGSEARCH_OPTIONS: {
        CLogSearchOptionsDlg dialog(this);
        dialog.options = logSearch;
        dialog.nQsoCount = nQsoCount;
        const tagLOG_HEADER* header = LOG_getHeader();
        // Tells the sub-dialog where the last recorded export ended, or 0 when there is no log
        // header.
        dialog.nPreviousLast = header ? header->nLastExportLast : 0;
        if (dialog.DoModal() == 1)
            logSearch = dialog.options;
        break;
    }
    case IDC_REG1TEST_OPTIONS: {
        CReg1TestOptionsDlg dialog(this);
        dialog.bIgnoreMode = reg1test.bIgnoreMode;
        dialog.bZeroClaimedScore = reg1test.bZeroClaimedScore;
        if (dialog.DoModal() == 1) {
            reg1test.bIgnoreMode = dialog.bIgnoreMode;
            reg1test.bZeroClaimedScore = dialog.bZeroClaimedScore;
        }
        break;
    }
    default:
        break;
    }
}

// Runs on OK only; Cancel goes to reject and writes no settings. The settings and the header are
// written first, then the members are set, and the base's accept comes last because it closes the
// dialog and the caller reads the members after that.
void CLogOutputConfigurationDlg::accept()
{
    auto on = [this](int id) { return Check(id)->isChecked() ? 1 : 0; };
    auto enabled = [this](int id) { return Check(id)->isEnabled(); };
    // A disabled box is unticked because of the contest, not by the user's choice, so its stored
    // flag is left as it was. Writing it would turn Cabrillo off for the next contest too.
    if (enabled(IDC_CABRILLO))
        writeFlag("LogCabrillo", on(IDC_CABRILLO));
    if (enabled(IDC_ADIF))
        writeFlag("LogAdif", on(IDC_ADIF));
    if (enabled(IDC_REG1TEST))
        writeFlag("LogREG1TEST", on(IDC_REG1TEST));
    writeFlag("LogSummary", on(IDC_SUMMARY));
    writeFlag("LogText", on(IDC_TEXT));
    // A null list is stored as an empty one.
    APP_writeSetting(kFiles, "LogTextFields", FIELDS_listToText(m_textFields ? *m_textFields : std::vector<int>()).c_str());
    writeFlag("LogTextDontMarkEmptyFields", text.bDontTagEmpty);
    writeFlag("LogTextCommaAsDecimalSeparator", text.bCommaDecimal);
    writeFlag("LogCsv", on(IDC_CSV));
    APP_writeSetting(kFiles, "LogCsvFields", FIELDS_listToText(m_csvFields ? *m_csvFields : std::vector<int>()).c_str());
    writeFlag("LogCsvDontMarkEmptyFields", csv.bHeaderRow);
    writeFlag("LogCsvCommaAsDecimalSeparator", csv.bCommaDecimal);
    writeFlag("LogAdifContestNameInNotes", adif.bContestNameInNotes);
    writeFlag("LogAdifSwapFreq", adif.bSwapFreq);
    writeFlag("LogReg1TestIgnoreMode", reg1test.bIgnoreMode);
    writeFlag("LogCabrilloSwapFreqR1", cabrillo.bAltFreqRadio1);
    writeFlag("LogCabrilloSwapFreqR2", cabrillo.bAltFreqRadio2);
    writeFlag("LogCabrilloCertificate", cabrillo.bCertificate);
    writeFlag("LogCabrilloExcludeMyOwnCallsign", cabrillo.bExcludeOwnCall);
    writeFlag("LogCabrilloExcludeDupes", cabrillo.bExcludeDupes);
    writeFlag("LogCabrilloExcludeZeroPts", cabrillo.bExcludeZeroPoints);
    writeFlag("LogCabrilloRemoveQrpExtension", cabrillo.bRemoveQrp);
    if (enabled(IDC_LOGSEARCH))
        writeFlag("LogLogSearch", on(IDC_LOGSEARCH));
    // The LogSearch range is kept in the log itself, not in the settings, so each log remembers
    // its own. With no header there is nowhere to keep it and the step is skipped.
    if (tagLOG_HEADER* header = LOG_getHeader()) {
        header->nLastExportFirst = logSearch.bRange;
        header->nLastExportLast = logSearch.nLast;
        LOG_saveHeader();
    }
    writeFlag("LogLogSearchZip", logSearch.bZip);

    // Converted back to local 8-bit text, the reverse of what initialise does with the same
    // members.
    strComments = qxui::toLocal8(m_comments->toPlainText());
    bCabrillo = on(IDC_CABRILLO);
    bAdif = on(IDC_ADIF);
    bReg1Test = on(IDC_REG1TEST);
    bSummary = on(IDC_SUMMARY);
    bText = on(IDC_TEXT);
    bCsv = on(IDC_CSV);
    bLogSearch = on(IDC_LOGSEARCH);
    bScpSubmit = on(IDC_SCP_SUBMIT);
    strFileName = qxui::toLocal8(m_fileName->text());
    strLocation = qxui::toLocal8(m_location->text());
    CExtendedDialog::accept();
}
