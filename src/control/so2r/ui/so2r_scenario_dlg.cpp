/*
 * Builds the scenario editor in three layers: a page of line edits with wizard buttons, a tab
 * widget holding eight such pages, and the dialog around it. Load reads the ini file into each
 * page's strings and UpdateData(false) shows them; Save goes the other way, with UpdateData(true)
 * and then the file. Strings and edits share one index, and what the user types reaches the
 * strings only through UpdateData(true). Load also records the mode whose sections Save writes, so
 * it has to run first. A wizard changes its page alone; the file changes when the dialog is
 * accepted.
 */
#include "control/so2r/ui/so2r_scenario_dlg.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "platform/ini_store.h"
#include "platform/message_box.h"
#include "station/so2r_settings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The longest wizard name, "Work Multiplier", has 15 characters and fits. A longer name from the
// file is cut to this length when the edit shows it, and Save then writes the cut name.
constexpr int kMaxNameLength = 16;
constexpr int kKeys = SO2R_SCENARIO_KEYS; // F1..F7, INSERT, PLUS
constexpr int kInsert = 7;
constexpr int kPlus = 8;
// Indexed by key number 0 to 8, like kKeyLabels. These spellings end up in the macro texts after a
// $, so key 7 gives $INSERT.
const char* const kKeyTokens[kKeys] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "INSERT", "PLUS"};
const char* const kKeyLabels[kKeys] = {"F1:", "F2:", "F3:", "F4:", "F5:", "F6:", "F7:", "INSERT:", "PLUS:"};

// A wizard's texts for one radio role: for F1, for F2..F7, for INSERT and for PLUS; "%s"
// stands for the key's token.
struct WizardTexts {
    const char* f1;
    const char* fn;
    const char* insert;
    const char* plus;
};
constexpr WizardTexts kHeavyPrimary = {"$RESET $R2R2 $%s $RESET $R1R1", "$RESET $R2R2 $%s $RESET $R1R1",
                                       "$RESET $R2R2 $%s $RESET $R1R2", "$RESET $R2R2 $%s $RESET $R1R1"};
// One row per wizard in the order of the WIZARD_ enum, which ApplyWizard uses as the index.
// kSecondary, kWizardNames, kWizardButtons and kWizardIds follow the same order, so a new wizard
// needs an entry in each of them.
const WizardTexts kPrimary[CAdvSo2rCwScenarioDlg::WIZARD_COUNT] = {
    {"$RESET $R2R2 $%s $R1R2", "$R2R2 $%s $R1R2", "$R2R2 $%s $R1R2", "$RESET $R2R2 $%s $R1R2"},
    kHeavyPrimary,
    kHeavyPrimary,
    {"$TR2 $RESET $R1R1 $%s $ALTERNATECQ", "$R2R2 $%s $R1R1", "$R2R2 $%s $R1R2", "$R2R2 $%s $CQ"},
    {"$RESET $R2R2 $%s $R1R2 $TR2 $MSG1", "$R2R2 $%s $R1R2", "$R2R2 $%s $R1R2", "$RESET $R2R2 $%s $R1R2 $TR2 $MSG1"},
};
constexpr WizardTexts kPlainSecondary = {"$RESET $R1R1 $%s $R1R2", "$R1R1 $%s $R1R2", "$R1R1 $%s $R1R2",
                                         "$RESET $R1R1 $%s $R1R2"};
constexpr WizardTexts kQuietSecondary = {"$R1R1 $%s $R1R2", "$R1R1 $%s $R1R2", "$R1R1 $%s $R1R2", "$R1R1 $%s $R1R2"};
const WizardTexts kSecondary[CAdvSo2rCwScenarioDlg::WIZARD_COUNT] = {
    kPlainSecondary, kPlainSecondary, kQuietSecondary, kQuietSecondary, kPlainSecondary,
};
// The multiplier scenario checks the other band after F2 and F4 on the secondary radio.
constexpr const char* kMultiplierSecondaryCheck = "$R1R1 $%s $R2R2 $TR2 $MSG1 $R1R2";
const char* const kWizardNames[CAdvSo2rCwScenarioDlg::WIZARD_COUNT] = {"Plain Pile up", "Heavy Pile up",
                                                                       "Work Multiplier", "Alternate CQ", "Check Band"};
const char* const kWizardButtons[CAdvSo2rCwScenarioDlg::WIZARD_COUNT] = {"Plain pile up", "Heavy pile up", "Multiplier",
                                                                         "Alternate CQ", "Check band"};

// The pattern must contain "%s": without it find returns npos and replace throws
// std::out_of_range. Only the first one is filled. For key 2, "$R2R2 $%s $R1R1" becomes "$R2R2 $F3
// $R1R1".
std::string fillToken(const char* pattern, int key)
{
    std::string text = pattern;
    const size_t at = text.find("%s");
    return text.replace(at, 2, kKeyTokens[key]);
}

