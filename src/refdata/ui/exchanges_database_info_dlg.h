// What the exchange database of the open contest is: the file the contest uses, the file
// loaded, how many records it holds and how many the contest uses, with a download of
// the contest's database from the maker's data-file server (the old file is backed up
// first, and the log is reloaded so that the new one is read).
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>

class QLabel;
class QPushButton;

class CExchangesDatabaseInfoDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CExchangesDatabaseInfoDlg(QWidget* parent = nullptr);

    // The text a field shows: 1711 to 1714, 1804.
    std::string Text(int id) const;
    QLabel* Field(int id) const;
    QPushButton* DownloadButton() const { return m_download; }

    void OnBnClickedDownload();
    // Shows the text in the label, cut with "..." to the label's width; the whole text is
    // the tooltip.
    static void FitTextToControl(QLabel* label, const std::string& text);

    int m_reload = 0;

private:
    void SetInfoText(const std::string& text);
    QLabel* m_fields[4] = {};
    QLabel* m_info = nullptr;
    QPushButton* m_download = nullptr;
};

// The main window's "Exchanges database..." command: afterwards, when the user asked for
// it, the log is reloaded.
void DTBUI_runExchangesDatabaseDialog(QWidget* parent);
