// "Frequency Offsets (in kHz)": the offset of every band for both radios, edited as kHz
// with one decimal, and the switch that turns all offsets on or off. The settings change
// only on OK; the table in use is reloaded however the dialog closes.
#pragma once
#include "foundation/ui/extended_dialog.h"

class QCheckBox;
class CQXFlexGrid;

class CFrequencyOffsetsDlg : public CExtendedDialog {
public:
    enum { IDD = 417 };
    explicit CFrequencyOffsetsDlg(QWidget* parent = nullptr);

    // Row 0 holds the titles and column 0 the band names; row r + 1 is band BandOfRow(r).
    CQXFlexGrid* Grid() const { return m_grid; }
    QCheckBox* EnableBox() const { return m_enable; }
    // The band shown in a row: bands in the order of their default CW frequency.
    int BandOfRow(int row) const { return m_bands[row]; }

    void accept() override;

private:
    CQXFlexGrid* m_grid = nullptr;
    QCheckBox* m_enable = nullptr;
    int m_bands[28] = {};
};

// Runs the dialog modally and reloads the offsets afterwards.
void RADIOUI_runFrequencyOffsetsDialog(QWidget* parent);
