/*
 * Shows the Quick QSL settings and writes them back when OK is pressed. The constructor fills the
 * boxes from the QQSL getters, and enableRows greys the adaptive part when its check box is off.
 * On OK, readBox checks the numbers one by one, and nothing is stored until all have passed. The
 * dialog changes the settings only; the code that runs it calls QQSL_load after OK.
 */
#include "keying/ui/quick_qsl_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/ui/upper_case_edit.h"
#include "log/file/log_accessors.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {
constexpr int kQqslTemplate = 405;
constexpr int kQqslMessageMax = 120;
// Upper limits checked on OK. The step limit serves both the time and the count boxes.
constexpr int kQqslRateMax = 999, kQqslStepMax = 300, kQqslInstantMax = 15;
// Control ids of the rows: rate, time, count; row 0 is "by default".
constexpr int kQqslRowIds[QQSL_THRESHOLDS][3] = {{0, 1478, 1480},     {1482, 1483, 1502}, {1490, 1492, 1504},
                                                 {1494, 1496, 1506}, {1498, 1500, 1508}, {1510, 1512, 1514}};

QLineEdit* qqslNumberBox(QWidget* parent, int id, int value)
{
    auto* box = new QLineEdit(QString::number(value), parent);
    box->setObjectName(QStringLiteral("edit%1").arg(id));
    // Limits the length, not the value: 1000 still fits in a rate box and is refused only by
    // readBox.
    box->setMaxLength(4);
    box->setMaximumWidth(60);
    return box;
}
} // namespace

CIntelligentQuickQslDlg::CIntelligentQuickQslDlg(QWidget* parent) : CExtendedDialog(kQqslTemplate, parent)
{
    SetCaption("Intelligent Quick QSL configuration...");
    SetHelpTopic("Menu:Tools#Intelligent_Quick_QSL...");
    auto* layout = new QVBoxLayout(this);
    m_adaptive = new QCheckBox("Enable Adaptive Intelligent Quick QSL", this);
    m_adaptive->setObjectName("check1144");
    m_adaptive->setChecked(QQSL_isAdaptive() != 0);
    layout->addWidget(m_adaptive);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Instant Rate greater\nthan (QSO/h):", this), 0, 1);
    grid->addWidget(new QLabel("Send long QSL based\non time every:", this), 0, 2);
    grid->addWidget(new QLabel("Send long QSL based\non QSO count every:", this), 0, 3);
    // A field and its unit share one cell, the unit right after the field: the column is as
    // wide as its heading, and a unit in a column of its own drifted to the next field.
    auto withUnit = [this](QLineEdit* field, const char* unit) {
        auto* cell = new QHBoxLayout;
        cell->addWidget(field);
        if (unit)
            cell->addWidget(new QLabel(QString::fromLatin1(unit), this));
        cell->addStretch(1);
        return cell;
    };
    for (int row = 0; row < QQSL_THRESHOLDS; ++row) {
        m_rowLabels[size_t(row)] = new QLabel(row == 0 ? "by default:" : QString::number(row), this);
        grid->addWidget(m_rowLabels[size_t(row)], row + 1, 0);
        // Row 0 holds the default intervals and has no rate, so m_rate[0] stays null and any loop
        // over m_rate must skip it.
        if (row > 0) {
            m_rate[size_t(row)] = qqslNumberBox(this, kQqslRowIds[row][0], QQSL_getThreshold(row, QQSL_KIND_RATE));
            grid->addWidget(m_rate[size_t(row)], row + 1, 1, Qt::AlignLeft);
        }
        m_time[size_t(row)] = qqslNumberBox(this, kQqslRowIds[row][1], QQSL_getThreshold(row, QQSL_KIND_TIME));
        m_count[size_t(row)] = qqslNumberBox(this, kQqslRowIds[row][2], QQSL_getThreshold(row, QQSL_KIND_COUNT));
        grid->addLayout(withUnit(m_time[size_t(row)], row == 0 ? "seconds" : nullptr), row + 1, 2);
        grid->addLayout(withUnit(m_count[size_t(row)], row == 0 ? "QSO" : nullptr), row + 1, 3);
    }
    layout->addLayout(grid);
    auto* instantRow = new QHBoxLayout;
    m_instantLabel = new QLabel("Number of QSO taken for the Instant Rate computation:", this);
    m_instant = qqslNumberBox(this, 1516, QQSL_getInstantRateQsoCount());
    instantRow->addWidget(m_instantLabel);
    instantRow->addWidget(m_instant);
    layout->addLayout(instantRow);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName("tab1310");
    static const char* const kPageNames[3] = {"CW", "SSB", "Digital"};
    for (int c = 0; c < 3; ++c) {
        auto* page = new QWidget(m_pages);
        auto* form = new QGridLayout(page);
        for (int l = 0; l < 2; ++l) {
            form->addWidget(new QLabel(l ? "Long QSL message:" : "Short QSL message:", page), l, 0);
            auto* box = new QLineEdit(qxui::fromLocal8(QQSL_getMessage(c, l)), page);
            // The names edit1480 and edit1481 recur on every page, and edit1480 is also the count
            // box of row 0. A lookup by name must therefore start from the page.
            box->setObjectName(QStringLiteral("edit%1").arg(1480 + l));
            KEYINGUI_makeUpperCase(box, kQqslMessageMax);
            form->addWidget(box, l, 1);
            m_messages[size_t(c)][size_t(l)] = box;
        }
        // The combo box exists on the SSB page alone, but accept reads it without a check, so this
        // page must always be built.
        if (c == QQSL_CLASS_SSB) {
            form->addWidget(new QLabel("For SSB in SO1R/SO2R (not advanced):", page), 2, 0);
            m_ssbMethod = new QComboBox(page);
            m_ssbMethod->setObjectName("combo1485");
            m_ssbMethod->addItems({"Not active", "Based on Elapsed time", "Based on QSO count"});
            const int method = QQSL_getSsbMethod();
            // A stored value outside 0 to 2 shows as "Not active", and OK then stores 0.
            m_ssbMethod->setCurrentIndex(method >= 0 && method <= 2 ? method : 0);
            form->addWidget(m_ssbMethod, 2, 1);
        }
        m_pages->addTab(page, kPageNames[c]);
    }
    const int mode = LOG_getCurrentModeId();
    // Opens the page that fits the log's mode: 0 gives CW, 1 and 3 give SSB, and anything else,
    // such as RTTY (2), gives Digital.
    m_pages->setCurrentIndex(mode == 0 ? 0 : mode == 1 || mode == 3 ? 1 : 2);
    layout->addWidget(m_pages);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CIntelligentQuickQslDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_adaptive, &QCheckBox::toggled, this, [this] { enableRows(); });
    // The toggled signal reports changes only, so the starting state has to be applied by hand.
    enableRows();
}

