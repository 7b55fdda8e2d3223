/*
 * Builds the RTTY configuration dialog, fills it from the settings section RTTY and writes the
 * values back on OK. The constructor makes the widgets, connects them, loads the stored values and
 * then settles which boxes are enabled. Browse goes through a replaceable chooser and changes just
 * the text of a path box, so nothing is stored until accept() runs. Path text passes through the
 * CP1252 helpers in both directions, because the settings side is handled as CP1252 and the
 * widgets hold Unicode.
 */
#include "keying/rtty/ui/rtty_setup_dlg.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "platform/text_encoding.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fallback is used twice: as the default handed to the settings and as the initial value, so
// the result is defined even if the call leaves value untouched.
int readFlag(unsigned key, int fallback)
{
    int value = fallback;
    QxSettings().GetSettingInt(SECTION_RTTY, key, fallback, value);
    return value;
}

std::string readPath(unsigned key)
{
    std::string path;
    QxSettings().GetSettingString(SECTION_RTTY, key, "", path);
    return path;
}

// These two are a pair. Text shown in a box goes through fromLocal and text taken out of it
// through toLocal; skipping one would garble accented letters in a path.
QString fromLocal(const std::string& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }
std::string toLocal(const QString& text) { return platform::utf8ToCp1252(text.toStdString()); }

} // namespace

// The static lives inside the function, so it is constructed at the first call, and the reference
// lets a caller assign a new chooser. An empty std::function tests false, which is how OnBrowse
// knows to open the real file dialog.
CRttySetupDlg::Chooser& CRttySetupDlg::BrowseHook()
{
    static Chooser chooser;
    return chooser;
}

// A path holding both a dot and a slash is cut at its last slash: "/opt/modem/fldigi.bin" gives
// "/opt/modem". Without a dot it is taken for a folder and comes back whole, as does an empty path
// or a bare name without a slash.
std::string CRttySetupDlg::InitialFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (!path.empty() && path.find('.') != std::string::npos && slash != std::string::npos)
        return path.substr(0, slash);
    return path;
}

