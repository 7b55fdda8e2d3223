/*
 * Shows a report in a tree widget used as a flat list and carries its rows to the clipboard, a
 * text file or the desktop's programs. Buttons call the actions directly, while key presses pass
 * through eventFilter to HandleReportKey, which runs an action, posts the key to the main
 * program's queue or leaves it to Qt. Both text exports read the widget when called, so they give
 * what the list holds at that moment. The window geometry is restored on the first show and saved
 * in done, and DoModal keeps a process-wide count of running reports.
 */
#include "refdata/ui/generic_report_dlg.h"

#include "app/qx_app.h"
#include "foundation/ui/key_encoder.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/frame_messages.h"
#include "foundation/system_services.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// The value under this key is Qt's saveGeometry bytes in base64, so that binary data fits a string
// setting.
constexpr const char* kPlacementKey = "WindowPlacement";
// A count and not a flag: if one report is run from another, closing the inner one leaves 1, and
// IsReportOpen stays true until the outer one ends.
std::atomic<int> g_openReports {0};

// SYLK as the spreadsheets of the desktop take it from the clipboard.
const QString kSylkMime = QStringLiteral("application/x-openoffice-sylk;windows_formatname=\"Sylk\"");

// Strips tabs as well as blanks, so empty cells at the end of a row leave no trailing separators:
// "K1ABC\t14\t\t" becomes "K1ABC\t14".
std::string trimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// A cell's text inside a SYLK record: a ';' would end the record, so it is doubled.
std::string sylkText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == ';')
            out += ';';
    }
    return out;
}

// Row and column count from 1. Row 2, column 1 with the text "a;b" gives C;Y2;X1;K"a;;b" and CR
// LF.
std::string sylkCell(int row, int column, const std::string& text)
{
    return "C;Y" + std::to_string(row) + ";X" + std::to_string(column) + ";K\"" + sylkText(text) + "\"\r\n";
}

} // namespace

// A null section is stored as an empty string, and with an empty section showEvent and done
// neither read nor write the window's placement.
CGenericReportDlg::CGenericReportDlg(int templateId, const char* settingsSection, QWidget* parent)
    : CExtendedDialog(templateId, parent), m_section(settingsSection ? settingsSection : "")
{
    setSizeGripEnabled(true);
    auto* layout = new QHBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1361"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    layout->addWidget(m_list, 1);

    m_buttonRow = new QVBoxLayout;
    auto* notepad = new QPushButton(QStringLiteral("Open in the text editor\n[Ctrl+O]"), this);
    notepad->setObjectName(QStringLiteral("3"));
    // The lambda calls the virtual OnOpenInNotepad, so a derived report's override serves the
    // button as well as Ctrl+O.
    connect(notepad, &QPushButton::clicked, this, [this] { OnOpenInNotepad(); });
    auto* copy = new QPushButton(QStringLiteral("Copy\n[Ctrl+C]"), this);
    copy->setObjectName(QStringLiteral("4"));
    connect(copy, &QPushButton::clicked, this, [this] { OnCopy(); });
    m_buttonRow->addWidget(notepad);
    m_buttonRow->addWidget(copy);
    m_buttonRow->addStretch(1);
    layout->addLayout(m_buttonRow);
    // Wheel turns anywhere in the dialog scroll the list.
    m_list->viewport()->installEventFilter(this);
}

CGenericReportDlg::~CGenericReportDlg() = default;

std::string CGenericReportDlg::ListText() const
{
    // The visible columns are picked once and used for the titles and the rows, which keeps them
    // aligned. With widths 0, 40 and 60 the list is {1, 2}, and each line has two cells. Unlike
    // BuildCopyTexts, m_firstCopiedColumn plays no part here.
    std::vector<int> columns;
    for (int c = 0; c < m_list->columnCount(); ++c)
        if (m_list->columnWidth(c) > 0 && !m_list->isColumnHidden(c))
            columns.push_back(c);
    QString text;
    // Takes the cell lookup as a parameter so that the title line and the rows share one layout: a
    // tab before each cell but the first, then a line feed.
    auto appendLine = [&](auto cell) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i)
                text += QLatin1Char('\t');
            text += cell(columns[i]);
        }
        text += QLatin1Char('\n');
    };
    appendLine([&](int c) { return m_list->headerItem()->text(c); });
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        appendLine([&](int c) { return m_list->topLevelItem(row)->text(c); });
    return qxui::toLocal8(text);
}

