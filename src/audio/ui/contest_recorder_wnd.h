// The "Contest Recorder" information window: starts and stops the MP3 recording of the
// whole contest (through the confirmation dialogs, rotating to the next file by size) and
// plays it back by QSO with jumps within and across the recorded spans. It shows a small
// three-line LCD of 12-character lines, two level bars and six buttons. The engine's
// events come from its threads as posted messages the main window hands to OnMessage.
#pragma once
#include "audio/ui/recorder_display.h"
#include "foundation/ui/child_wnd.h"
#include "platform/post_queue.h"

#include <QColor>

#include <array>
#include <string>
#include <vector>

class QMenu;
class QTimer;
class QToolButton;

class CContestRecorderWnd : public CChildWnd {
    Q_OBJECT
public:
    enum : int { TIMER_RECORDING = 25 };
    enum Button : int { BTN_RECORD, BTN_REWIND30, BTN_REWIND5, BTN_PLAY, BTN_FORWARD5, BTN_FORWARD30, BTN_COUNT };
    enum : int {
        ID_PLAY_QSO = 33401,
        ID_PLAY_PAUSE = 33402,
        ID_REWIND5 = 33403,
        ID_FORWARD5 = 33405,
        ID_REWIND30 = 33406,
        ID_FORWARD30 = 33407,
        ID_MP3_CONFIGURATION = 33409,
        ID_PREVIOUS_QSO = 33410,
        ID_NEXT_QSO = 33411,
        ID_EXTRACT_QSO = 33486,
        ID_STEREO = 33494,
        ID_LEFT_ONLY = 33495,
        ID_RIGHT_ONLY = 33496,
        ID_FILES_INFORMATION = 33399,
        ID_EXPORT_TIMESTAMPS = 33459,
    };

    CContestRecorderWnd();
    ~CContestRecorderWnd() override;
    bool Create(QWidget* parent);
    // The one recorder window (null when there is none).
    static CContestRecorderWnd* Instance();

    void SetFontSize(int size) override;
    void RegisterColors() override;

    // Plays the recording of a station (null or empty: this computer's) from a UTC time.
    void PlayAt(const char* station, int64_t time);
    // Plays the QSO at a log index: from 30 s before it, or from the previous QSO of the
    // same station when that is later. Nothing for an index outside the stored QSOs.
    void PlayQso(int index);
    void PlayPause();
    // Cuts the audio of the QSO under the entry cursor into a file of its own (AltGr+E).
    void OnExtractAndSaveQso();
    void Rewind30() { Jump(-30); }
    void Rewind5() { Jump(-5); }
    void Forward5() { Jump(5); }
    void Forward30() { Jump(30); }
    // 0 stereo, 1 left only, 2 right only; ignored while recording.
    void SetPlayedChannels(int channels);
    int StopRecording(bool clearFlag);
    void OnToggleRecording(uintptr_t wParam);
    // The recorder's three posted messages; false for any other.
    bool OnMessage(const platform::PostedMessage& m);
    void OnTimer();
    // The context menu's items, greyed and checked by the state.
    void FillContextMenu(QMenu& menu);

    // The state, for the tests.
    const std::string& LcdText() const { return m_lcd; }
    bool IsRecording() const { return m_recording; }
    bool IsPlaying() const { return m_playing; }
    int64_t PlayPosition() const { return m_playPosition; }
    int LeftLevel() const { return m_leftLevel; }
    int RightLevel() const { return m_rightLevel; }
    QToolButton* ButtonAt(int button) const { return m_buttons[size_t(button)]; }
    const std::vector<tagRECORDED_SPAN>& Spans() const { return m_spans; }
    QRect MeterRect() const;

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetLcdText(const std::string& text);
    void Jump(int seconds);
    void RefreshSpans();
    void ShowPlayPosition();
    bool ReadSettings(uint32_t& driver, int& channels, int& samples, int& byteRate);
    int StartRecording();
    void SetRecordTooltip();
    void OnPlayProgress(int code, int value);
    void OnRecordProgress(int code, int value);
    std::string PlayLabel();
    void LoadMeterColors();

    std::string m_label;
    std::string m_lcd = std::string(36, ' ');
    class CMatrixStatic* m_lcdPanel = nullptr; // shows m_lcd
    std::array<QColor, 3> m_lcdColors; // background, lit, unlit as last handed to the panel
    int m_scrollDirection = 1;
    int m_scrollOffset = 0;
    int m_displayCycle = 0;
    std::vector<tagRECORDED_SPAN> m_spans;
    std::string m_spansLog;
    bool m_spansBuilt = false;
    CRecorderQsoWindow m_qsoWindow;
    int m_rotateSize = 690;
    bool m_rotate = true;
    int m_leftLevel = 0, m_rightLevel = 0;
    int m_leftPeak = 0, m_rightPeak = 0;
    std::array<uint32_t, 6> m_meterColors{};
    bool m_recording = false;
    bool m_playing = false;
    int64_t m_playPosition = 0;
    int64_t m_lastMeterUpdate = 0;
    std::array<QToolButton*, BTN_COUNT> m_buttons{};
    QTimer* m_timer = nullptr;
};
