/*
 * Builds the form, proposes a replacement from the QSO under the log cursor, and hands back a
 * checked choice. Editing either number runs DescribeQso, which reads that QSO from the log, so
 * the label beside the field follows typing, stepping keys and the Last button alike. Number
 * stepping, the range check and the band and mode lists come from the qsorange helpers. accept()
 * writes the result fields and the caller's two vectors once the range has passed; until then they
 * keep their former contents.
 */
#include "log/ui/operator_replace_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "log/operators.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "log/ui/qso_range_fields.h"
#include "rules/rules_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimeZone>

#include <cstdio>
#include <ctime>

namespace {
// These two texts are also results: accept() copies the combo text out, so code that compares
// against them depends on the exact wording.
const char* const kAnyOperator = "Any operator";
const char* const kNotSpecified = "Not specified";

// strnlen stops at the array's end, so a record field filled to its last byte without a terminator
// is still read within bounds.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Selects the callsign in the combo, adding it when the list does not hold it.
void selectCallsign(QComboBox* combo, const std::string& callsign)
{
    if (callsign.empty())
        return;
    const QString text = qxui::fromLocal8(callsign);
    int at = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // A QSO may carry an operator who is not in the operator list; without the extra item the
    // combo could not show or return that callsign.
    if (at < 0) {
        combo->addItem(text);
        at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
}
} // namespace

COperatorReplaceDlg::COperatorReplaceDlg(std::vector<int>* bands, std::vector<int>* modes, QWidget* parent)
    : CExtendedDialog(449, parent), m_arrays{bands, modes}
{
    SetCaption("Correcting operator over a QSO range...");
    SetHelpTopic("Menu:Tools#Correcting_OP_over_a_QSO_range");
    const int count = LOG_getQsoCount();
    auto* grid = new QGridLayout(this);
    auto* form = new QFormLayout;
    m_old = new QComboBox(this);
    m_old->setObjectName(QString::number(IDC_OLD_OPERATOR));
    m_new = new QComboBox(this);
    m_new->setObjectName(QString::number(IDC_NEW_OPERATOR));
    // Only the old-operator combo gets this entry, which shifts its list by one: "Not specified"
    // is index 1 in m_old but index 0 in m_new.
    m_old->addItem(QString::fromLatin1(kAnyOperator));
    for (QComboBox* combo : {m_old, m_new}) {
        combo->addItem(QString::fromLatin1(kNotSpecified));
        for (int i = 0; const tagOPERATOR* op = OPERATOR_getAt(i); ++i)
            combo->addItem(qxui::fromLocal8(op->szCallsign));
        combo->setCurrentIndex(0);
    }
    form->addRow(QStringLiteral("Replace op.:"), m_old);
    form->addRow(QStringLiteral("by op.:"), m_new);

    m_first = new QLineEdit(this);
    m_first->setObjectName(QString::number(IDC_FIRST));
    m_last = new QLineEdit(this);
    m_last->setObjectName(QString::number(IDC_LAST));
    m_firstText = new QLabel(this);
    m_firstText->setObjectName(QString::number(IDC_FIRST_TEXT));
    m_lastText = new QLabel(this);
    m_lastText->setObjectName(QString::number(IDC_LAST_TEXT));
    m_lastButton = new QPushButton(QStringLiteral("Last"), this);
    m_lastButton->setObjectName(QString::number(IDC_LAST_BUTTON));
    m_lastButton->setAutoDefault(false);
    m_lastButton->setEnabled(count > 0);
    // The validator lets 0 and numbers beyond the log through; checkRange() in accept() refuses
    // them.
    for (QLineEdit* edit : {m_first, m_last})
        edit->setValidator(new QIntValidator(0, 9999999, edit));
    connect(m_first, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_firstText->setText(qxui::fromLocal8(DescribeQso(t))); });
    connect(m_last, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_lastText->setText(qxui::fromLocal8(DescribeQso(t))); });
    connect(m_lastButton, &QPushButton::clicked, this, [this] {
        m_last->setText(QString::number(LOG_getQsoCount()));
        m_last->setFocus();
        m_last->selectAll();
    });
    auto* first = new QHBoxLayout;
    first->addWidget(m_first);
    first->addWidget(m_firstText, 1);
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(m_last);
    lastRow->addWidget(m_lastButton);
    lastRow->addWidget(m_lastText, 1);
    form->addRow(QStringLiteral("First QSO:"), first);
    form->addRow(QStringLiteral("Last QSO:"), lastRow);
    grid->addLayout(form, 0, 0, 1, 2);

    // m_ok is still null here. The lambda reads it at each click, after the button box below has
    // set it; passing the pointer itself would hand over null.
    auto okButton = [this]() -> QWidget* { return m_ok; };
    grid->addWidget(qsorange::checkList(this, QStringLiteral("Bands (optional):"), IDC_BANDS, 1406, &m_bands, okButton),
                    1, 0);
    grid->addWidget(qsorange::checkList(this, QStringLiteral("Modes (optional):"), IDC_MODES, 1409, &m_modes, okButton),
                    1, 1);
    qsorange::fillBands(m_bands);
    qsorange::fillModes(m_modes);
    m_local = new QCheckBox(QStringLiteral("Do not broadcast the modifications on the network"), this);
    m_local->setObjectName(QString::number(IDC_LOCAL));
    grid->addWidget(m_local, 2, 0, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = box->button(QDialogButtonBox::Ok);
    connect(box, &QDialogButtonBox::accepted, this, &COperatorReplaceDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 3, 0, 1, 2);

    // Proposed: from the QSO under the entry cursor, its operator replaced by the one
    // logged in here.
    const int cursor = LOG_getCursorIndex();
    if (cursor >= 0 && cursor < count) {
        const tagQSO_v4* q = LOG_getQso(cursor);
        // The cursor index counts from 0 and QSO numbers from 1, so index 41 is shown as 42. The
        // textChanged connection already exists, so this also fills the description.
        m_first->setText(QString::number(cursor + 1));
        const std::string op = field(q->szOperator, sizeof q->szOperator);
        if (op.empty())
            m_old->setCurrentIndex(1);
        else
            selectCallsign(m_old, op);
    }
    if (const tagOPERATOR* logged = OPERATOR_getLoggedOperator())
        selectCallsign(m_new, logged->szCallsign);
    m_first->setFocus();
}