bool CGenericReportDlg::OnOpenInNotepad(std::string* pathOut)
{
    // A ready report file is opened as it is, without looking at the list. Its path is handed out
    // even if opening then fails.
    if (!m_reportFile.empty()) {
        if (pathOut)
            *pathOut = m_reportFile;
        const bool ok = TOOLS_openWithDesktop("file://" + m_reportFile);
        if (!ok)
            platform::messageBox("Unable to open the report in the text editor.", "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        m_list->setFocus();
        return ok;
    }
    // The file outlives the dialog: the desktop's program opens it after we return.
    std::error_code error;
    std::string path = (std::filesystem::temp_directory_path(error) / "QX_XXXXXX.txt").string();
    if (error)
        path = "/tmp/QX_XXXXXX.txt";
    // mkstemps replaces the six X characters inside path itself, so path holds the real name
    // afterwards. The 4 is the length of the ".txt" suffix that must stay untouched.
    const int fd = mkstemps(path.data(), 4);
    bool ok = fd >= 0;
    if (ok) {
        // Desktop text programs read UTF-8; the report is only for looking at.
        const QByteArray bytes = qxui::fromLocal8(ListText()).toUtf8();
        ok = write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        // close stands first in the condition so that it runs even after a short write. An error
        // from either one makes the file count as failed, and it is removed.
        ok = ::close(fd) == 0 && ok;
        if (!ok)
            std::remove(path.c_str());
    }
    // The path is empty if the file could not be written, but is given when the file exists and
    // just the opening failed.
    if (pathOut)
        *pathOut = ok ? path : std::string();
    if (ok && TOOLS_openWithDesktop("file://" + path))
        return true;
    platform::messageBox(ok ? "Unable to open " + path + " with the desktop's text program."
                            : std::string("Unable to write the report's temporary file."),
                         "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

void CGenericReportDlg::OnCopy() { CopyToClipboard(); }

void CGenericReportDlg::OnRefresh() { }

// Builds both clipboard forms in one pass over the titles and one over the rows. Hidden and
// zero-width columns are included here; the selection is made by m_firstCopiedColumn alone. Both
// strings are cleared first, so an early return leaves them empty, which CopyToClipboard takes as
// nothing to copy.
void CGenericReportDlg::BuildCopyTexts(std::string& plain, std::string& sylk) const
{
    plain.clear();
    sylk.clear();
    const int columns = m_list->columnCount();
    if (m_firstCopiedColumn < 0 || columns <= 0 || m_list->topLevelItemCount() == 0)
        return;
    sylk = "ID;Quoxtera\r\n";
    std::string line;
    // c is the column in the widget, n its number in the SYLK sheet. With five columns and
    // m_firstCopiedColumn 2, c runs 2 to 4 while n runs 1 to 3, so the sheet starts at its first
    // column.
    for (int c = m_firstCopiedColumn, n = 1; c < columns; ++c, ++n) {
        // Titles are cut to 256 bytes after conversion to the local encoding; row cells are copied
        // in full.
        const std::string title = qxui::toLocal8(m_list->headerItem()->text(c)).substr(0, 256);
        if (c > m_firstCopiedColumn)
            line += '\t';
        line += title;
        sylk += sylkCell(1, n, title) + "F;P0;FG0C\r\n";
    }
    plain += trimRight(line) + "\r\n";
    for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = m_list->topLevelItem(r);
        line.clear();
        for (int c = m_firstCopiedColumn, n = 1; c < columns; ++c, ++n) {
            const std::string text = qxui::toLocal8(item->text(c));
            if (c > m_firstCopiedColumn)
                line += '\t';
            line += text;
            // Sheet rows count from 1 and the titles occupy row 1, so list row 0 goes to sheet row
            // 2.
            sylk += sylkCell(r + 2, n, text);
        }
        plain += trimRight(line) + "\r\n";
    }
    sylk += "E\r\n";
}

void CGenericReportDlg::CopyToClipboard()
{
    std::string plain, sylk;
    BuildCopyTexts(plain, sylk);
    // Returning here leaves the clipboard's earlier contents in place.
    if (plain.empty())
        return;
    auto* data = new QMimeData;
    data->setText(qxui::fromLocal8(plain));
    data->setData(kSylkMime, QByteArray::fromStdString(sylk));
    // The clipboard takes ownership of the QMimeData, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    m_list->setFocus();
}

bool CGenericReportDlg::CopyPictureToClipboard()
{
    const QRect frame = frameGeometry();
    // Tests one point against the usable area of the screen it lies on, so a corner under a panel
    // or off every screen fails. Only the top left and bottom right corners are tested; they may
    // lie on different screens.
    auto visible = [](const QPoint& p) {
        const QScreen* screen = QGuiApplication::screenAt(p);
        return screen && screen->availableGeometry().contains(p);
    };
    if (!visible(frame.topLeft()) || !visible(frame.bottomRight())) {
        platform::messageBox("Unable to copy to clipboard.\n\nThe window must be fully visible.", "Quoxtera",
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    const QImage image = grab().toImage();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const bool encoded = image.save(&buffer, "PNG");
    auto* data = new QMimeData;
    // The picture is offered as ready PNG bytes and as a Qt image. If the encoding fails, the
    // image alone is still put on the clipboard.
    if (encoded)
        data->setData(QStringLiteral("image/png"), png);
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void CGenericReportDlg::LookupCallsignOnWeb(const std::string& callsign)
{
    std::string on;
    QxApp().GetSettingStringByName("Options", "PrivateFeatures", "0", on);
    // Without the option set to exactly "1", or with no callsign, nothing is opened and the focus
    // is not moved.
    if (on != "1" || callsign.empty())
        return;
    // The hosts are ours to set; the paths and query keys are the services' own.
    std::string callbook, cluster;
    QxApp().GetSettingStringByName("Options", "CallbookLookupHost", "https://www.qrz.com", callbook);
    QxApp().GetSettingStringByName("Options", "ClusterSearchHost", "https://www.dxsummit.fi", cluster);
    QUrl first(qxui::fromLocal8(callbook));
    first.setPath(QStringLiteral("/db"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("tquery"), qxui::fromLocal8(callsign));
    first.setQuery(query);
    QUrl second(qxui::fromLocal8(cluster));
    second.setPath(QStringLiteral("/search.php"));
    // The callsign is percent-encoded by hand because this query is set as one string: "K1ABC/P"
    // gives s=K1ABC%2FP&x=2&y=4.
    second.setQuery(QStringLiteral("s=") + QString::fromLatin1(QUrl::toPercentEncoding(qxui::fromLocal8(callsign))) +
                    QStringLiteral("&x=2&y=4"));
    ShellOpen(first.toString(QUrl::FullyEncoded).toStdString(), false);
    ShellOpen(second.toString(QUrl::FullyEncoded).toStdString(), false);
    // The browser takes the foreground; the report comes back over the main window.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        main->raise();
    raise();
    activateWindow();
    m_list->setFocus();
}

bool CGenericReportDlg::ShellOpen(const std::string& target, bool htmlBrowser)
{
    std::string address = target;
    if (address.size() >= 2 && address.front() == '"' && address.back() == '"')
        address = address.substr(1, address.size() - 2);
    if (!address.empty() && address[0] == '/')
        address = "file://" + address;
    (void)htmlBrowser; // the desktop opens pages in the browser it registered for them
    const bool ok = TOOLS_openWithDesktop(address);
    m_list->setFocus();
    return ok;
}

int CGenericReportDlg::DoModal()
{
    ++g_openReports;
    const int result = CExtendedDialog::DoModal();
    --g_openReports;
    return result;
}

bool CGenericReportDlg::IsReportOpen() { return g_openReports.load() > 0; }

// Limits and placement are applied on the first show only, when the dialog has its initial size;
// later shows keep what the user set. The initial height becomes the minimum and the width is
// fixed: 600 by 400 on a desktop 1040 high may range from 400 to 1040 in height. The limits are
// taken before restoreGeometry, since afterwards the saved height would become the minimum.
void CGenericReportDlg::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        m_placed = true;
        // The dialog grows and shrinks only vertically, up to the desktop's height.
        const QScreen* screen = QGuiApplication::primaryScreen();
        setMinimumSize(width(), height());
        setMaximumSize(width(), screen ? std::max(height(), screen->availableGeometry().height()) : QWIDGETSIZE_MAX);
        if (!m_section.empty()) {
            std::string text;
            QxApp().GetSettingStringByName(m_section.c_str(), kPlacementKey, "", text);
            if (!text.empty())
                restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(text)));
        }
    }
    CExtendedDialog::showEvent(event);
}

// QDialog ends both accept and reject here, so the placement is kept on either. It is saved before
// the base call, while the window is still visible.
void CGenericReportDlg::done(int result)
{
    if (!m_section.empty() && isVisible())
        QxApp().WriteSettingStringByName(m_section.c_str(), kPlacementKey, saveGeometry().toBase64().toStdString().c_str());
    CExtendedDialog::done(result);
}

bool CGenericReportDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // The viewport is excluded because the event sent to it below passes through this filter
        // again; without the test it would be sent round endlessly.
        if ((widget == this || isAncestorOf(widget)) && widget != m_list->viewport()) {
            QCoreApplication::sendEvent(m_list->viewport(), event);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // isAncestorOf holds just for widgets in the same window, so keys typed in a separate
        // window opened from the report are not taken.
        if ((widget == this || isAncestorOf(widget)) && HandleReportKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return CExtendedDialog::eventFilter(watched, event);
}

// Sorts a key press by its exact modifier combination. True means the key is used up, either by an
// action here or by posting it; false lets it continue to the dialog and the list.
bool CGenericReportDlg::HandleReportKey(QKeyEvent* key)
{
    // Masking drops other modifiers such as the keypad flag, so a keypad digit is treated like one
    // from the main row.
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const int k = key->key();
    // A key that encodeKey gives a negative code is not posted, but it still counts as handled and
    // does not reach the list.
    auto post = [&] {
        const qxui::tagENCODED_KEY code = qxui::encodeKey(*key);
        if (code.code >= 0)
            platform::postMessage(QXM_ROUTE_KEY, uintptr_t(code.code), code.modifiers);
        return true;
    };
    // A modifier pressed alone must pass through; its own press would otherwise be examined as a
    // key.
    if (k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta || k == Qt::Key_AltGr)
        return false;
    if (mods == Qt::ControlModifier) {
        switch (k) {
        case Qt::Key_C: CopyToClipboard(); return true;
        case Qt::Key_O: OnOpenInNotepad(); return true;
        case Qt::Key_P: CopyPictureToClipboard(); return true;
        case Qt::Key_R: OnRefresh(); return true;
        case Qt::Key_F1:
        case Qt::Key_F2: return post();
        default: return false;
        }
    }
    if (mods == Qt::AltModifier) {
        if (k == Qt::Key_F || k == Qt::Key_Y || k == Qt::Key_F1 || k == Qt::Key_F2)
            return post();
        return false;
    }
    if (mods == (Qt::ControlModifier | Qt::AltModifier)) {
        switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_B:
        case Qt::Key_C:
        case Qt::Key_E:
        case Qt::Key_V: return post();
        default: return false;
        }
    }
    if (mods == Qt::NoModifier) {
        if (k == Qt::Key_F5) {
            OnRefresh();
            return true;
        }
        // Help, the Insert key and '+' stay with the dialog; Escape closes it.
        if (k == Qt::Key_F1 || k == Qt::Key_F2 || k == Qt::Key_Insert || k == Qt::Key_Escape || key->text() == "+")
            return false;
        // The Home to PageDown range of Qt's key codes also covers End and the four arrows, so
        // these are posted and do not move the list's selection.
        const bool navigation = (k >= Qt::Key_Home && k <= Qt::Key_PageDown) || k == Qt::Key_Delete ||
                                k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space ||
                                k == Qt::Key_Select || k == Qt::Key_Print || k == Qt::Key_Execute || k == Qt::Key_Help;
        // Control characters below 0x20 are not typed text: Backspace, with text 0x08, is not
        // posted.
        const bool character = !key->text().isEmpty() && key->text().at(0).unicode() >= 0x20;
        if (navigation || character)
            return post();
    }
    // Shift with a character stays in the dialog.
    return false;
}
