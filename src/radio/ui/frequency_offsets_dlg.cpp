/*
 * Shows the stored frequency offset of two radios for each band in a grid and writes the grid back
 * on OK. The constructor sorts the bands into m_bands and fills the cells, and accept uses that
 * same order to find the settings key of a cell, so m_bands must not change in between. Offsets
 * are stored as whole 100 Hz units and shown in kHz. The run function reloads the offsets once the
 * dialog has closed.
 */
#include "radio/ui/frequency_offsets_dlg.h"

#include "foundation/settings_store.h"
#include "foundation/ui/flex_grid.h"
#include "radio/frequency_offsets.h"
#include "rules/rules_tables.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>

namespace {
// Both row loops index m_bands up to this count, so the array needs at least as many elements.
constexpr int kOffsetDialogBands = 28;

uint32_t storedOffset(int radio, int band)
{
    char key[16];
    std::string text;
    // An offset that was never stored reads as "0".
    QxSettings().GetSettingStringByName("FrequencyOffset", FREQOFFSET_keyName(radio, band, key, sizeof key), "0", text);
    return uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}

// kHz as typed, to 100 Hz units: truncated; an empty or unreadable cell is 0, a negative
// one wraps like the stored offsets do.
uint32_t offsetOfText(const QString& text)
{
    const double khz = std::strtod(text.trimmed().toLatin1().constData(), nullptr);
    // 1.25 kHz gives 12.5 and is stored as 12; -1 gives 4294967286. The step through int64_t is
    // needed because converting a negative double directly to an unsigned type is undefined.
    return uint32_t(int64_t(khz * 10.0));
}
} // namespace

CFrequencyOffsetsDlg::CFrequencyOffsetsDlg(QWidget* parent) : CExtendedDialog(IDD, parent)
{
    SetHelpTopic("Menu:Options#Frequency_Offsets...");
    SetCaption("Frequency Offsets (in kHz)");
    setObjectName(QStringLiteral("FrequencyOffsetsDlg"));
    // Starts as the band numbers in order and is then sorted by default frequency; bands with
    // equal frequencies stay in number order.
    std::iota(std::begin(m_bands), std::end(m_bands), 0);
    std::stable_sort(std::begin(m_bands), std::end(m_bands),
                     [](int a, int b) { return RULES_getDefaultFrequency(a, 0) < RULES_getDefaultFrequency(b, 0); });

    m_grid = new CQXFlexGrid(this);
    m_grid->SetRows(kOffsetDialogBands + 1);
    m_grid->SetCols(3);
    m_grid->SetTextMatrix(0, 1, QStringLiteral(" RADIO 1"));
    m_grid->SetTextMatrix(0, 2, QStringLiteral(" RADIO 2"));
    // Grid row 0 holds the headings and column 0 the band names, hence the +1 on row and radio. A
    // stored 125 is shown as 12.5.
    for (int row = 0; row < kOffsetDialogBands; ++row) {
        const int band = m_bands[row];
        char text[32];
        const char* name = RULES_getBandName(band);
        std::snprintf(text, sizeof text, "%5s  ", name ? name : "");
        m_grid->SetTextMatrix(row + 1, 0, QString::fromLatin1(text));
        for (int radio = 0; radio < 2; ++radio) {
            std::snprintf(text, sizeof text, "%1.1f", double(storedOffset(radio, band)) / 10.0);
            m_grid->SetTextMatrix(row + 1, radio + 1, QString::fromLatin1(text));
            m_grid->SetCellMark(radio + 1, row + 1, true);
        }
    }
    m_enable = new QCheckBox(QStringLiteral("Enable Frequency Offsets"), this);
    m_enable->setChecked(FREQOFFSET_isEnabled() != 0);
    // Set by hand for the first display: toggled fires on changes, and it is connected after the
    // box got its state.
    m_grid->setEnabled(m_enable->isChecked());
    connect(m_enable, &QCheckBox::toggled, m_grid, &QWidget::setEnabled);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(m_enable);
    layout->addWidget(buttons);
}

void CFrequencyOffsetsDlg::accept()
{
    // The cells are written even when the offsets are switched off, so the values are still there
    // when they are enabled again.
    for (int row = 0; row < kOffsetDialogBands; ++row) {
        for (int radio = 0; radio < 2; ++radio) {
            char key[16], value[24];
            std::snprintf(value, sizeof value, "%lu",
                          static_cast<unsigned long>(offsetOfText(m_grid->GetTextMatrix(row + 1, radio + 1))));
            QxSettings().WriteSettingStringByName("FrequencyOffset",
                                                  FREQOFFSET_keyName(radio, m_bands[row], key, sizeof key), value);
        }
    }
    QxSettings().WriteSettingStringByName("FrequencyOffset", "IsEnabled", m_enable->isChecked() ? "1" : "0");
    QDialog::accept();
}

void RADIOUI_runFrequencyOffsetsDialog(QWidget* parent)
{
    CFrequencyOffsetsDlg dialog(parent);
    dialog.exec();
    // Runs after Cancel as well as OK, because the result of exec is not looked at. On OK, accept
    // has written the settings by this point.
    FREQOFFSET_load();
}
