// Names and folders for a new contest file: the dialog that proposes the file name and
// the location made from the naming patterns and the new log's header, and the dialog
// that edits the default folder and the two patterns with live samples.
#pragma once
#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;
struct tagLOG_HEADER;

class CNewContestFileDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { IDC_LOCATION = 1619, IDC_FILE_NAME = 1620, IDC_BROWSE = 1621, IDC_ADVANCED = 1631 };
    explicit CNewContestFileDlg(QWidget* parent = nullptr);

    std::string m_fileName;
    std::string m_location;

    // 1 OK, 2 Cancel, IDC_ADVANCED when "Advanced..." was pressed.
    int DoModal();
    QLineEdit* Edit(int id) const;
    QPushButton* Button(int id) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnBrowse();
    // The location box as wide as its folder (within the screen), read from its start.
    void fitLocation();
    QLineEdit* m_fileEdit;
    QLineEdit* m_locationEdit;
    QPushButton* m_ok = nullptr;
};

class CEditDefaultDirectoryForNewContestFilesDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_BROWSE = 1615, IDC_LOCATION = 1622, IDC_FILE_PATTERN = 1626, IDC_FOLDER_PATTERN = 1627,
        IDC_FILE_SAMPLE = 1628, IDC_FOLDER_SAMPLE = 1629, IDC_FILE_DEFAULT = 1630, IDC_FOLDER_DEFAULT = 1631,
    };
    // The header gives the samples; it is not owned.
    explicit CEditDefaultDirectoryForNewContestFilesDlg(const tagLOG_HEADER* header, QWidget* parent = nullptr);

    std::string m_defaultFolder;
    std::string m_filePattern;
    std::string m_folderPattern;

    int DoModal();
    QLineEdit* Edit(int id) const;
    QPushButton* Button(int id) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadControls();
    void UpdateSamples();
    const tagLOG_HEADER* m_header;
    bool m_initialised = false;
};

// The default folder of new contest folders and the two naming patterns, from the settings.
std::string NEWLOG_defaultFolder();
std::string NEWLOG_fileNamePattern();
std::string NEWLOG_folderNamePattern();

// The properties dialog for the header; on OK the three settings are written. 1 OK.
int NEWLOG_editNameFormats(QWidget* parent, const tagLOG_HEADER* header);

// Proposes the names for the header, runs the new-file dialog (and the properties dialog
// as often as "Advanced..." asks) and gives the full path of the log to create, ".qx4"
// added when missing. False when cancelled.
bool NEWLOG_chooseFile(QWidget* parent, const tagLOG_HEADER& header, std::string& path);