CRttySetupDlg::CRttySetupDlg(QWidget* parent) : CExtendedDialog(381, parent)
{
    SetCaption("RTTY configuration");
    SetHelpTopic("RTTY#Quoxtera_RTTY_configuration");
    auto* layout = new QVBoxLayout(this);

    auto* modem = new QGroupBox(QStringLiteral("fldigi"), this);
    auto* grid = new QGridLayout(modem);
    m_run = new QCheckBox(QStringLiteral("Run fldigi"), modem);
    grid->addWidget(m_run, 0, 0, 1, 3);
    m_path1 = new QLineEdit(modem);
    m_path2 = new QLineEdit(modem);
    m_browse1 = new QPushButton(QStringLiteral("Browse..."), modem);
    m_browse2 = new QPushButton(QStringLiteral("Browse..."), modem);
    grid->addWidget(new QLabel(QStringLiteral("Path of fldigi for Radio 1:"), modem), 1, 0);
    grid->addWidget(m_path1, 1, 1);
    grid->addWidget(m_browse1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Path of fldigi for Radio 2:"), modem), 2, 0);
    grid->addWidget(m_path2, 2, 1);
    grid->addWidget(m_browse2, 2, 2);
    // Two window options of the former modem program: their keys are kept for a shared
    // settings file, but fldigi has no counterpart, so they cannot be changed here.
    m_small = new QCheckBox(QStringLiteral("Only show FFT spectrum, waterfall and XY scope (MMTTY only, no fldigi option)"),
                            modem);
    m_onTop = new QCheckBox(QStringLiteral("Modem window stays on top (MMTTY only, no fldigi option)"), modem);
    m_small->setEnabled(false);
    m_onTop->setEnabled(false);
    grid->addWidget(m_small, 3, 0, 1, 3);
    grid->addWidget(m_onTop, 4, 0, 1, 3);
    layout->addWidget(modem);

    auto* handy = new QGroupBox(QStringLiteral("Handy features"), this);
    auto* column = new QVBoxLayout(handy);
    m_singleClick = new QCheckBox(QStringLiteral("Activate single mouse click grabbing"), handy);
    m_insert = new QCheckBox(QStringLiteral("INSERT key grabs highlighted callsigns from the RTTY window"), handy);
    m_favour = new QCheckBox(QStringLiteral("Favor multipliers"), handy);
    m_activate = new QCheckBox(QStringLiteral("Radio is automatically activated by a mouse click in the window"), handy);
    column->addWidget(m_singleClick);
    column->addWidget(m_insert);
    column->addWidget(m_favour);
    column->addWidget(m_activate);
    layout->addWidget(handy);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // The connection names QDialog::accept, but that slot is virtual, so OK reaches the accept()
    // below and the settings are written.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_run, &QCheckBox::toggled, this, [this] { enableControls(); });
    connect(m_insert, &QCheckBox::toggled, this, [this] { enableControls(); });
    connect(m_browse1, &QPushButton::clicked, this, [this] { OnBrowse(0); });
    connect(m_browse2, &QPushButton::clicked, this, [this] { OnBrowse(1); });

    // The boxes are loaded after the connections are made, so a change of the Run or INSERT box
    // here already runs enableControls().
    m_path1->setText(fromLocal(readPath(KEY_RTTY_MMTTYPathRadio1)));
    m_path2->setText(fromLocal(readPath(KEY_RTTY_MMTTYPathRadio2)));
    m_singleClick->setChecked(readFlag(KEY_RTTY_SingleClickGrabing, 1));
    m_insert->setChecked(readFlag(KEY_RTTY_InsertGrabing, 1));
    m_run->setChecked(readFlag(KEY_RTTY_RunMMTTY, 0));
    // As the windows run: a missing key is off (switching it on at the first OK would
    // change what the windows do without the operator asking).
    m_activate->setChecked(readFlag(KEY_RTTY_ActivateRadioOnClick, 0));
    m_small->setChecked(readFlag(KEY_RTTY_MMTTYSmallWindow, 0));
    m_onTop->setChecked(readFlag(KEY_RTTY_MMTTYStayOnTop, 1));
    m_favour->setChecked(readFlag(KEY_RTTY_InsertFavorsMultipliers, 1));
    // toggled is emitted only when a state changes. A box that loads unchecked emits nothing, so
    // this call is needed to grey out what depends on it.
    enableControls();
}

// This affects the enabled state alone. Greyed boxes keep their contents, and accept() still
// stores them, so switching Run off does not lose the paths.
void CRttySetupDlg::enableControls()
{
    m_path1->setEnabled(m_run->isChecked());
    m_path2->setEnabled(m_run->isChecked());
    m_favour->setEnabled(m_insert->isChecked());
}

// An empty result means the choice was cancelled, and the box keeps its text. The chooser gets
// folder and file separately, while QFileDialog takes one path and preselects the file named in
// it.
void CRttySetupDlg::OnBrowse(int radio)
{
    QLineEdit* box = PathBox(radio);
    const std::string current = toLocal(box->text());
    const std::string folder = InitialFolder(current);
    std::string chosen;
    if (BrowseHook()) {
        chosen = BrowseHook()(folder, current);
    } else {
        chosen = toLocal(QFileDialog::getOpenFileName(this, QStringLiteral("fldigi"), fromLocal(current.empty() ? folder : current),
                                                      QStringLiteral("All files (*)")));
    }
    if (!chosen.empty())
        box->setText(fromLocal(chosen));
}

// Writes the nine keys without looking at which boxes are enabled; the two locked window options
// therefore go back with the values they were loaded with. The base accept() comes last, so the
// settings are already written when the dialog closes.
void CRttySetupDlg::accept()
{
    const CQxSettings& s = QxSettings();
    s.WriteSettingString(SECTION_RTTY, KEY_RTTY_MMTTYPathRadio1, toLocal(m_path1->text()).c_str());
    s.WriteSettingString(SECTION_RTTY, KEY_RTTY_MMTTYPathRadio2, toLocal(m_path2->text()).c_str());
    s.WriteSettingBool(SECTION_RTTY, KEY_RTTY_SingleClickGrabing, m_singleClick->isChecked());
    s.WriteSettingBool(SECTION_RTTY, KEY_RTTY_InsertGrabing, m_insert->isChecked());
    s.WriteSettingBool(SECTION_RTTY, KEY_RTTY_RunMMTTY, m_run->isChecked());
    s.WriteSettingBool(SECTION_RTTY, KEY_RTTY_ActivateRadioOnClick, m_activate->isChecked());
    s.WriteSettingBool(SECTION_RTTY, KEY_RTTY_MMTTYSmallWindow, m_small->isChecked());
    s.WriteSettingBool(SECTION_RTTY, KEY_RTTY_MMTTYStayOnTop, m_onTop->isChecked());
    s.WriteSettingBool(SECTION_RTTY, KEY_RTTY_InsertFavorsMultipliers, m_favour->isChecked());
    CExtendedDialog::accept();
}
