/*
 * Collects the QSOs that break a callsign rule into six parallel lists and shows them as rows of a
 * modal dialog. CALLSIGNUI_runSyntaxReport drives it: it creates a dialog, has
 * CALLSIGNUI_buildSyntaxReport fill the lists from the log, and runs it; the show event then turns
 * the lists into rows. The button and the keys for a refresh end the dialog with IDC_REFRESH,
 * which makes the loop start over with a new dialog. The lists share one index, so an entry must
 * be added to all six together.
 */
#include "refdata/ui/callsigns_syntax_report_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/frame_messages.h"
#include "log/entry/entry_keys.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "refdata/callsign_patterns.h"
#include "platform/post_queue.h"
#include "rules/rules_tables.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QKeyEvent>
#include <QBoxLayout>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>

CCallsignsSyntaxReportDlg::CCallsignsSyntaxReportDlg(QWidget* parent)
    : CGenericReportDlg(501, "CallsignSyntaxReport", parent)
{
    SetCaption("Callsigns syntax...");
    struct Column {
        const char* title;
        int width;
        bool right;
    };
    // The order here is the order of the cells in FillList. Column 0 has no title and is hidden
    // below, so the visible cells start at index 1.
    static const Column kColumns[] = {{"", 0, false},      {"", 38, true},       {"QSO #", 50, true},
                                      {"Date", 70, false}, {"Time", 45, false},  {"Band", 60, false},
                                      {"Callsign", 80, false}, {"Remark", 225, false}};
    QTreeWidget* list = List();
    list->setColumnCount(int(std::size(kColumns)));
    QStringList titles;
    for (const Column& c : kColumns)
        titles << QString::fromLatin1(c.title);
    list->setHeaderLabels(titles);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        list->setColumnWidth(i, kColumns[i].width);
        if (kColumns[i].right)
            list->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    list->setColumnHidden(0, true);
    connect(list, &QTreeWidget::itemDoubleClicked, this,
            [this, list](QTreeWidgetItem* item, int) {
                OnRowActivated(list->indexOfTopLevelItem(item), QGuiApplication::keyboardModifiers());
            });

    auto* refresh = new QPushButton(QStringLiteral("Refresh\n[Ctrl+R / F5]"), this);
    refresh->setObjectName(QString::number(IDC_REFRESH));
    // Ends the modal run with a result that CALLSIGNUI_runSyntaxReport tests; nothing is rebuilt
    // inside this dialog.
    connect(refresh, &QPushButton::clicked, this, [this] { done(IDC_REFRESH); });
    ButtonRow()->insertWidget(0, refresh);
    auto* close = new QPushButton(QStringLiteral("Close\n[Esc]"), this);
    close->setObjectName(QStringLiteral("2"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    ButtonRow()->addWidget(close);
    resize(720, 360);
}

void CCallsignsSyntaxReportDlg::FillList()
{
    QTreeWidget* list = List();
    list->clear();
    const size_t rows = m_qsoNumbers.size();
    for (size_t i = 0; i < rows; ++i) {
        // The QSO numbers set the row count; a list that is shorter leaves its cell empty instead
        // of being read past its end.
        auto cell = [&](const std::vector<std::string>& v) { return i < v.size() ? qxui::fromLocal8(v[i]) : QString(); };
        auto* item = new QTreeWidgetItem(list, QStringList{QString(), QString::number(i + 1), cell(m_qsoNumbers),
                                                           cell(m_dates), cell(m_times), cell(m_bandModes),
                                                           cell(m_callsigns), cell(m_remarks)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The widths are the least each column gets: the desktop's font may need more.
    for (int c = 1; c < list->columnCount() - 1; ++c) {
        // Read before resizeColumnToContents overwrites it. A 50-pixel column whose text needs 62
        // becomes 62, and one that needs 40 goes back to 50.
        const int least = list->columnWidth(c);
        list->resizeColumnToContents(c);
        list->setColumnWidth(c, std::max(least, list->columnWidth(c)));
    }
}

void CCallsignsSyntaxReportDlg::OnRowActivated(int row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0 || row >= int(m_qsoNumbers.size()))
        return;
    // The list holds the QSO number as text, counted from 1. Text that is not a number gives 0 and
    // moves nothing.
    const int number = std::atoi(m_qsoNumbers[size_t(row)].c_str());
    if (number > 0)
        LOG_gotoQso(number);
    if (!(modifiers & Qt::ControlModifier))
        return;
    // The Enter is posted, not sent, so it is handled after this method has returned and the entry
    // line has already been moved.
    if (modifiers & Qt::AltModifier)
        platform::postMessage(QXM_ROUTE_KEY, 13, 0); // Enter on the QSO the entry line now shows
    else if (row < int(m_callsigns.size()))
        LookupCallsignOnWeb(m_callsigns[size_t(row)]);
}

void CCallsignsSyntaxReportDlg::showEvent(QShowEvent* event)
{
    // Only the row counts are compared. After replacing the lists with others of the same length,
    // call FillList directly, or the old rows stay.
    if (List()->topLevelItemCount() != int(m_qsoNumbers.size()))
        FillList();
    CGenericReportDlg::showEvent(event);
}

bool CCallsignsSyntaxReportDlg::HandleReportKey(QKeyEvent* key)
{
    // Masks out other modifiers such as the keypad flag, so that they do not keep the two
    // shortcuts from matching. Keys not handled here go on to the base class.
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if ((mods == Qt::NoModifier && key->key() == Qt::Key_F5) || (mods == Qt::ControlModifier && key->key() == Qt::Key_R)) {
        done(IDC_REFRESH);
        return true;
    }
    return CGenericReportDlg::HandleReportKey(key);
}

// Empties the lists first, so a second call on the same dialog replaces the report instead of
// adding to it. QSOs that are null or match no rule are left out.
void CALLSIGNUI_buildSyntaxReport(CCallsignsSyntaxReportDlg& d)
{
    for (auto* v : {&d.m_qsoNumbers, &d.m_dates, &d.m_times, &d.m_bandModes, &d.m_callsigns, &d.m_remarks})
        v->clear();
    const int count = LOG_getQsoCount();
    for (int i = 0; i < count; ++i) {
        const tagQSO_v4* q = LOG_getQso(i);
        const tagCALLSIGN_RULE* rule = q ? CALLSIGN_checkQso(q) : nullptr;
        if (!rule)
            continue;
        const std::time_t when = std::time_t(q->lgmtTime);
        std::tm t{};
        // Dates and times are in UTC. The tm fields count years from 1900 and months from 0, so
        // 124 and 0 are printed as 2024-01.
        gmtime_r(&when, &t);
        char text[64];
        d.m_qsoNumbers.push_back(std::to_string(i + 1));
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        d.m_dates.push_back(text);
        std::snprintf(text, sizeof text, "%02d:%02d", t.tm_hour, t.tm_min);
        d.m_times.push_back(text);
        const char* band = RULES_getBandName(q->nBandID);
        const char* mode = RULES_getModeTextOf(q->nModeID, 0);
        // Pads both names on the left so that short ones line up: "20" and "CW" give " 20   CW". A
        // missing name counts as empty text.
        std::snprintf(text, sizeof text, "%3s %4s", band ? band : "", mode ? mode : "");
        d.m_bandModes.push_back(text);
        d.m_callsigns.push_back(q->szLoggedCall);
        const char* message = CALLSIGN_getRuleText(rule->nKind, rule->nMessage);
        d.m_remarks.push_back(message ? message : "");
    }
}

void CALLSIGNUI_runSyntaxReport(QWidget* parent)
{
    // Starting with the refresh result lets the first pass through; any other result ends the
    // loop.
    int result = CCallsignsSyntaxReportDlg::IDC_REFRESH;
    while (result == CCallsignsSyntaxReportDlg::IDC_REFRESH) {
        CCallsignsSyntaxReportDlg dialog(parent);
        CALLSIGNUI_buildSyntaxReport(dialog);
        result = dialog.DoModal();
    }
}
