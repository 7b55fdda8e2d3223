/*
 * Edits one frequency as kHz text in a modal dialog. RADIOUI_runPassFrequencyCommand fills it from
 * the entry line's band and mode and passes the text on to PASSFREQ_applyText when DoModal returns
 * 1. What was typed reaches m_text only in accept, so the caller reads GetText after the dialog
 * has closed.
 */
#include "radio/ui/pass_freq_dlg.h"

#include "foundation/ui/edit_controls.h"
#include "radio/band_plan.h"
#include "radio/pass_freq.h"
#include "radio/radio_manager.h"
#include "station/entry_state.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>


namespace {
constexpr int kPassFreqEditLength = 11;
constexpr int kPassFreqRefreshMs = 1000;

QString passFreqKhz(uint32_t units) { return QString::fromLatin1(BANDPLAN_khzText(units).c_str()); }
} // namespace

CPassFreqDlg::CPassFreqDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    setObjectName(QStringLiteral("PassFreqDlg"));
    SetCaption("Pass frequency");
    SetHelpTopic("Menu:Commands#QSY_frequency");
    m_edit = new CFrequencyEdit(this);
    m_edit->setMaxLength(kPassFreqEditLength);
    m_radioButton = new QPushButton(this);
    m_radioButton->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPassFreqDlg::accept);
    // The button's text goes into the edit first because accept reads the edit; without that step
    // the old text would be returned.
    connect(m_radioButton, &QPushButton::clicked, this, [this] {
        m_edit->setText(m_radioButton->text());
        accept();
    });
    // Timer 99 of the dialog: the radio's frequency on the button while the dialog is open.
    m_timer = new QTimer(this);
    m_timer->setInterval(kPassFreqRefreshMs);
    connect(m_timer, &QTimer::timeout, this, [this] { ShowRadioFrequency(); });
    connect(this, &QDialog::finished, m_timer, &QTimer::stop);
    m_timer->start();
    // The timer's first timeout comes a second after the start, so this call keeps the button from
    // staying blank until then.
    ShowRadioFrequency();

    auto* row = new QHBoxLayout;
    row->addWidget(m_edit);
    row->addWidget(m_radioButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CPassFreqDlg::SetText(const std::string& text)
{
    m_text = text;
    m_edit->setText(QString::fromLatin1(text.c_str()));
}

void CPassFreqDlg::ShowRadioFrequency()
{
    m_radioButton->setText(passFreqKhz(RADIO_getCurrentVfoFrequency(RADIO_getCurrentRadio())));
}

void CPassFreqDlg::accept()
{
    m_text = m_edit->text().toLatin1().toStdString();
    CExtendedDialog::accept();
}

void RADIOUI_runPassFrequencyCommand(QWidget* parent)
{
    const tagQSO_v4* entry = LOG_getEntryQso(-1);
    if (!entry)
        return;
    // The mode is copied before the modal loop, so the text is applied to the mode the dialog was
    // opened for even if the entry changes meanwhile.
    const int mode = entry->nModeID;
    CPassFreqDlg dialog(parent);
    dialog.SetText(BANDPLAN_khzText(PASSFREQ_getFrequency(entry->nBandID, mode)));
    if (dialog.DoModal() == 1)
        PASSFREQ_applyText(dialog.GetText().c_str(), mode);
}
