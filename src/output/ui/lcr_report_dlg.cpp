/*
 * Shows a log-check report as a list whose rows lead back to QSOs in the log, and runs the menu
 * commands that open such a report. The menu commands pass a file or a URL to the loader, which
 * calls back the viewer set by LCRUI_installViewer. That viewer builds the dialog, whose
 * constructor parses the report before it fills the list. Everything afterwards (double-click,
 * save, open) works from the one parsed report and the paths given at construction, so the list
 * must keep the order of the parsed rows.
 */
#include "output/ui/lcr_report_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/generic_string_dlg.h"
#include "log/entry/entry_keys.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "output/log_check/lcr_load.h"
#include "rules/lcr_template.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "rules/rules_access.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The id becomes the object name, and object names are how this dialog finds its buttons again, as
// the constructor and FillList do with "3" and "4".
QPushButton* button(QWidget* parent, const char* text, const char* id)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(id));
    return b;
}

// Only the text is lowered, so the suffix must be given in lower case: "Report.HTM" matches
// ".htm", but nothing matches ".HTM". The cast to unsigned char is needed because tolower is
// undefined for negative values, which accented letters give where char is signed.
bool endsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

} // namespace

CLcrReportDlg::CLcrReportDlg(const std::string& reportFile, const std::string& parseFile, const std::string& sourceUrl,
                             QWidget* parent)
    : CGenericReportDlg(514, "LcrReport", parent), m_parseFile(parseFile), m_sourceUrl(sourceUrl)
{
    // Three sources are kept apart: m_reportFile is what Save LCR copies, m_parseFile is what the
    // list is read from when it is not empty, and m_sourceUrl is what Open LCR prefers when there
    // is one.
    m_reportFile = reportFile;
    SetCaption("Log Check Report");
    // The base's "Open in Notepad" is this report's "Open LCR".
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->objectName() == QStringLiteral("3"))
            b->hide();
    auto* save = button(this, "Save LCR", "5");
    connect(save, &QPushButton::clicked, this, [this] { OnBnClickedSaveLCR(); });
    auto* open = button(this, "Open LCR\n[Ctrl+O]", "1709");
    connect(open, &QPushButton::clicked, this, [this] { OnOpenInNotepad(); });
    ButtonRow()->insertWidget(0, save);
    ButtonRow()->insertWidget(1, open);
    auto* close = button(this, "Close\n[Esc]", "2");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    ButtonRow()->addWidget(close);
    resize(760, 400);

    // The report must be parsed before FillList, which reads its columns and rows. The
    // double-click handler turns the clicked item into its position in the tree and uses that as
    // the row number, so sorting or filtering the tree would send the user to the wrong QSO.
    m_report = std::make_unique<CLcrReport>();
    m_report->Parse(m_parseFile.empty() ? m_reportFile : m_parseFile);
    FillList();
    connect(List(), &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        OnRowDoubleClicked(List()->indexOfTopLevelItem(item), QGuiApplication::keyboardModifiers());
    });
}

void CLcrReportDlg::FillList()
{
    QTreeWidget* list = List();
    const auto& columns = m_report->Columns();
    list->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const LcrColumn& c : columns)
        titles << qxui::fromLocal8(c.title);
    list->setHeaderLabels(titles);
    // The Remark column takes the width the other columns leave.
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Adds up the widths of the columns other than Remark. With a list 740 wide, a scroll bar of
    // 16 and 500 used, Remark gets 224; if its own width were 300 it would keep 300, because the
    // template's width is the minimum.
    int used = 0;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field != LCR_FIELD_REMARK)
            used += columns[i].width;
    for (size_t i = 0; i < columns.size(); ++i) {
        int width = columns[i].width;
        if (columns[i].field == LCR_FIELD_REMARK)
            width = std::max(columns[i].width, list->width() - scroll - used);
        list->setColumnWidth(int(i), width);
        if (columns[i].alignment == 1)
            list->headerItem()->setTextAlignment(int(i), Qt::AlignRight | Qt::AlignVCenter);
    }
    // Column 0 is hidden rather than left out, so that tree columns and report columns keep the
    // same index.
    list->setColumnHidden(0, true);
    for (const auto& row : m_report->Rows()) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << qxui::fromLocal8(cell);
        auto* item = new QTreeWidgetItem(list, cells);
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].alignment == 1 || i == 1)
                item->setTextAlignment(int(i), Qt::AlignRight | Qt::AlignVCenter);
    }
    // With no rows there is nothing to act on, so the button named "4" is greyed; Save LCR stays
    // enabled but returns at once in that case.
    if (m_report->Rows().empty())
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->objectName() == QStringLiteral("4"))
                b->setEnabled(false);
}

