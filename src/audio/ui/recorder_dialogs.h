// The dialogs around the contest recording: the confirmations before it starts and stops
// (the start one sets the log header's auto-start byte, the stop one warns that it will be
// cleared), the ten-second countdown after a log with the byte set is opened, and the MP3
// preferences (devices, codec format, rotation size) written to [MP3].
#pragma once
#include "audio/recorder_engine.h"
#include "foundation/ui/extended_dialog.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

class CContestRecorderStartRecordDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 468, IDC_AUTOSTART = 1144 };
    explicit CContestRecorderStartRecordDlg(QWidget* parent);
    QCheckBox* AutoStartBox() const { return m_box; }
    // Stores the box into the log header's auto-start byte and saves the header.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* m_box = nullptr;
};

class CContestRecorderStopRecordingDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 469, IDC_WARNING = 1372 };
    explicit CContestRecorderStopRecordingDlg(QWidget* parent);
    std::string WarningText() const;

private:
    QLabel* m_warning = nullptr;
};

class CContestRecorderAutoRecordStartingDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 470, IDC_TEXT = 1600, TIMER_COUNTDOWN = 26 };
    explicit CContestRecorderAutoRecordStartingDlg(QWidget* parent);
    int Ticks() const { return m_ticks; }
    // The countdown timer's period (100 ms: 10 s in all); tests shorten it.
    static int& TickMilliseconds();
    QProgressBar* Progress() const { return m_progress; }
    void OnTick();

private:
    QProgressBar* m_progress = nullptr;
    QTimer* m_timer = nullptr;
    int m_ticks = 0;
};

// The MB/hour and MB/day of an MP3 byte rate (unsigned 32-bit arithmetic, rounded down).
uint32_t MP3CFG_megabytesPerHour(uint32_t byteRate);
uint32_t MP3CFG_megabytesPerDay(uint32_t byteRate);
// The sample rates (sorted, once each) and, for one of them, the byte rates a codec of
// the list declares for a channel count.
std::vector<uint32_t> MP3CFG_sampleRates(const LIBMP3_CODEC_LIST& list, const std::string& codec, int channels);
std::vector<uint32_t> MP3CFG_byteRates(const LIBMP3_CODEC_LIST& list, const std::string& codec, int channels,
                                       uint32_t sampleRate);

class CConfigureMp3Dlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 451,
        IDC_CODEC = 1588,
        IDC_SAMPLE_RATE = 1589,
        IDC_BIT_RATE = 1590,
        IDC_MONO = 1591,
        IDC_STEREO = 1592,
        IDC_RECORDER = 1593,
        IDC_PER_HOUR = 1594,
        IDC_PLAYER = 1595,
        IDC_PER_DAY = 1596,
        IDC_ROTATE_SIZE = 1597,
        IDC_ROTATE = 1144,
        IDC_HELP_CODEC = 1805,
    };
    explicit CConfigureMp3Dlg(QWidget* parent);
    ~CConfigureMp3Dlg() override;

    QPushButton* OkButton() const { return m_ok; }
    // Validates the rotation size (1 to 5000) and writes the [MP3] keys.
    void accept() override;

private:
    void fillSampleRates();
    void fillBitRates();
    void showByteRates();
    int channels() const;

    std::string m_recorder, m_player, m_codec;
    uint32_t m_sampleRate = 0, m_byteRate = 0;
    LIBMP3_CODEC_LIST m_codecs;
    QComboBox *m_recorderCombo = nullptr, *m_playerCombo = nullptr, *m_codecCombo = nullptr;
    QComboBox *m_sampleCombo = nullptr, *m_bitCombo = nullptr;
    QRadioButton *m_mono = nullptr, *m_stereo = nullptr;
    QLabel *m_perHour = nullptr, *m_perDay = nullptr;
    QCheckBox* m_rotate = nullptr;
    QLineEdit* m_size = nullptr;
    QPushButton* m_ok = nullptr;
};
