// "Chat...": the one-line dialog in which the operator types a gab and picks its
// addressee among the stations of the network ("All" for every station), and the send
// operation of the main window that runs it, shapes the text and sends it.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <string>

class QComboBox;
class QLineEdit;

class CGabDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 167, IDC_ADDRESSEE = 1293, IDC_TEXT = 1027, MAX_TEXT = 80 };
    // What the addressee box holds: every station, the preset name, or a listed station.
    enum : int { SELECT_ALL = 0, SELECT_PRESET = -1, SELECT_STATION = 1 };

    explicit CGabDlg(QWidget* parent);

    // Set before DoModal.
    bool chooseAddressee = false;
    std::string presetName;
    // Read after DoModal.
    int selection = SELECT_ALL;
    std::string stationName; // the station of SELECT_STATION
    std::string text;

    QComboBox* Addressee() const { return m_addressee; }
    QLineEdit* Text() const { return m_text; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void onSelection(int index);

    QComboBox* m_addressee;
    QLineEdit* m_text;
    bool m_filled = false;
};

// The main window's send-gab command: the dialog with the addressee preset (empty for
// every station), then the text upper-cased, "/ME " turned into "* NAME ... *", sent and
// added to the gab. 1 when a line went out.
int GABUI_sendGab(QWidget* parent, const std::string& addressee);
// The text as sent: upper case, "/ME " made into the station's action.
std::string GABUI_shapeText(const std::string& typed, const std::string& ownStatusName);
