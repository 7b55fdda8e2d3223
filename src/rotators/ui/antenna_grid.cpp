/*
 * Shows one rotator's antennas as rows of edit, combo, label and check cells and turns them back
 * into stored text. Load() parses each profile entry into cells and remembers the controller and
 * rotator, which Save() uses to find the section again, so Load() must come first. Cells() is the
 * one place that reads the widgets; GetRow(), Save() and Validate() all work from its plain copy
 * of a row. The dialogs opened by OnCellPressed() change only the label text, so nothing reaches
 * the profile before Save().
 */
#include "rotators/ui/antenna_grid.h"

#include "platform/message_box.h"
#include "rotators/rot_app.h"
#include "rotators/ui/angle_dlgs.h"
#include "rotators/ui/rot_ui_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

namespace qxrot {

namespace {

struct Column {
    const char* title;
    int width;
    const char* tooltip;
};
// The order has to match the ROT_COL_ constants: Load() inserts the columns in this order and
// pairs each constant with a fixed index here for its tooltip.
const Column kColumns[] = {
    {"Antenna Name", 120, "Choose any name for this Antenna."},
    {"Band", 100, "Operating band - For multiband Antennas, create several entries."},
    {"Offset", 50, "Offset to apply to the read angle if the antenna is disoriented."},
    {"Heading Range", 90, "Bearing Range which the rotator will catch automatic rotate orders for."},
    {"Bidirect", 50, "Check for bidirectionnal antennas, like dipoles."},
};
constexpr int kUnlistedBand = 5; // "20 m"

// A column is at least as wide as its header text, whatever the font ("Heading Range" is
// wider than its 90 pixels in most desktop fonts).
int fittingColumnWidth(const QWidget& header, const Column& c)
{
    // Two font heights are added as a margin around the title. A title 100 pixels wide in a font
    // 16 high needs 100 + 32 = 132, which wins over a nominal 90.
    return std::max(c.width, header.fontMetrics().horizontalAdvance(QString::fromLatin1(c.title)) + 2 * header.fontMetrics().height());
}


} // namespace

CAntennaGrid::CAntennaGrid(QWidget* parent) : CQxGridEx(parent)
{
    int width = 0;
    for (const Column& c : kColumns)
        width += fittingColumnWidth(*horizontalHeader(), c);
    // Adds up the same widths that Load() gives the columns, plus scroll bar and frame, so the
    // columns fit without sideways scrolling. A change to the width rule must reach both places.
    setFixedWidth(width + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
}

// Meant to run once per grid: it adds columns and rows without removing those of an earlier call.
void CAntennaGrid::Load(int controller, int rotator)
{
    m_controller = controller;
    m_rotator = rotator;
    for (const Column& c : kColumns)
        InsertColumn(QString::fromLatin1(c.title), fittingColumnWidth(*horizontalHeader(), c));
    const std::vector<int> bands = ROT_antennaBands();
    const std::string section = ROT_controllerRotatorSection(controller, rotator);
    for (int row = 0; row < ROT_ANTENNA_ROWS; ++row) {
        AddRows(1);
        std::string value;
        // Profile keys count from 1, rows from 0: row 0 is "Antenna1". A missing entry is parsed
        // as empty text.
        RotApp().GetProfileString(section.c_str(), ("Antenna" + std::to_string(row + 1)).c_str(), "", value);
        ROT_ANTENNA antenna;
        ROT_parseAntenna(value.c_str(), antenna);
        SetEditCell(ROT_COL_NAME, row, 0, rotText(antenna.name), QString::fromLatin1(kColumns[0].tooltip));
        SetComboCell(ROT_COL_BAND, row, QString::fromLatin1(kColumns[1].tooltip));
        QComboBox* band = ComboCell(ROT_COL_BAND, row);
        int selected = -1, twenty = -1;
        for (int b : bands) {
            // The band number travels as item data, since the position in the list says nothing
            // about it; Cells() reads the data back.
            band->addItem(QString::fromLatin1(ROT_bandName(b)), b);
            if (b == antenna.band)
                selected = band->count() - 1;
            if (b == kUnlistedBand)
                twenty = band->count() - 1;
        }
        // A stored band that is not in the list shows as kUnlistedBand, and a later Save() stores
        // that one. If that is not listed either, the index is -1 and nothing is selected.
        band->setCurrentIndex(selected >= 0 ? selected : twenty);
        SetStaticCell(ROT_COL_OFFSET, row, CELL_AS_GIVEN, rotText(ROT_offsetText(antenna.offset)),
                      QString::fromLatin1(kColumns[2].tooltip));
        SetStaticCell(ROT_COL_RANGE, row, CELL_AS_GIVEN, rotText(ROT_rangeText(antenna.rangeStart, antenna.rangeStop)),
                      QString::fromLatin1(kColumns[3].tooltip));
        SetCheckCell(ROT_COL_BIDIRECT, row, antenna.bidirectional != 0, QString::fromLatin1(kColumns[4].tooltip));
    }
    RepositionCells();
}

// The has... flags tell a cell without a widget from one that is merely empty or unticked. A combo
// box with no selection gives band -1.
ROT_ANTENNA_CELLS CAntennaGrid::Cells(int row) const
{
    ROT_ANTENNA_CELLS cells;
    QLineEdit* name = EditCell(ROT_COL_NAME, row);
    cells.hasName = name != nullptr;
    if (name)
        cells.name = name->text().toStdString();
    QComboBox* band = ComboCell(ROT_COL_BAND, row);
    cells.hasBand = band != nullptr;
    if (band)
        cells.band = band->currentIndex() < 0 ? -1 : band->currentData().toInt();
    if (QLabel* offset = StaticCell(ROT_COL_OFFSET, row))
        cells.offset = offset->text().toStdString();
    if (QLabel* range = StaticCell(ROT_COL_RANGE, row))
        cells.range = range->text().toStdString();
    QCheckBox* check = CheckCell(ROT_COL_BIDIRECT, row);
    cells.hasCheck = check != nullptr;
    if (check)
        cells.checked = check->isChecked();
    return cells;
}

int CAntennaGrid::GetRow(int row, ROT_ANTENNA& antenna) const
{
    return ROT_readAntennaRow(Cells(row), antenna);
}

// Only the name decides: a row with a band or an offset but no name does not count.
int CAntennaGrid::CountAntennas() const
{
    int count = 0;
    for (int row = 0; row < ROT_ANTENNA_ROWS; ++row)
        if (QLineEdit* name = EditCell(ROT_COL_NAME, row); name && !name->text().isEmpty())
            ++count;
    return count;
}

void CAntennaGrid::Save()
{
    const std::string section = ROT_controllerRotatorSection(m_controller, m_rotator);
    // Writes each row, empty ones included, so that a row the user cleared replaces its former
    // entry.
    for (int row = 0; row < ROT_ANTENNA_ROWS; ++row) {
        ROT_ANTENNA antenna;
        GetRow(row, antenna); // a fault does not stop the saving: what was read is kept
        RotApp().WriteProfileString(section.c_str(), ("Antenna" + std::to_string(row + 1)).c_str(),
                                    ROT_formatAntenna(antenna).c_str());
    }
}

bool CAntennaGrid::Validate()
{
    // All rows are gathered before the check, because a duplicate name shows only when rows are
    // compared.
    std::vector<ROT_ANTENNA_CELLS> rows;
    for (int row = 0; row < ROT_ANTENNA_ROWS; ++row)
        rows.push_back(Cells(row));
    const std::string faults = ROT_antennaTableFaults(rows);
    if (faults.empty())
        return true;
    platform::messageBox(faults, "qxRotators", platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

// Returns true for the two columns that have a dialog, even when that was cancelled, and false for
// the others.
bool CAntennaGrid::OnCellPressed(int column, int row)
{
    if (column == ROT_COL_OFFSET) {
        QLabel* cell = StaticCell(column, row);
        COffsetDlg dialog(this);
        // An empty cell converts to 0, and enabledSet stays false, so the dialog opens with its
        // box clear.
        dialog.offset = cell->text().toInt();
        if (dialog.exec() == QDialog::Accepted) {
            cell->setText(dialog.offset == 0 ? QString() : QString::number(dialog.offset));
            viewport()->update();
        }
        return true;
    }
    if (column == ROT_COL_RANGE) {
        QLabel* cell = StaticCell(column, row);
        CBearingRangeDlg dialog(this);
        int start = 0, stop = 0;
        // "30-90" gives two numbers; an empty cell gives none and opens as the full circle, which
        // the dialog shows as no range. Both ends are reset, since a partial match may already
        // have set the first.
        if (std::sscanf(cell->text().toStdString().c_str(), "%d-%d", &start, &stop) != 2) {
            start = 0;
            stop = 360;
        }
        dialog.start = start;
        dialog.stop = stop;
        if (dialog.exec() == QDialog::Accepted) {
            // A range with equal ends, such as 45 to 45, is dropped like the full circle, and the
            // cell becomes empty.
            const bool none = dialog.start == dialog.stop || (dialog.start == 0 && dialog.stop == 360);
            cell->setText(none ? QString() : rotText(ROT_rangeText(dialog.start, dialog.stop)));
            viewport()->update();
        }
        return true;
    }
    return false;
}

} // namespace qxrot
