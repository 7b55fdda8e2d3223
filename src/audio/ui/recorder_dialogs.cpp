/*
 * Builds the modal dialogs around contest recording and keeps their choices. The start
 * confirmation writes the auto-start byte of the log header, the stop confirmation reads it to
 * decide on a warning, and the countdown accepts itself when its ticks run out. The preferences
 * dialog loads the MP3 settings and a codec list, then narrows the choice in one direction: codec
 * and channel count give the sample rates, the chosen sample rate gives the byte rates, and the
 * byte rate gives the size estimates. Its settings are written back when it is accepted with a
 * valid rotation size.
 */
#include "audio/ui/recorder_dialogs.h"

#include "audio/ui/recorder_tools_dlgs.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "platform/audio/audio_devices.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Device and codec names are held as local 8-bit strings. Code that reads a name back from a combo
// must use toLocal8Bit(), the reverse of this, or the name would no longer compare equal to the
// stored one.
QString mp3Text(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }

// A warning icon beside the dialog's question, as the confirmations show it.
QHBoxLayout* recorderWarningRow(QDialog* dialog, QLayout* content)
{
    // The row has no parent yet: the caller must add it to the dialog's layout, which then takes
    // ownership of it and of the content layout nested inside. The stretch of 1 gives spare width
    // to the content rather than to the icon.
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(dialog);
    icon->setPixmap(dialog->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    row->addLayout(content, 1);
    return row;
}

// accept() is virtual, so connecting to QDialog::accept still runs the override of the dialog
// passed in. That is how OK reaches the code that stores the flag or the settings.
QDialogButtonBox* recorderOkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void saveAutoStart(uint8_t flag)
{
    // Without a log header there is nowhere to keep the flag, so nothing is stored or saved.
    if (tagLOG_HEADER* header = LOG_getHeader()) {
        header->byAutoStartRecording = flag;
        LOG_saveHeader();
    }
}

std::string mp3Setting(unsigned key, const char* defaultText)
{
    std::string out;
    QxSettings().GetSettingString(SECTION_MP3, key, defaultText, out);
    return out;
}

// The format entries that follow the codec's driver entry, up to the next driver.
template <typename F>
void mp3ForEachFormat(const LIBMP3_CODEC_LIST& list, const std::string& codec, F each)
{
    // The list is flat: an entry with a nonzero driver opens a group, and the entries with driver
    // 0 after it are its formats. For A, f1, f2, B, f3 and codec A, the callback gets f1 and f2,
    // and the walk ends at B. An unknown codec gives no calls.
    bool inCodec = false;
    for (const tagLIBMP3_DRIVER_FORMAT_DETAILS& e : list) {
        if (e.driver != 0) {
            if (inCodec)
                return;
            inCodec = codec == e.driverName;
            continue;
        }
        if (inCodec)
            each(e);
    }
}

// Fills a combo with the values, selects the current one (else the first, which then
// becomes current).
void mp3FillCombo(QComboBox* combo, const std::vector<uint32_t>& values, uint32_t& current, const char* format,
               uint32_t (*shown)(uint32_t))
{
    // Signals stay blocked during the refill. Otherwise the first addItem would select index 0 and
    // fire the combo's handler, which would overwrite the very variable that current refers to
    // before its value had been looked for. The price is that callers must refresh the dependent
    // controls themselves.
    combo->blockSignals(true);
    combo->clear();
    int selected = -1;
    for (uint32_t v : values) {
        char item[64];
        std::snprintf(item, sizeof item, format, int(shown(v)));
        combo->addItem(QString::fromLatin1(item), QVariant::fromValue(v));
        // Zero stands for no stored rate, so it is never matched and the first value is taken
        // instead.
        if (v == current && current != 0)
            selected = combo->count() - 1;
    }
    // With an empty list the index stays -1 and current keeps its old value, so a rate survives a
    // passing choice of a codec or channel count that offers none.
    if (selected < 0 && combo->count() > 0) {
        selected = 0;
        current = values.front();
    }
    combo->setCurrentIndex(selected);
    combo->blockSignals(false);
}

} // namespace

