// CAntennaGrid: the table of the ten antennas carried by one rotator, in the controller
// configuration dialogs. It loads the rotator's Antenna1..Antenna10 from qxRotators.ini,
// opens the offset and bearing-range dialogs from their cells, checks the rows (every
// faulty row and every duplicate name in one message) and writes all ten rows back.
#pragma once
#include "rotators/antenna_table.h"
#include "rotators/ui/grid_ex.h"

namespace qxrot {

class CAntennaGrid : public CQxGridEx {
    Q_OBJECT
public:
    explicit CAntennaGrid(QWidget* parent = nullptr);

    void Load(int controller, int rotator);
    void Save();
    // -1 when the row (0..9) is valid, else the column of its first fault.
    int GetRow(int row, ROT_ANTENNA& antenna) const;
    int CountAntennas() const;
    // Shows every fault in one message; true when there is none.
    bool Validate();

    int Controller() const { return m_controller; }
    int RotatorNumber() const { return m_rotator; }

protected:
    bool OnCellPressed(int column, int row) override;

private:
    ROT_ANTENNA_CELLS Cells(int row) const;
    int m_controller = -1;
    int m_rotator = -1;
};

} // namespace qxrot
