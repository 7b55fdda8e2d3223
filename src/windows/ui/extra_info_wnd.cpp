/*
 * Lists what the extra data files, and with the private features two more sources, hold for the
 * current callsign. Nothing is cached between paints: PaintClient calls CurrentLines, which
 * refreshes the look-ups, collects their results into a view and has EXTRAINFO_buildLines turn it
 * into lines, so a command needs no more than update() to show its effect. The height is fitted
 * separately from m_fileCount, which is kept until a reload resets it to -1.
 */
#include "windows/ui/extra_info_wnd.h"

#include "foundation/settings_by_name.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "log/entry/entry_operations.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "platform/text_encoding.h"
#include "refdata/extra_data.h"
#include "refdata/fcc_database.h"
#include "refdata/ui/extra_data_files_selection_dlg.h"
#include "refdata/wanted_list.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace {

enum : int {
    EXTRA_COLOR_BACKGROUND = 0,
    EXTRA_COLOR_TEXT,
    EXTRA_COLOR_HEADER_BACK,
    EXTRA_COLOR_HEADER_TEXT,
    EXTRA_COLOR_ERROR,
};

// The lowest byte is red, so 0x0000FF is pure red; an unregistered slot reads as black.
QColor extraColor(const CChildWnd& w, int slot)
{
    const uint32_t c = w.Colors().size() > size_t(slot) ? w.Colors()[size_t(slot)] : 0;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

CExtraInfoWnd::~CExtraInfoWnd() = default;

bool CExtraInfoWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_EXTRAINFO);
    setSettingsSection("ExtraInfo");
    m_showVariables = APP_readSettingInt("ExtraInfo", "DisplayVariable", 0) != 0;
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_EXTRAINFO, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    SetFontSize(0);
    return true;
}

void CExtraInfoWnd::RegisterColors()
{
    RegisterColor(EXTRA_COLOR_BACKGROUND, childwnd::rgb(0xB1, 0xEA, 0xFD), 58267, "Background");
    RegisterColor(EXTRA_COLOR_TEXT, childwnd::rgb(0, 0, 0), 58269, "Text");
    RegisterColor(EXTRA_COLOR_HEADER_BACK, childwnd::rgb(0xFF, 0xFF, 0x00), 0, "Header background");
    RegisterColor(EXTRA_COLOR_HEADER_TEXT, childwnd::rgb(0, 0, 0), 0, "Header text");
    RegisterColor(EXTRA_COLOR_ERROR, childwnd::rgb(0xFF, 0, 0), 58493, "Error color text");
    LoadColors();
}

void CExtraInfoWnd::SetFontSize(int size)
{
    // A positive size has to be saved here, because the code after this block builds the font from
    // the saved setting whatever size was passed. With 0 the saved size, or the default, is simply
    // loaded.
    if (size > 0) {
        SaveFontSize(size);
        CreateContentFont("", size, 400, 0);
        FitToContent(0, 0);
    }
    CreateContentFont("", LoadFontSize("10 0"), 400, 0);
    FitToContent(0, 0);
}

int CExtraInfoWnd::FitToContent(int, int)
{
    // Negative means not yet counted. The count then stays until CMD_RELOAD resets it, so loading
    // files by another route needs the same reset before a fit.
    if (m_fileCount < 0)
        m_fileCount = EXTRAINFO_getFileCount();
    const int lines = EXTRAINFO_lineCount(m_fileCount, Context().privateFeatures);
    // Only the width follows the user: the height is the content's.
    setMinimumHeight(0);
    // The limits left by the previous setFixedHeight are lifted first, or they would hold the
    // window at its old height.
    setMaximumHeight(QWIDGETSIZE_MAX);
    // Keeps the width the user chose and falls back to 40 characters while there is none. Five
    // lines of 16 pixels make a client 80 pixels high.
    SetClientSize(ClientRect().width() > 0 ? ClientRect().width() : 40 * CharWidth(), lines * LineHeight());
    // Pins the height that SetClientSize has just produced, so it must come after it; the width
    // stays free.
    setFixedHeight(height());
    return 0;
}

std::vector<tagEXTRAINFO_LINE> CExtraInfoWnd::CurrentLines()
{
    tagEXTRAINFO_VIEW view;
    const int count = EXTRAINFO_getFileCount();
    if (count != 0)
        EXTRAINFO_refresh();
    for (int i = 0; i < count; ++i) {
        tagEXTRAINFO_FILE_VIEW f;
        f.title = EXTRAINFO_getTitle(i);
        f.variables = EXTRAINFO_getVariable(i);
        // A file without a result keeps the view's default value and found flag, but still gets
        // its entry.
        if (const tagEXTRAINFO_RESULT* r = EXTRAINFO_getResult(i)) {
            f.value = r->text;
            // An empty text counts as not found even when the look-up reported no error.
            f.found = r->nError == 0 && !r->text.empty();
        }
        view.files.push_back(f);
    }
    view.showVariables = m_showVariables;
    view.privateFeatures = Context().privateFeatures;
    if (view.privateFeatures) {
        // This can be null when there is no QSO to look up; the loaded flags are still filled in,
        // and the texts stay empty.
        const tagQSO_v4* q = LOG_getCurrentOrLastQso();
        view.wantedLoaded = WANTED_isLoaded() != 0;
        if (view.wantedLoaded && q) {
            // The check comes before WANTED_getText, which takes no QSO and so depends on the one
            // checked last.
            WANTED_check(q);
            view.wantedText = WANTED_getText();
        }
        view.fccLoaded = FCC_isLoaded() != 0;
        if (view.fccLoaded && q)
            view.fccText = FCC_lookup(q->szLoggedCall);
    }
    return EXTRAINFO_buildLines(view);
}