CContestRecorderStartRecordDlg::CContestRecorderStartRecordDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Start Recording");
    SetHelpTopic("Recorder#Record");
    auto* content = new QVBoxLayout;
    content->addWidget(new QLabel(
        QStringLiteral("You are about starting an Audio Recording of the Contest. Do you confirm?"), this));
    m_box = new QCheckBox(QStringLiteral("Also start this recording automatically next time QX is launched\n(useful "
                                         "if you have to reboot the computer or restart Quoxtera during the contest)."),
                          this);
    m_box->setObjectName(QString::number(IDC_AUTOSTART));
    const tagLOG_HEADER* header = LOG_getHeader();
    m_box->setChecked(header && header->byAutoStartRecording);
    content->addWidget(m_box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(recorderWarningRow(this, content));
    layout->addWidget(recorderOkCancel(this));
}

bool CContestRecorderStartRecordDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Space toggles the box wherever the focus is, even on OK.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // Events for objects that are not widgets, or for widgets outside this dialog, fall
        // through to the base class. Inside it the press is consumed, so a focused OK button does
        // not see it as a click.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget))) {
            m_box->toggle();
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // The release is swallowed as well, so the focused widget gets neither half of the
        // keystroke.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            return true;
    }
    return CExtendedDialog::eventFilter(watched, event);
}

void CContestRecorderStartRecordDlg::accept()
{
    // Both states are written, so confirming with the box cleared also removes a flag set earlier.
    // Cancel goes through reject() and leaves the header as it was.
    saveAutoStart(m_box->isChecked() ? 1 : 0);
    CExtendedDialog::accept();
}

CContestRecorderStopRecordingDlg::CContestRecorderStopRecordingDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("Stop Recording");
    SetHelpTopic("Recorder#Record");
    auto* content = new QVBoxLayout;
    content->addWidget(new QLabel(QStringLiteral("Do you really want to Stop the Audio Recording?"), this));
    m_warning = new QLabel(this);
    m_warning->setObjectName(QString::number(IDC_WARNING));
    // The dialog reads the byte just to choose the text and does not clear it. With no header, or
    // the byte at zero, the label stays empty.
    const tagLOG_HEADER* header = LOG_getHeader();
    if (header && header->byAutoStartRecording)
        m_warning->setText(mp3Text(APP_string(58775, "The Autostart Recording function will be disabled!")));
    content->addWidget(m_warning);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(recorderWarningRow(this, content));
    layout->addWidget(recorderOkCancel(this));
}

// Returns UTF-8, although the label's text was decoded from the local 8-bit encoding; an empty
// string means that no warning is shown.
std::string CContestRecorderStopRecordingDlg::WarningText() const { return m_warning->text().toStdString(); }

CContestRecorderAutoRecordStartingDlg::CContestRecorderAutoRecordStartingDlg(QWidget* parent)
    : CExtendedDialog(IDD, parent)
{
    SetCaption("Contest Recorder");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Starting Contest Audio Recording ..."), this);
    label->setObjectName(QString::number(IDC_TEXT));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_progress = new QProgressBar(this);
    // The bar starts at its minimum of 1, so 99 steps of one fill it.
    m_progress->setRange(1, 100);
    m_progress->setValue(1);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    auto* row = new QHBoxLayout;
    auto* go = new QPushButton(QStringLiteral("Let's go now"), this);
    go->setObjectName(QStringLiteral("1"));
    go->setDefault(true);
    auto* dont = new QPushButton(QStringLiteral("Don't Start!"), this);
    dont->setObjectName(QStringLiteral("2"));
    row->addWidget(go);
    row->addWidget(dont);
    layout->addLayout(row);
    connect(go, &QPushButton::clicked, this, &QDialog::accept);
    connect(dont, &QPushButton::clicked, this, &QDialog::reject);
    m_timer = new QTimer(this);
    // The period is read once here, so a change through TickMilliseconds() affects dialogs built
    // afterwards, not one already open.
    m_timer->setInterval(TickMilliseconds());
    connect(m_timer, &QTimer::timeout, this, &CContestRecorderAutoRecordStartingDlg::OnTick);
    m_timer->start();
}