// Starts at row 1 because the default intervals stay editable with the adaptive mode off. The
// messages and the SSB method are not touched either.
void CIntelligentQuickQslDlg::enableRows()
{
    const bool on = m_adaptive->isChecked();
    for (int row = 1; row < QQSL_THRESHOLDS; ++row) {
        m_rowLabels[size_t(row)]->setEnabled(on);
        m_rate[size_t(row)]->setEnabled(on);
        m_time[size_t(row)]->setEnabled(on);
        m_count[size_t(row)]->setEnabled(on);
    }
    m_instant->setEnabled(on);
    m_instantLabel->setEnabled(on);
}

// Accepts a whole number from low to high, both included, with blanks around it ignored. Empty
// text or letters fail like a number out of range: the operator is told the limits and the box is
// focused with its text selected, ready for retyping. The value is overwritten even on failure, so
// callers must drop it after false.
bool CIntelligentQuickQslDlg::readBox(QLineEdit* box, int low, int high, int& value)
{
    bool ok = false;
    value = box->text().trimmed().toInt(&ok);
    if (ok && value >= low && value <= high)
        return true;
    platform::messageBox("Enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".",
                         "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
    box->setFocus();
    box->selectAll();
    return false;
}

// Reads every number before the first write, so one bad box leaves all settings unchanged and the
// dialog open. For example a time of 0 in row 3 stops with "between 1 and 300" after rows 0 to 2
// have passed. The rows are checked even when the adaptive mode is off.
void CIntelligentQuickQslDlg::accept()
{
    int rate[QQSL_THRESHOLDS] = {0}, time[QQSL_THRESHOLDS], count[QQSL_THRESHOLDS], instant = 0;
    for (int row = 0; row < QQSL_THRESHOLDS; ++row) {
        if (row > 0 && !readBox(m_rate[size_t(row)], 0, kQqslRateMax, rate[row]))
            return;
        if (!readBox(m_time[size_t(row)], 1, kQqslStepMax, time[row]) ||
            !readBox(m_count[size_t(row)], 1, kQqslStepMax, count[row]))
            return;
    }
    if (!readBox(m_instant, 1, kQqslInstantMax, instant))
        return;
    const CQxSettings& s = QxSettings();
    for (int c = 0; c < 3; ++c)
        for (int l = 0; l < 2; ++l)
            s.WriteSettingString(SECTION_IntelligentQuickQsl, QQSL_getMessageKey(c, l),
                                 qxui::toLocal8(m_messages[size_t(c)][size_t(l)]->text()).c_str());
    s.WriteSettingInt(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_ActiveSsbSo1r, m_ssbMethod->currentIndex());
    char text[96];
    // The leading 0 stands for row 0, which has no rate box, and keeps the position in the list
    // equal to the row: rates 20, 40, 60, 80 and 100 give "0 20 40 60 80 100". The checked limits
    // allow three digits a number, so the longest list has 23 characters and fits the buffer. The
    // six values are written out by hand here and in the two lists below, so a change of
    // QQSL_THRESHOLDS must be followed in all three.
    std::snprintf(text, sizeof text, "0 %d %d %d %d %d", rate[1], rate[2], rate[3], rate[4], rate[5]);
    s.WriteSettingString(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_QslRate, text);
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", time[0], time[1], time[2], time[3], time[4], time[5]);
    s.WriteSettingString(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_QsltTime, text);
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", count[0], count[1], count[2], count[3], count[4], count[5]);
    s.WriteSettingString(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_QslcCount, text);
    s.WriteSettingInt(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_InstantRateQsoCount, instant);
    s.WriteSettingBool(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_AdaptativeMode, m_adaptive->isChecked());
    // Comes last, so the settings are complete when the caller sees the OK result and loads them
    // again.
    CExtendedDialog::accept();
}