// Keys 1 to 6 (F2 to F7) share the fn text; keys 0, 7 and 8 have their own.
const char* wizardPattern(const WizardTexts& t, int key)
{
    return key == 0 ? t.f1 : key == kInsert ? t.insert : key == kPlus ? t.plus : t.fn;
}

std::string scenarioPath() { return QxSettings().GetCfgPath() + SO2R_SCENARIO_FILE; }

} // namespace

// The position is the string index: nine primary keys, nine secondary keys, then the name with id
// 1333. Each id becomes the object name of its edit.
const int CAdvSo2rCwScenarioDlg::kEditIds[STRING_COUNT] = {1332, 1334, 1336, 1338, 1339, 1340, 1341, 1342, 1343, 1037,
                                                           1038, 1055, 1039, 1040, 1041, 1042, 1043, 1044, 1333};
const int CAdvSo2rCwScenarioDlg::kWizardIds[WIZARD_COUNT] = {1344, 1345, 1103, 1104, 1105};

CAdvSo2rCwScenarioDlg::CAdvSo2rCwScenarioDlg(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Scenario name:"), this));
    // Registers the edit in m_edits under its string index. UpdateData dereferences all 19
    // entries, so each index must pass through here once before the first call.
    const auto makeEdit = [this](int index) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(kEditIds[index]));
        m_edits[size_t(index)] = edit;
        return edit;
    };
    QLineEdit* name = makeEdit(STRING_NAME);
    name->setMaxLength(kMaxNameLength);
    nameRow->addWidget(name);
    nameRow->addStretch();
    layout->addLayout(nameRow);

    auto* radios = new QHBoxLayout;
    for (int role = 0; role < 2; ++role) {
        auto* group = new QGroupBox(QString::fromLatin1(role ? "Secondary radio" : "Primary radio"), this);
        auto* grid = new QGridLayout(group);
        for (int key = 0; key < kKeys; ++key) {
            // The string index is role * 9 + key: F3 of the secondary radio is 9 + 2 = 11. The
            // last key text is 17, just before STRING_NAME.
            QLineEdit* edit = makeEdit(role * kKeys + key);
            edit->setMaxLength(SO2R_SCENARIO_TEXT_MAX);
            // The texts are macro texts of upper-case words.
            connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
                // setText moves the cursor to the end, so its position is saved and put back to
                // let the user type in the middle of a text. setText does not emit textEdited, so
                // this handler does not call itself.
                const QString upper = text.toUpper();
                if (upper != text) {
                    const int cursor = edit->cursorPosition();
                    edit->setText(upper);
                    edit->setCursorPosition(cursor);
                }
            });
            grid->addWidget(new QLabel(QString::fromLatin1(kKeyLabels[key]), group), key, 0);
            grid->addWidget(edit, key, 1);
        }
        radios->addWidget(group);
    }
    layout->addLayout(radios);

    auto* wizard = new QGroupBox(QStringLiteral("Wizard"), this);
    auto* buttons = new QHBoxLayout(wizard);
    for (int w = 0; w < WIZARD_COUNT; ++w) {
        auto* b = new QPushButton(QString::fromLatin1(kWizardButtons[w]), wizard);
        b->setObjectName(QString::number(kWizardIds[w]));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, w] { ApplyWizard(w); });
        buttons->addWidget(b);
    }
    layout->addWidget(wizard);
}

void CAdvSo2rCwScenarioDlg::SetInsertPlusEnabled(bool on)
{
    // These are the string indices 7, 8, 16 and 17. Disabled edits keep their text, so UpdateData
    // and Save still carry it back to the file.
    for (int index : {kInsert, kPlus, kKeys + kInsert, kKeys + kPlus})
        m_edits[size_t(index)]->setEnabled(on);
}

void CAdvSo2rCwScenarioDlg::UpdateData(bool fromControls)
{
    for (int i = 0; i < STRING_COUNT; ++i) {
        if (fromControls)
            m_strings[size_t(i)] = m_edits[size_t(i)]->text().toStdString();
        else
            m_edits[size_t(i)]->setText(QString::fromStdString(m_strings[size_t(i)]));
    }
}

// Replaces all 18 key texts and the name, so hand-made changes on the page are lost. The INSERT
// and PLUS texts are filled even when their edits are disabled.
void CAdvSo2rCwScenarioDlg::ApplyWizard(int wizard)
{
    UpdateData(true);
    for (int key = 0; key < kKeys; ++key) {
        m_strings[size_t(key)] = fillToken(wizardPattern(kPrimary[wizard], key), key);
        // Keys 1 and 3 are F2 and F4. For F2 the multiplier wizard gives the secondary radio
        // "$R1R1 $F2 $R2R2 $TR2 $MSG1 $R1R2" in place of the common fn text.
        const bool check = wizard == WIZARD_MULTIPLIER && (key == 1 || key == 3);
        m_strings[size_t(kKeys + key)] =
            fillToken(check ? kMultiplierSecondaryCheck : wizardPattern(kSecondary[wizard], key), key);
    }
    m_strings[STRING_NAME] = kWizardNames[wizard];
    UpdateData(false);
}

