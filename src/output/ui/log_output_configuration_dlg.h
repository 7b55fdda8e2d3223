// "Log file creation options": which files the log output writes, where, under which
// name, the soapbox comments, and the options of each format (kept in the Files settings
// and, for the LogSearch range, in the log header).
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "output/makelog.h"

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CLogOutputConfigurationDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_COMMENTS = 1038, IDC_CABRILLO = 1037, IDC_ADIF = 1035, IDC_FILE_NAME = 1039, IDC_REG1TEST = 1036,
        IDC_LOCATION = 1040, IDC_SUMMARY = 1041, IDC_TEXT = 1144, IDC_CSV = 1145, IDC_LOGSEARCH = 1042,
        IDC_SCP_SUBMIT = 1780, IDC_SUBMISSION_STATUS = 1779, IDC_BROWSE = 3, IDC_CABRILLO_OPTIONS = 1304,
        IDC_ADIF_OPTIONS = 1305, IDC_REG1TEST_OPTIONS = 1306, IDC_TEXT_OPTIONS = 1373, IDC_CSV_OPTIONS = 1374,
        IDC_LOGSEARCH_OPTIONS = 1375
    };

    // The four arrays belong to the caller; the dialog fills the field lists from the
    // settings and edits all four through the option dialogs.
    CLogOutputConfigurationDlg(std::vector<int>* excludedBands, std::vector<int>* excludedModes,
                               std::vector<int>* textFields, std::vector<int>* csvFields, QWidget* parent = nullptr);

    std::string strComments;
    int bCabrillo = 0, bAdif = 0, bReg1Test = 0, bSummary = 0, bText = 0, bCsv = 0, bLogSearch = 0;
    int bScpSubmit = 0;
    std::string strFileName, strLocation, strSubmissionStatus;
    int nQsoCount = 0;

    tagADIF_OPTIONS adif;
    tagCABRILLO_OPTIONS cabrillo;
    tagREG1TEST_OPTIONS reg1test;
    tagTEXT_OPTIONS text;
    tagCSV_OPTIONS csv;
    tagLOGSEARCH_OPTIONS logSearch;

    QCheckBox* Check(int id) const;
    QPushButton* Button(int id) const;
    QLineEdit* Edit(int id) const;
    QPlainTextEdit* Comments() const { return m_comments; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initialise();
    void enableControls();
    void runOptions(int id);

    std::vector<int>* m_excludedBands;
    std::vector<int>* m_excludedModes;
    std::vector<int>* m_textFields;
    std::vector<int>* m_csvFields;
    bool m_initialised = false;
    QPlainTextEdit* m_comments = nullptr;
    QLineEdit* m_fileName = nullptr;
    QLineEdit* m_location = nullptr;
    QLineEdit* m_status = nullptr;
};
