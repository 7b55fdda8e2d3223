// The window in which the operator copies a QTC series from the station just worked: ten
// rows of time, callsign and serial under the series text, the lines already exchanged
// with that correspondent, the receiving station's messages on the function keys, the
// row and series checks, and the store of the lines in the QTC store and on the LAN.
// Modal for one reception; in an RTTY WAE log the main window keeps one modeless
// instance that the RTTY window fills by clicks.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "log/store/qso_record.h"
#include "qtc/ui/qtc_controls.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

// A small blue triangle beside the current row.
class CQtcRowMarker : public QWidget {
    Q_OBJECT
public:
    CQtcRowMarker(bool pointsRight, QWidget* parent);
    QSize sizeHint() const override { return {10, 14}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_pointsRight;
};

// The services of other windows the receive window uses; without them nothing opens.
struct tagQTC_RECEIVE_HOOKS {
    // The WAE messages editor for a mode; true when it changed the sets.
    std::function<bool(QWidget* parent, int mode)> editMessages = [](QWidget*, int) { return false; };
    // The keyboard sending window, modal, for a radio.
    std::function<void(QWidget* parent, int radio)> keyboardMode = [](QWidget*, int) {};
};
tagQTC_RECEIVE_HOOKS& QTCUI_receiveHooks();

class CQtcReceiveDlg : public CExtendedDialog, public CQtcFieldOwner {
    Q_OBJECT
public:
    enum {
        IDD = 277,
        IDC_FIRST_GRNUM = 1206, IDC_FIRST_TIME = 1203, IDC_FIRST_CALL = 1204, IDC_FIRST_SERIAL = 1205,
        IDC_CORRESPONDENT = 1243, IDC_STATION = 1292, IDC_SAVE = 10, IDC_EDIT_MESSAGES = 1810, IDC_HELP_TEXT = 1696,
    };
    enum Field { FIELD_GRNUM = 0, FIELD_TIME = 1, FIELD_CALL = 2, FIELD_SERIAL = 3 };
    static constexpr int ROWS = 10;
    static constexpr int MESSAGES = 15;
    // The frame's message 0x8024 and the entry line's Up and Down.
    enum { PICK_ADVANCE = 0, PICK_BACK = 1, PICK_TIME = 2, PICK_CALL = 3, PICK_SERIAL = 4, PICK_SERIES_FOCUS = 5,
           PICK_SERIES = 6 };

    // mainWindow places the window the first time; parent owns the modeless instance.
    CQtcReceiveDlg(QWidget* parent, QWidget* mainWindow);

    // Before each showing: the QSO the window is for (null: none).
    void Prepare(const tagQSO_v4* qso);
    // The results for the main window.
    bool IsFinished() const { return m_finished; }
    int64_t GetStartTime() const { return m_startTime; }
    bool IsInUse() const { return m_inUse; }
    const std::string& GetCorrespondent() const { return m_call; }

    void OnQtcPick(uintptr_t what, intptr_t value);

    CEditQtc* Field(int row, int field) const;
    QPushButton* MessageButton(int index) const { return m_buttons[size_t(index)]; }
    int GetCurrentRow() const { return m_currentRow; }
    int GetSeriesStartRow() const { return m_seriesStart; }
    bool IsMarkerShown(int row) const;

    // Checks a row (completing its time); the first field in error, -1 when valid.
    int CheckRow(int row);
    // Checks the whole series; false with the focus on the first field in error.
    bool CheckSeries();

    void OnQtcFieldFocus(CEditQtc* field, int row) override;
    void OnQtcKey(int code, int flags) override;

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
        std::array<CEditQtc*, 4> field{};
        CQtcRowMarker* left = nullptr;
        CQtcRowMarker* right = nullptr;
    };

    void build();
    void initDialog();
    void setCaptions();
    void setCurrentRow(int row);
    void onMessageButton(int index);
    void sendMessage(int index);
    bool windowMacro(const std::string& name, std::string& out);
    void advance();
    void colourSeries();
    void storeLines();
    void saveAndClose(bool finished);
    void onSave();
    void cancel();
    void escape();
    void closeWindow();
    void changeCallsign();
    void editMessages();
    void keyboardMode();
    void focusRemembered(bool afterDialog = false);
    void moveRow(int step);
    bool anyModified() const;
    int fieldKind(const CEditQtc* field) const;
    std::string text(int row, int field) const;
    void setText(int row, int field, const std::string& value);
    std::string serialText(bool raw) const;
    void setRowColour(int row, uint32_t colour);

    QWidget* m_mainWindow;
    std::array<Row, ROWS> m_rows;
    std::array<QPushButton*, MESSAGES> m_buttons{};
    std::array<std::string, MESSAGES> m_templates;
    bool m_templatesTaken = false;
    QLabel* m_correspondent = nullptr;
    QLabel* m_helpText = nullptr;
    std::array<CStaticQtc*, 4> m_samples{};

    bool m_hasQso = false;
    tagQSO_v4 m_qso{};
    int m_mode = -1;
    std::string m_call;
    std::string m_callAtOpening;
    bool m_callChanged = false;
    int64_t m_startTime = 0;
    int m_currentRow = -1;
    int m_seriesStart = 0;
    CEditQtc* m_remembered = nullptr;
    CEditQtc* m_focusOnShow = nullptr;
    bool m_finished = false;
    bool m_inUse = false;
    bool m_newReception = false;
    bool m_modified = false;
    bool m_initialised = false;
    bool m_closing = false;
};