void CExtraInfoWnd::PaintClient(QPainter& p, const QRect& client)
{
    p.fillRect(client, extraColor(*this, EXTRA_COLOR_BACKGROUND));
    p.setFont(ContentFont());
    const int h = LineHeight();
    int y = client.top();
    // The lines are built inside the paint, so the look-ups run at each repaint and should stay
    // quick.
    for (const tagEXTRAINFO_LINE& line : CurrentLines()) {
        const QRect r(client.left(), y, client.width(), h);
        int back = EXTRA_COLOR_BACKGROUND, text = EXTRA_COLOR_TEXT;
        if (line.kind == EXTRAINFO_LINE_HEADING) {
            back = EXTRA_COLOR_HEADER_BACK;
            text = EXTRA_COLOR_HEADER_TEXT;
        } else if (line.kind == EXTRAINFO_LINE_MARKED) {
            text = EXTRA_COLOR_ERROR;
        }
        p.fillRect(r, extraColor(*this, back));
        p.setPen(extraColor(*this, text));
        p.drawText(r.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(platform::cp1252ToUtf8(line.text)));
        y += h;
    }
    // Set after CurrentLines, so that the title names the callsign as it stands after the refresh.
    SetTitle(EXTRAINFO_windowTitle(EXTRAINFO_getLastCallsign()));
}

void CExtraInfoWnd::OnCommand(int command)
{
    switch (command) {
    case CMD_REFRESH_SPACE:
    case CMD_REFRESH_AUTO: EXTRAINFO_setAutomaticRefresh(command == CMD_REFRESH_AUTO ? 1 : 0); break;
    case CMD_VARIABLES:
        m_showVariables = !m_showVariables;
        APP_writeSetting("ExtraInfo", "DisplayVariable", m_showVariables ? "1" : "0");
        break;
    case CMD_FILES:
        // The reload is queued so that it runs after this handler has returned to the event loop.
        // No update() is needed here, since CMD_RELOAD ends with one.
        if (EXTRAINFO_selectFiles(this))
            QMetaObject::invokeMethod(this, [this] { OnCommand(CMD_RELOAD); }, Qt::QueuedConnection);
        return;
    case CMD_RELOAD: {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The old data is freed before the new is loaded, and an empty log path is passed as null.
        // The count is then reset so that FitToContent sizes the window for the new files.
        EXTRAINFO_free();
        const std::string path = LOG_getFilePath();
        EXTRAINFO_load(path.empty() ? nullptr : path.c_str());
        QApplication::restoreOverrideCursor();
        m_fileCount = -1;
        FitToContent(0, 0);
        break;
    }
    default: return;
    }
    update();
}

void CExtraInfoWnd::BuildMenu(QMenu& menu)
{
    auto add = [this](QMenu& into, const char* text, int command, bool checkable, bool checked, bool enabled) {
        QAction* a = into.addAction(QString::fromLatin1(text), this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setCheckable(checkable);
        a->setChecked(checked);
        a->setEnabled(enabled);
    };
    // Guess modes 1 and 2 force automatic refresh: the menu then ticks "Automatically" and
    // disables the space bar choice, even if the stored setting is 0. The setting itself is left
    // alone.
    const int guess = LOG_getAutoGuessMode();
    const bool forced = guess == 1 || guess == 2;
    const bool automatic = forced || EXTRAINFO_getAutomaticRefresh() != 0;
    QMenu* update = menu.addMenu(QStringLiteral("Update data"));
    add(*update, "Pressing the space bar", CMD_REFRESH_SPACE, true, !automatic, !forced);
    add(*update, "Automatically", CMD_REFRESH_AUTO, true, automatic, true);
    QMenu* options = menu.addMenu(QStringLiteral("Display options"));
    add(*options, "Variables", CMD_VARIABLES, true, m_showVariables, true);
    add(menu, "Extra data files...", CMD_FILES, false, false, true);
    add(menu, "Reload files", CMD_RELOAD, false, false, true);
}

void CExtraInfoWnd::contextMenuEvent(QContextMenuEvent* event)
{
    // A click outside the client area, such as on the title bar, gets the base class's handling.
    if (!ClientRect().contains(event->pos())) {
        CChildWnd::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    BuildMenu(menu);
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
}
