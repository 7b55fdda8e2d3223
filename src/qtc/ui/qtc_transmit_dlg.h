// The window in which the operator sends a QTC series to the station just worked: the lines
// already exchanged with that correspondent (grey), the logged QSOs that can still be
// relayed (green, numbered), the series number, the sending of rows and messages in CW and
// RTTY, and on saving the lines stored, the relayed QSOs marked in the log and the lines
// shared on the LAN. Modal, one per "Transmit QTC..." command.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "log/store/qso_record.h"
#include "qtc/ui/qtc_controls.h"

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
struct tagQTC_EXPANSION;

class CQtcTransmitDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum {
        IDD = 278,
        IDC_STATION = 1292, IDC_COUNT = 1293, IDC_CORRESPONDENT = 1284, IDC_SERIES = 1286,
        IDC_FIRST_TIME = 1244, IDC_FIRST_CTRL = 1247, IDC_SAVE = 10, IDC_EDIT_MESSAGES = 1810, IDC_HELP_TEXT = 1696,
    };
    enum Column { COL_TIME = 0, COL_CALL = 1, COL_SERIAL = 2 };
    enum State { STATE_NONE = 0, STATE_OLD = 1, STATE_SENT = 2, STATE_TO_SEND = 3 };
    static constexpr int ROWS = 10;
    static constexpr int MESSAGES = 13;
    enum { MSG_INS = 10, MSG_CR = 11, MSG_PLUS = 12 };

    explicit CQtcTransmitDlg(QWidget* mainWindow);

    // Before running it: the QSO, the count to send and the most available.
    void Prepare(const tagQSO_v4& qso, int countToSend, int mostAvailable);
    bool IsFinished() const { return m_finished; }
    int64_t GetStartTime() const { return m_startTime; }

    // What the window shows, for its users and tests.
    CStaticQtc* Cell(int row, int column) const;
    CStaticQtc* RowLabel(int row) const;
    QPushButton* CtrlButton(int row) const;
    QPushButton* MessageButton(int index) const { return m_buttons[size_t(index)]; }
    int RowState(int row) const { return m_rows[size_t(row)].state; }
    int GetCurrentRow() const { return m_currentRow; }
    int GetCountToSend() const { return m_countToSend; }
    int GetOldRows() const { return m_oldRows; }
    int GetShownRows() const { return m_oldRows + m_countToSend; }
    int GetSeriesNumber() const { return m_series; }
    const std::string& GetSeriesText() const { return m_seriesText; }
    const std::string& GetCorrespondent() const { return m_call; }

    // A click on a cell (row 0..9, column 0 time, 1 callsign, 2 serial).
    void OnCellClick(int row, int column);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Row {
        int64_t time = 0;
        int32_t frequency = 0;
        int32_t sent = 0;
        std::string station;
        int qsoIndex = -1;
        int state = STATE_NONE;
        std::string series;
        std::array<CStaticQtc*, 3> cell{};
        CStaticQtc* label = nullptr;
        QPushButton* ctrl = nullptr;
    };

    void build();
    void initDialog();
    void setCaptions();
    void colourRows();
    void markSent(int row);
    void setCurrentRow(int row);
    bool isShown(int row) const { return row >= 0 && row < GetShownRows(); }
    bool keyed() const;
    std::string cellText(int row, int column) const;
    // The parts of a row as the keyer sends them; false when one gives no text.
    std::string timeText(int row, bool abbreviated) const;
    std::string serialText(int row, bool abbreviated) const;
    void sendText(const std::string& text, bool blankAfter);
    void sendMessage(int index);
    void sendRow(int row);
    bool windowMacro(const std::string& name, tagQTC_EXPANSION& x);
    void onMessageButton(int index);
    void onCtrlKey(int row);
    void chooseCount();
    void showCount();
    void changeCallsign();
    void editMessages();
    void keyboardMode();
    void save();
    void cancel();
    void closeWithoutSaving();
    void restoreSpeed();

    QWidget* m_mainWindow;
    std::array<Row, ROWS> m_rows;
    std::array<QPushButton*, MESSAGES> m_buttons{};
    QLabel* m_correspondent = nullptr;
    QLabel* m_seriesLabel = nullptr;
    QLabel* m_helpText = nullptr;
    std::array<CStaticQtc*, 4> m_samples{};

    tagQSO_v4 m_qso{};
    int m_mode = -1;
    std::string m_call;
    int m_series = 0;
    std::string m_seriesText;
    int m_countToSend = 0;
    int m_mostAvailable = 0;
    int m_oldRows = 0;
    int m_currentRow = 0;
    int64_t m_startTime = 0;
    int m_speedBefore = 0;
    bool m_finished = false;
    bool m_changed = false;
    bool m_keyboardMode = false;
    bool m_initialised = false;
    bool m_closing = false;
};
