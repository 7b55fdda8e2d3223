// The grid-square outlines file (GRIDS.DTA): its installed release and a download of the
// latest one from the data-file server, after which the log can be reloaded so that the
// new outlines are read.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>

class QLabel;
class QPushButton;

class CGridSquaresFileInfoDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CGridSquaresFileInfoDlg(QWidget* parent = nullptr);

    // The release line (1808) and the Info text (1804).
    std::string ReleaseText() const;
    std::string InfoText() const;
    QPushButton* DownloadButton() const { return m_download; }
    QPushButton* OkButton() const { return m_ok; }

    void OnBnClickedDownload();

    int m_reload = 0;

private:
    void ShowRelease();
    void SetInfoText(const std::string& text);
    QLabel* m_release = nullptr;
    QLabel* m_info = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_ok = nullptr;
};

// The main window's "Grid squares checking..." command: afterwards, when the user asked
// for it, the log is reloaded.
void GRIDSUI_runGridSquaresDialog(QWidget* parent);
