// The controller configuration dialogs: CConfigStdDlg for the serial controllers (one
// rotator on a COM port) and CConfigRciSeDlg for the EA4TX RCI SE (an azimuth and an
// elevation rotator). Each shows one controller's entries of qxRotators.ini, checks the
// names against the other active controllers and writes the file only on a successful OK.
#pragma once
#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;

namespace qxrot {

class CAntennaGrid;

// The controls of one rotator: name, group, readout, limits, global offset and antennas.
class CRotatorFields : public QObject {
    Q_OBJECT
public:
    CRotatorFields(QWidget* dialog, int controller, int rotator);
    // Adds the controls to grid from row on; returns the next free row.
    int Lay(QGridLayout* grid, int row);
    void Load();
    // The checks of an active rotator, in order; false after the warning.
    bool CheckName(const char* caption) const;
    bool CheckAntennas(const char* antennaCaption) const;
    bool CheckLimits(const char* caption);
    // Writes the rotator's keys but its antennas.
    void Write() const;
    void Enable(bool active);

    QLineEdit* name;
    QComboBox* group;
    QCheckBox* show;
    QCheckBox* limits;
    QLineEdit* limitsText;
    QLineEdit* offsetText;
    CAntennaGrid* antennas;
    int globalOffset;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLimitsClicked();
    void OnOffsetClicked();
    QWidget* m_dialog;
    int m_controller;
    int m_rotator;
    int m_limitStart = -1;
    int m_limitStop = -1;
};

class CConfigStdDlg : public QDialog {
    Q_OBJECT
public:
    CConfigStdDlg(int controller, int model, QWidget* parent);
    void accept() override;
    CRotatorFields* Fields() const { return m_fields; }
    QComboBox* Ports() const { return m_ports; }

private:
    int m_controller;
    int m_model;
    CRotatorFields* m_fields;
    QComboBox* m_ports;
};

class CConfigRciSeDlg : public QDialog {
    Q_OBJECT
public:
    CConfigRciSeDlg(int controller, QWidget* parent);
    void accept() override;
    QLineEdit* ControllerName() const { return m_name; }
    // r 1 azimuth, 2 elevation.
    CRotatorFields* Fields(int r) const { return r == 2 ? m_elevation : m_azimuth; }
    QCheckBox* Active(int r) const { return r == 2 ? m_elActive : m_azActive; }

private:
    void EnableControls();
    int m_controller;
    QLineEdit* m_name;
    QCheckBox* m_azActive;
    QCheckBox* m_elActive;
    CRotatorFields* m_azimuth;
    CRotatorFields* m_elevation;
};

// "Model of Controller: " and the model's name.
std::string ROT_configTitle(int model);

} // namespace qxrot