std::string COperatorReplaceDlg::DescribeQso(const QString& number)
{
    if (number.trimmed().isEmpty())
        return std::string();
    bool ok = false;
    // toInt clears ok for text that is no number or too big for an int. The range test must come
    // before LOG_getQso, whose result is dereferenced directly.
    const int n = number.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > LOG_getQsoCount())
        return "Invalid QSO number";
    const tagQSO_v4& q = *LOG_getQso(n - 1);
    // A record without a time is described with the current UTC time.
    const int64_t seconds = q.lgmtTime != 0 ? q.lgmtTime : int64_t(std::time(nullptr));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const std::string date = qxui::toLocal8(QLocale().toString(when.date(), QLocale::LongFormat));
    const char* band = RULES_getBandName(q.nBandID);
    const char* mode = RULES_getModeTextOf(q.nModeID, 0);
    std::string op = field(q.szOperator, sizeof q.szOperator);
    if (op.empty())
        op = kNotSpecified;
    char text[256];
    // Hour 9 and minute 5 come out as 09:05z. snprintf cuts the text off after 255 characters.
    std::snprintf(text, sizeof text, "%s - %02d:%02dz - %s %s - %s - Op. %s", date.c_str(), when.time().hour(),
                  when.time().minute(), band ? band : "", mode ? mode : "",
                  field(q.szLoggedCall, sizeof q.szLoggedCall).c_str(), op.c_str());
    return text;
}

bool COperatorReplaceDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Stepping replaces the field's text, which refreshes its description through textChanged.
    // Returning true consumes the key, so the edit does not handle it too. The comparison with the
    // two edits is what makes the cast to QLineEdit valid.
    if (event->type() == QEvent::KeyPress && (watched == m_first || watched == m_last) &&
        qsorange::stepNumber(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event), LOG_getQsoCount()))
        return true;
    return CExtendedDialog::eventFilter(watched, event);
}

void COperatorReplaceDlg::accept()
{
    if (qsorange::checkRange(m_first, m_last, LOG_getQsoCount()) < 0)
        return;
    first = m_first->text().toInt();
    last = m_last->text().toInt();
    oldOperator = qxui::toLocal8(m_old->currentText());
    newOperator = qxui::toLocal8(m_new->currentText());
    local = m_local->isChecked();
    // Either vector pointer may be null. A list with nothing checked yields an empty vector, which
    // replaces what the caller's vector held.
    if (m_arrays[0])
        *m_arrays[0] = qsorange::checkedData(m_bands);
    if (m_arrays[1])
        *m_arrays[1] = qsorange::checkedData(m_modes);
    CExtendedDialog::accept();
}