int& CContestRecorderAutoRecordStartingDlg::TickMilliseconds()
{
    // One static value shared by all instances; returning a reference is what lets a caller assign
    // to it.
    static int period = 100;
    return period;
}

void CContestRecorderAutoRecordStartingDlg::OnTick()
{
    // The post-increment compares the old count: ticks 1 to 100 see 0 to 99 and move the bar, and
    // tick 101 sees 100 and accepts. At 100 ms that is about 10.1 s, so the full bar is visible
    // before the dialog closes.
    if (m_ticks++ > 99) {
        m_timer->stop();
        accept();
        return;
    }
    // The bar reaches 100 on tick 99; the clamp holds it there for tick 100.
    m_progress->setValue(std::min(100, m_progress->value() + 1));
}

// The shift by 20 divides by 1048576. For 16000 bytes/s the hour is 57600000 bytes, which gives
// 54.
uint32_t MP3CFG_megabytesPerHour(uint32_t byteRate) { return uint32_t(byteRate * 3600u) >> 20; }
// For 16000 bytes/s this gives 1318. The product must stay below 2^32, which holds up to 49710
// bytes/s; a higher rate wraps round and gives too small a figure. 40000 bytes/s (320 kbit/s)
// still fits, but would not in a signed int.
uint32_t MP3CFG_megabytesPerDay(uint32_t byteRate) { return uint32_t(byteRate * 86400u) >> 20; }

std::vector<uint32_t> MP3CFG_sampleRates(const LIBMP3_CODEC_LIST& list, const std::string& codec, int channels)
{
    // A codec can list one sample rate several times with different byte rates, hence the search
    // before adding. The ascending sort matters beyond looks: mp3FillCombo falls back to the first
    // value, so the lowest rate is the default.
    std::vector<uint32_t> rates;
    mp3ForEachFormat(list, codec, [&](const tagLIBMP3_DRIVER_FORMAT_DETAILS& f) {
        if (f.channels == channels && std::find(rates.begin(), rates.end(), f.samplesPerSecond) == rates.end())
            rates.push_back(f.samplesPerSecond);
    });
    std::sort(rates.begin(), rates.end());
    return rates;
}

std::vector<uint32_t> MP3CFG_byteRates(const LIBMP3_CODEC_LIST& list, const std::string& codec, int channels,
                                       uint32_t sampleRate)
{
    // Both the channel count and the sample rate must match, so the result is empty when the
    // sample rate is not one offered for that channel count.
    std::vector<uint32_t> rates;
    mp3ForEachFormat(list, codec, [&](const tagLIBMP3_DRIVER_FORMAT_DETAILS& f) {
        if (f.channels == channels && f.samplesPerSecond == sampleRate &&
            std::find(rates.begin(), rates.end(), f.bytesPerSecond) == rates.end())
            rates.push_back(f.bytesPerSecond);
    });
    std::sort(rates.begin(), rates.end());
    return rates;
}

