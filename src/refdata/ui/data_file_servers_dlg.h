// The download servers of the data files: one address per server, each with a test that
// asks the server for a file it holds and says whether it answered. OK writes the
// addresses; an emptied field leaves its server unset (its downloads then say so).
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "refdata/data_file_servers.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CDataFileServersDlg : public CExtendedDialog {
    Q_OBJECT
public:
    explicit CDataFileServersDlg(QWidget* parent = nullptr);

    QLineEdit* AddressField(int server) const { return m_address[server]; }
    QPushButton* TestButton(int server) const { return m_test[server]; }
    std::string ResultText(int server) const;

    // The test of a server: its typed address plus the file the server holds.
    void OnTest(int server);
    void accept() override;

private:
    void showResult(int server, const QString& text);

    QLineEdit* m_address[DATAFILES_SERVER_COUNT] = {};
    QPushButton* m_test[DATAFILES_SERVER_COUNT] = {};
    QLabel* m_result[DATAFILES_SERVER_COUNT] = {};
};

// Options > Data files > "Download servers...".
void DATAFILESUI_runServersDialog(QWidget* parent);
