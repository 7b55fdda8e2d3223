// "Download Files through the Network...": the choice of stations, files and destination
// folder, and the command that fetches the files one after the other.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
namespace qxui {
class CQxFrameBase;
}

constexpr int XFERUI_CMD_DOWNLOAD_FILES = 33451;

class CDownloadFilesThruNetwork : public QDialog {
public:
    explicit CDownloadFilesThruNetwork(QWidget* parent);
    void accept() override;

    std::vector<std::string> selectedStations;
    int includeOwnFiles = 0;
    int wantLogFiles = 1;
    int wantNotes = 0;
    std::string destinationFolder;

private:
    void Browse();
    QListWidget* m_list;
    QCheckBox* m_own;
    QCheckBox* m_log;
    QCheckBox* m_notes;
    QLineEdit* m_folder;
};

// Runs the dialog, then the downloads and the copies of the own files.
void XFERUI_downloadFilesThruNetwork(qxui::CQxFrameBase& frame);
// What a download run brought: files asked for (own copies included), files that came,
// and the folder that holds one folder per station.
struct tagXFER_DOWNLOAD_RESULT {
    int asked = 0;
    int received = 0;
    std::string folder;
};
// The downloads and copies themselves, for the chosen stations in order.
tagXFER_DOWNLOAD_RESULT XFERUI_runDownload(QWidget* parent, const std::vector<std::string>& stations, bool logFiles,
                                           bool notes, bool ownFiles, const std::string& destination);
// The closing word of the command: how many files came and where they are.
std::string XFERUI_downloadSummary(const tagXFER_DOWNLOAD_RESULT& result);