CConfigureMp3Dlg::CConfigureMp3Dlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetCaption("MP3 Preferences Configuration");
    SetHelpTopic("Menu:Options#MP3_Configuration");
    m_recorder = mp3Setting(KEY_MP3_InDeviceName, "");
    m_player = mp3Setting(KEY_MP3_OutDeviceName, "");
    m_codec = mp3Setting(KEY_MP3_AcmDriverID, "0");
    // Any stored value other than "1" means stereo, including the default.
    const bool mono = mp3Setting(KEY_MP3_Channels, "0") == "1";
    // Text that is not a number becomes 0, which mp3FillCombo treats as nothing stored.
    m_sampleRate = uint32_t(std::strtoul(mp3Setting(KEY_MP3_SamplesPerSec, "0").c_str(), nullptr, 10));
    m_byteRate = uint32_t(std::strtoul(mp3Setting(KEY_MP3_AvgBytePerSec, "0").c_str(), nullptr, 10));
    int rotate = 1;
    QxSettings().GetSettingBool(SECTION_MP3, KEY_MP3_IsRotate, 1, rotate);
    const std::string rotateSize = mp3Setting(KEY_MP3_RotateSize, "690");
    // The list is filled once for the dialog's lifetime and released in the destructor; every
    // later refill of the rate combos walks it again.
    LIBMP3_enumMp3Codecs(m_codecs, LIBMP3_WAVE_FORMAT_PCM, LIBMP3_WAVE_FORMAT_MPEGLAYER3);

    auto* layout = new QVBoxLayout(this);
    auto* playerGroup = new QGroupBox(QStringLiteral("Player"), this);
    auto* playerLayout = new QVBoxLayout(playerGroup);
    m_playerCombo = new QComboBox(playerGroup);
    m_playerCombo->setObjectName(QString::number(IDC_PLAYER));
    playerLayout->addWidget(m_playerCombo);
    layout->addWidget(playerGroup);

    auto* recorderGroup = new QGroupBox(QStringLiteral("Recorder"), this);
    auto* grid = new QGridLayout(recorderGroup);
    m_recorderCombo = new QComboBox(recorderGroup);
    m_recorderCombo->setObjectName(QString::number(IDC_RECORDER));
    grid->addWidget(m_recorderCombo, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Available MPEG Codecs"), recorderGroup), 1, 0);
    m_codecCombo = new QComboBox(recorderGroup);
    m_codecCombo->setObjectName(QString::number(IDC_CODEC));
    grid->addWidget(m_codecCombo, 1, 1, 1, 2);
    m_mono = new QRadioButton(QStringLiteral("Mono"), recorderGroup);
    m_mono->setObjectName(QString::number(IDC_MONO));
    m_stereo = new QRadioButton(QStringLiteral("Stereo"), recorderGroup);
    m_stereo->setObjectName(QString::number(IDC_STEREO));
    (mono ? m_mono : m_stereo)->setChecked(true);
    grid->addWidget(m_mono, 2, 0);
    grid->addWidget(m_stereo, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sample Rate"), recorderGroup), 3, 0);
    m_sampleCombo = new QComboBox(recorderGroup);
    m_sampleCombo->setObjectName(QString::number(IDC_SAMPLE_RATE));
    grid->addWidget(m_sampleCombo, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Bit Rate"), recorderGroup), 4, 0);
    m_bitCombo = new QComboBox(recorderGroup);
    m_bitCombo->setObjectName(QString::number(IDC_BIT_RATE));
    grid->addWidget(m_bitCombo, 4, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Approximative Byte Rate:"), recorderGroup), 5, 0);
    m_perHour = new QLabel(recorderGroup);
    m_perHour->setObjectName(QString::number(IDC_PER_HOUR));
    m_perDay = new QLabel(recorderGroup);
    m_perDay->setObjectName(QString::number(IDC_PER_DAY));
    grid->addWidget(m_perHour, 5, 1);
    grid->addWidget(m_perDay, 5, 2);
    m_rotate = new QCheckBox(QStringLiteral("Rotate the file when its size is greater than"), recorderGroup);
    m_rotate->setObjectName(QString::number(IDC_ROTATE));
    m_rotate->setChecked(rotate != 0);
    grid->addWidget(m_rotate, 6, 0);
    // The stored size is shown as it is, even if out of range; accept() is where it is checked.
    m_size = new QLineEdit(QString::fromStdString(rotateSize), recorderGroup);
    m_size->setObjectName(QString::number(IDC_ROTATE_SIZE));
    grid->addWidget(m_size, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("MB"), recorderGroup), 6, 2);
    // Offered only where the codec repair script lies beside the program: without it the
    // question had a button that never worked.
    if (CMp3CodecFixDlg::RepairScriptExists()) {
        grid->addWidget(new QLabel(QStringLiteral("No codec displayed?"), recorderGroup), 7, 0);
        auto* help = new QPushButton(QStringLiteral("Help"), recorderGroup);
        help->setObjectName(QString::number(IDC_HELP_CODEC));
        connect(help, &QPushButton::clicked, this, [this] {
            CMp3CodecFixDlg dialog(this);
            dialog.DoModal();
        });
        grid->addWidget(help, 7, 1);
    }
    layout->addWidget(recorderGroup);
    auto* buttons = recorderOkCancel(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);

    // Turns false when there is no player, no recorder or no codec, any of which leaves OK
    // disabled.
    bool complete = true;
    auto fillDevices = [&](QComboBox* combo, const std::vector<std::string>& names, std::string& current) {
        for (const std::string& name : names)
            combo->addItem(mp3Text(name));
        // A stored device that is no longer present gives -1, and the first device is taken. The
        // variable then follows what the combo shows, so accept() writes a listed name. With no
        // devices at all the stored name is left alone.
        const int found = combo->findText(mp3Text(current));
        combo->setCurrentIndex(found >= 0 ? found : 0);
        if (names.empty())
            complete = false;
        else
            current = combo->currentText().toLocal8Bit().toStdString();
    };
    fillDevices(m_playerCombo, platform::audio::outputDeviceNames(), m_player);
    fillDevices(m_recorderCombo, platform::audio::inputDeviceNames(), m_recorder);

    int selected = -1;
    for (const tagLIBMP3_DRIVER_FORMAT_DETAILS& e : m_codecs)
        if (e.driver != 0) {
            // The codec is matched by driver name, not by the driver value kept as item data. An
            // empty setting adopts the first driver met.
            if (m_codec.empty())
                m_codec = e.driverName;
            m_codecCombo->addItem(mp3Text(e.driverName), QVariant::fromValue(e.driver));
            if (m_codec == e.driverName)
                selected = m_codecCombo->count() - 1;
        }
    // The stored name matched no driver, as with the default "0" when no driver bears that name.
    // m_codec must follow the selection, because the rate lists are looked up by it.
    if (selected < 0 && m_codecCombo->count() > 0) {
        selected = 0;
        m_codec = m_codecCombo->itemText(0).toLocal8Bit().toStdString();
    }
    if (m_codecCombo->count() == 0)
        complete = false;
    m_codecCombo->setCurrentIndex(selected);
    // Must come after m_codec is settled; it fills the sample rates, the bit rates and the size
    // labels in turn.
    fillSampleRates();
    // toggled reports changes only, so the field's first state has to be set by hand.
    m_size->setEnabled(m_rotate->isChecked());
    if (!complete)
        m_ok->setEnabled(false);

    // The handlers are connected after the first fill, so filling the combos above does not
    // trigger them. A change of codec or channels restarts the whole chain from the sample rates;
    // a change of sample rate restarts it from the bit rates.
    connect(m_codecCombo, &QComboBox::currentIndexChanged, this, [this](int) {
        m_codec = m_codecCombo->currentText().toLocal8Bit().toStdString();
        fillSampleRates();
    });
    connect(m_mono, &QRadioButton::clicked, this, [this] { fillSampleRates(); });
    connect(m_stereo, &QRadioButton::clicked, this, [this] { fillSampleRates(); });
    connect(m_sampleCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            m_sampleRate = m_sampleCombo->itemData(i).toUInt();
        fillBitRates();
    });
    connect(m_bitCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            m_byteRate = m_bitCombo->itemData(i).toUInt();
        showByteRates();
    });
    connect(m_recorderCombo, &QComboBox::currentIndexChanged, this,
            [this](int) { m_recorder = m_recorderCombo->currentText().toLocal8Bit().toStdString(); });
    connect(m_playerCombo, &QComboBox::currentIndexChanged, this,
            [this](int) { m_player = m_playerCombo->currentText().toLocal8Bit().toStdString(); });
    connect(m_rotate, &QCheckBox::toggled, m_size, &QWidget::setEnabled);
}