// Relies on RowQsos running parallel to the rows shown. Its numbers count from 1, and 0 marks a
// row with no QSO to go to. The jump to the QSO comes first whatever keys are held; Ctrl and
// Ctrl+Alt add a step after it, and Alt alone adds nothing.
void CLcrReportDlg::OnRowDoubleClicked(int row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0 || row >= int(m_report->RowQsos().size()))
        return;
    List()->scrollToItem(List()->topLevelItem(row));
    const uint32_t number = m_report->RowQsos()[size_t(row)];
    if (number == 0)
        return;
    LOG_gotoQso(int(number));
    if (!(modifiers & Qt::ControlModifier))
        return;
    if (modifiers & Qt::AltModifier) {
        // Posted rather than called, so that the key is handled after this double-click has
        // finished.
        platform::postMessage(QXM_ROUTE_KEY, 13, 0); // Enter on the QSO the entry line shows
        return;
    }
    // LOG_getQso counts from 0 while the report counts from 1: QSO 5 is fetched with index 4. The
    // call sign's length is bounded by its array, since the text may fill it with no terminating
    // null.
    const tagQSO_v4* q = LOG_getQso(int(number) - 1);
    if (q)
        LookupCallsignOnWeb(std::string(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall)));
}

// Copies the report file to the path the log is linked to, asking first when a file is already
// there. Any answer but Yes leaves the old file in place. A report that gave no rows is not
// linked.
void CLcrReportDlg::OnBnClickedSaveLCR()
{
    if (m_report->Rows().empty())
        return;
    const std::string& linked = LCR_getLinkedFile();
    std::error_code ec;
    if (std::filesystem::exists(linked, ec) &&
        platform::messageBox("An LCR file is already attached to this contest log.\n\nDo you want to replace it?",
                             "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR) != platform::IDYES) {
        List()->setFocus();
        return;
    }
    // Written beside and renamed over: a failed copy leaves the linked file as it was.
    const std::string temp = linked + ".tmp";
    // The temporary file sits in the same folder as the linked one, so the rename stays within one
    // file system. Overwriting is allowed here to get past a .tmp left by an earlier attempt.
    std::filesystem::copy_file(m_reportFile, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec)
        std::filesystem::rename(temp, linked, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        platform::messageBox("[OnBnClickedSaveLCR]\nProblem opening file, cause:\n" + ec.message() + "\n" + linked,
                             "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
    }
    List()->setFocus();
}

// Chooses how to open the report: the URL if there is one, then the file extension, then a look at
// the first 512 bytes. The path, when asked for, is set before anything is opened, so the caller
// has it even if opening fails.
bool CLcrReportDlg::OnOpenInNotepad(std::string* path)
{
    if (path)
        *path = m_sourceUrl.empty() ? m_reportFile : m_sourceUrl;
    if (!m_sourceUrl.empty())
        return ShellOpen(m_sourceUrl, false);
    if (endsWithNoCase(m_reportFile, ".htm") || endsWithNoCase(m_reportFile, ".html"))
        return ShellOpen(m_reportFile, false);
    std::ifstream in(m_reportFile, std::ios::binary);
    std::string head(512, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // Cuts the buffer to the bytes really read. A file that can't be opened gives 0 bytes, counts
    // as short and so goes to the base's text viewer, as does a 300-byte file with no line ends.
    head.resize(size_t(std::max<std::streamsize>(in.gcount(), 0)));
    // A short file counts as text with line ends and no HTML.
    const bool crlf = head.size() < 512 || head.find("\r\n") != std::string::npos;
    const bool html = head.size() >= 512 && (head.find("<html") != std::string::npos || head.find("<HTML") != std::string::npos);
    if (crlf && !html)
        return CGenericReportDlg::OnOpenInNotepad();
    return ShellOpen(m_reportFile, true);
}

void LCRUI_installViewer(QWidget* parent)
{
    // The viewer may outlive the main window; QPointer then turns null and the dialog opens with
    // no parent instead of a dangling one.
    const QPointer<QWidget> owner(parent);
    LCR_setViewer([owner](const std::string& report, const std::string& parse, const std::string& url) {
        CLcrReportDlg dialog(report, parse, url, owner.data());
        dialog.DoModal();
    });
}

void LCRUI_openLinkedFile() { LCR_loadFile(nullptr); }

void LCRUI_openDifferentFile(QWidget* parent)
{
    const std::string log = LOG_getFilePath();
    std::string folder = log;
    const size_t slash = log.rfind('/');
    // The dot is searched for after the last slash only: "/logs/a.log" starts in "/logs", while
    // "/logs.d/a" has no dot in its last part and is used whole.
    if (slash != std::string::npos && log.find('.', slash) != std::string::npos)
        folder = log.substr(0, slash);
    const QString path = QFileDialog::getOpenFileName(
        parent, QString(), qxui::fromLocal8(folder),
        QStringLiteral("Log Checking Report (*.lcr);;Text file (*.txt *.err *.rpt);;HTML file (*.htm *.html)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty())
        LCR_loadFile(qxui::toLocal8(path).c_str());
}

// The template's kind decides the outcome. Kind 0 asks for a URL and downloads; 1 and 2 tell the
// user to fetch the file with a browser; 3 to 6 say it is not online. Kind 5, for instance, gives
// the second message with "ERR".
void LCRUI_downloadReport(QWidget* parent)
{
    const int kind = RULES_getLcrDownloadKind();
    static const char* const kTypes[] = {"", "HTML", "TXT", "HTML", "TXT", "ERR", "RPT"};
    if (kind == 0) {
        CGenericStringDlg dialog("Log Check Report Download...", "", "Enter the Log Check Report URL:", 0, parent);
        if (dialog.DoModal() != 1)
            return;
        // Lets the closed prompt's pending events, such as repainting what it covered, run before
        // the download starts.
        QCoreApplication::processEvents();
        LCR_downloadReport(dialog.GetText().c_str());
        return;
    }
    // Keeps the index within kTypes, which has entries 0 to 6; other kinds end without a message.
    if (kind < 1 || kind > 6)
        return;
    const char* format = kind <= 2
                             ? "Quoxtera can't download and directly process LCR for this contest.\n\nPlease use your "
                               "browser to download the LCR and save it as an %s file, then open it in Quoxtera (Tools "
                               "/ Check log / Open a different LCR file) and save it to link it to the log."
                             : "The LCR for this contest are not available online.\n\nPlease open the %s file in "
                               "Quoxtera (Tools / Check log / Open a different LCR file) and save it in the report "
                               "dialog to link it to the log.";
    char text[512];
    std::snprintf(text, sizeof text, format, kTypes[kind]);
    platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
}

QMenu* LCRUI_addCheckLogCommands(QMenu* tools, QWidget* parent)
{
    QMenu* menu = tools->addMenu(QStringLiteral("Check log"));
    QAction* linked = menu->addAction(QStringLiteral("Open the LCR file linked to the current log"), parent,
                                      [] { LCRUI_openLinkedFile(); });
    linked->setObjectName(QStringLiteral("cmd33543"));
    QAction* other = menu->addAction(QStringLiteral("Open a different LCR file..."), parent,
                                     [parent] { LCRUI_openDifferentFile(parent); });
    other->setObjectName(QStringLiteral("cmd33544"));
    QAction* download = menu->addAction(QStringLiteral("Download the LCR file..."), parent,
                                        [parent] { LCRUI_downloadReport(parent); });
    download->setObjectName(QStringLiteral("cmd33545"));
    // Run each time either menu is about to show, so the commands follow the log and contest
    // current at that moment. The linked command also needs its file to exist; the error_code form
    // of exists gives false on a failure instead of throwing.
    auto update = [linked, other, download] {
        const bool sections = LCR_hasSections();
        std::error_code ec;
        linked->setEnabled(sections && std::filesystem::exists(LCR_getLinkedFile(), ec));
        other->setEnabled(sections);
        download->setEnabled(sections);
    };
    QObject::connect(menu, &QMenu::aboutToShow, parent, update);
    QObject::connect(tools, &QMenu::aboutToShow, parent, update);
    return menu;
}