CScenarioTabCtrl::CScenarioTabCtrl(QWidget* parent)
    : QTabWidget(parent)
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        m_pages[i] = new CAdvSo2rCwScenarioDlg(this);
        char label[32];
        // Tabs count from 1 for the user, while the page index and the number passed to
        // SO2R_scenarioSection count from 0.
        std::snprintf(label, sizeof label, "Scenario %d", int(i) + 1);
        addTab(m_pages[i], QString::fromLatin1(label));
    }
}

void CScenarioTabCtrl::Load(int mode, int current)
{
    // Kept for Save, which has no mode argument and must write to the sections that were read
    // here.
    m_mode = mode;
    const bool ssb = mode == 1;
    const std::string path = scenarioPath();
    for (int n = 0; n < int(m_pages.size()); ++n) {
        CAdvSo2rCwScenarioDlg* page = m_pages[size_t(n)];
        const std::string section = SO2R_scenarioSection(mode, n);
        auto read = [&](unsigned id) {
            // Room for the longest text the key edits accept, plus the terminating null.
            char buffer[SO2R_SCENARIO_TEXT_MAX + 1];
            platform::getProfileString(section.c_str(), SETTINGS_getName(id), "", buffer, sizeof buffer, path);
            return std::string(buffer);
        };
        page->String(CAdvSo2rCwScenarioDlg::STRING_NAME) = read(KEY_SCENARII_Name);
        // SSB has no INSERT or PLUS message: those texts are kept as they are but not edited.
        for (int role = 0; role < 2; ++role)
            for (int key = 0; key < kKeys; ++key)
                page->String(role * kKeys + key) = read(SO2R_scenarioKeyId(role, key));
        page->SetInsertPlusEnabled(!ssb);
        page->UpdateData(false);
    }
    // A current scenario outside 0 to 7, such as -1, opens the first page.
    setCurrentIndex(current >= 0 && current < int(m_pages.size()) ? current : 0);
}

// Collects each page from its edits before writing it, including pages the user never opened.
// Without an earlier Load the mode is still 0 and the CW sections would be written.
bool CScenarioTabCtrl::Save()
{
    const int mode = m_mode;
    const std::string path = scenarioPath();
    bool written = true;
    for (int n = 0; n < int(m_pages.size()); ++n) {
        CAdvSo2rCwScenarioDlg* page = m_pages[size_t(n)];
        page->UpdateData(true);
        const std::string section = SO2R_scenarioSection(mode, n);
        auto write = [&](unsigned id, const std::string& value) {
            // The write stands before && so that it still runs after an earlier failure; one
            // failed entry makes the result false without stopping the others.
            written = platform::writeProfileString(section.c_str(), SETTINGS_getName(id), value.c_str(), path) && written;
        };
        write(KEY_SCENARII_Name, page->String(CAdvSo2rCwScenarioDlg::STRING_NAME));
        for (int role = 0; role < 2; ++role)
            for (int key = 0; key < kKeys; ++key)
                write(SO2R_scenarioKeyId(role, key), page->String(role * kKeys + key));
    }
    return written;
}

CAdvSo2rEditCwScenariiDlg::CAdvSo2rEditCwScenariiDlg(int mode, QWidget* parent)
    : CExtendedDialog(IDD, parent)
    , m_tabs(new CScenarioTabCtrl(this))
{
    static const char* const kModeTexts[] = {"CW", "SSB", "RTTY"};
    // A mode out of range falls back to 0, CW, before it indexes kModeTexts. That table needs a
    // text for each mode below SO2R_SCENARIO_MODES.
    mode = mode >= 0 && mode < SO2R_SCENARIO_MODES ? mode : 0;
    const char* modeText = kModeTexts[mode];
    m_tabs->setObjectName(QString::number(IDC_TAB));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    SetHelpTopic("SO2R/Advanced_SO2R#Setting_up_scenarios");
    // Opens on the page of the scenario that SO2R_getScenario reports.
    m_tabs->Load(mode, SO2R_getScenario());
    SetCaption(std::string("Scenarios configuration (") + modeText + ")");
}

// The base accept, which closes the dialog, is reached only after a complete Save. After a failure
// the user can press OK again, which repeats the whole write, or cancel.
void CAdvSo2rEditCwScenariiDlg::accept()
{
    // A failed write is reported and the editor stays open, so the texts are not lost.
    if (!m_tabs->Save()) {
        platform::messageBox("The scenarios could not be written to " + std::string(SO2R_SCENARIO_FILE) + ".",
                             "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    CExtendedDialog::accept();
}