CConfigureMp3Dlg::~CConfigureMp3Dlg() { LIBMP3_freeCodecList(m_codecs); }

int CConfigureMp3Dlg::channels() const { return m_mono->isChecked() ? 1 : 2; }

void CConfigureMp3Dlg::fillSampleRates()
{
    // m_sampleRate is passed by reference and may be replaced by the first rate offered, so this
    // must run before fillBitRates(), which filters by it. The explicit call is needed because the
    // fill blocks the combo's signal.
    mp3FillCombo(m_sampleCombo, MP3CFG_sampleRates(m_codecs, m_codec, channels()), m_sampleRate, "%d Hz",
              [](uint32_t v) { return v; });
    fillBitRates();
}

void CConfigureMp3Dlg::fillBitRates()
{
    // The text is in kbit/s, but the item data keeps the exact bytes per second: 16000 is shown as
    // 16000 * 8 / 1000 = 128. Two rates that round to the same text therefore remain distinct
    // choices.
    mp3FillCombo(m_bitCombo, MP3CFG_byteRates(m_codecs, m_codec, channels(), m_sampleRate), m_byteRate, "%d kBit/s",
              [](uint32_t v) { return v * 8 / 1000; });
    showByteRates();
}

void CConfigureMp3Dlg::showByteRates()
{
    char line[64];
    // The string from APP_string is used as the format, so a replacement text must keep exactly
    // one %d. Output longer than 63 characters is cut.
    std::snprintf(line, sizeof line, APP_string(58732, "%d MB/hour").c_str(), int(MP3CFG_megabytesPerHour(m_byteRate)));
    m_perHour->setText(QString::fromLatin1(line));
    std::snprintf(line, sizeof line, APP_string(58733, "%d MB/day").c_str(), int(MP3CFG_megabytesPerDay(m_byteRate)));
    m_perDay->setText(QString::fromLatin1(line));
}

void CConfigureMp3Dlg::accept()
{
    bool ok = false;
    // Checked before anything is written, so a bad size leaves all the settings untouched and the
    // dialog open. Surrounding blanks are allowed; empty text, "12a", 0 and 5001 are refused. The
    // check applies even when rotation is off and the field is disabled.
    const int size = m_size->text().trimmed().toInt(&ok);
    if (!ok || size < 1 || size > 5000) {
        platform::messageBox("Please enter an integer between 1 and 5000.", "Quoxtera",
                             platform::MB_OK | platform::MB_ICONWARNING);
        m_size->setFocus();
        return;
    }
    const CQxSettings& s = QxSettings();
    s.WriteSettingString(SECTION_MP3, KEY_MP3_InDeviceName, m_recorder.c_str());
    s.WriteSettingString(SECTION_MP3, KEY_MP3_OutDeviceName, m_player.c_str());
    s.WriteSettingString(SECTION_MP3, KEY_MP3_AcmDriverID, m_codec.c_str());
    s.WriteSettingString(SECTION_MP3, KEY_MP3_Channels, m_mono->isChecked() ? "1" : "2");
    s.WriteSettingString(SECTION_MP3, KEY_MP3_SamplesPerSec, std::to_string(m_sampleRate).c_str());
    s.WriteSettingString(SECTION_MP3, KEY_MP3_AvgBytePerSec, std::to_string(m_byteRate).c_str());
    s.WriteSettingString(SECTION_MP3, KEY_MP3_IsRotate, m_rotate->isChecked() ? "1" : "0");
    // The parsed number is written rather than the typed text, so " 0690 " is stored as 690.
    s.WriteSettingString(SECTION_MP3, KEY_MP3_RotateSize, std::to_string(size).c_str());
    CExtendedDialog::accept();
}
