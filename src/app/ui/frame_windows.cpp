// The main window's information windows: creation from the window table, the refresh
// protocol, showing and hiding, and their layouts in the log header.
#include "foundation/settings_by_name.h"
#include "app/default_layout.h"
#include "app/ui/main_frame.h"
#include "app/window_table.h"
#include "audio/ui/contest_recorder_wnd.h"
#include "audio/ui/vu_meter_wnd.h"
#include "cluster/ui/dx_cluster_ann_wnd.h"
#include "cluster/ui/packet_wnd.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/string_table.h"
#include "foundation/zorder.h"
#include "keying/rtty/rtty_display_text.h"
#include "keying/rtty/rtty_settings.h"
#include "keying/rtty/ui/rtty_wnd.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "maps/ncdxf.h"
#include "maps/ui/ncdxf_wnd.h"
#include "maps/ui/grid_map_wnd.h"
#include "maps/ui/world_map_wnd.h"
#include "maps/ui/qsy_wizard_wnd.h"
#include "maps/ui/pileup_wnd.h"
#include "maps/ui/rotators_wnd.h"
#include "maps/ui/sked_wnd.h"
#include "network/ui/gab_wnd.h"
#include "network/ui/status_wnd.h"
#include "control/so2r/ui/secondary_radio_wnd.h"
#include "maps/ui/solar_wnd.h"
#include "qtc/ui/qtc_frame_commands.h"
#include "radio/ui/radio_wnd.h"
#include "refdata/ui/check_partial_wnd.h"
#include "refdata/ui/np1_wnd.h"
#include "station/entry_state.h"
#include "log/store/qso_record.h"
#include "refdata/exchange_db.h"
#include "rules/rules_access.h"
#include "windows/ui/check_call_wnd.h"
#include "windows/ui/check_country_wnd.h"
#include "windows/ui/clock_wnd.h"
#include "windows/ui/extra_info_wnd.h"
#include "windows/ui/mult_wnd.h"
#include "windows/ui/rate_wnd.h"
#include "windows/ui/rate_sheet_wnd.h"
#include "windows/ui/summary_wnd.h"
#include "windows/ui/zone_wnd.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace qxui {

namespace {
// The band maps (their fonts) and the statistics cost a third of the windows' creation at
// a log's open, gather nothing while hidden and are seldom shown: they are created when
// first used.
bool createdOnFirstUse(int index)
{
    return index == QX_WND_RADIO1 || index == QX_WND_RADIO2 || index == QX_WND_RATESHEET;
}
// A window of that class, created under the entry window.
template <class Window, class... Extra> std::unique_ptr<CChildWnd> made(QWidget* parent, Extra... extra)
{
    auto window = std::make_unique<Window>();
    window->Create(parent, extra...);
    return window;
}
} // namespace

CChildWnd* CQxFrame::GetChildWindow(int index)
{
    if (index < 0 || index >= QX_WND_COUNT)
        return nullptr;
    if (m_windowPending[size_t(index)]) {
        m_windowPending[size_t(index)] = false;
        CreateChildWindow(index);
    }
    return m_windows[size_t(index)].get();
}

CChildWnd* CQxFrame::ExistingChildWindow(int index) const
{
    return index >= 0 && index < QX_WND_COUNT ? m_windows[size_t(index)].get() : nullptr;
}

void CQxFrame::OnApp(uintptr_t wParam, intptr_t lParam)
{
    // The beacon refresh thread's results are taken over here, on this thread, before
    // anything paints them.
    if (wParam == QX_WND_NCDXF)
        NCDXF_applyStatusResult();
    const tagREFRESH_ACTION action = WNDTABLE_refreshAction(wParam, lParam);
    if (action.entry)
        RefreshEntry();
    for (int index : action.windows)
        if (CChildWnd* w = ExistingChildWindow(index))
            w->Refresh();
    if (action.secondaryStatus)
        if (auto* w = static_cast<CSecondaryRadioWnd*>(GetChildWindow(QX_WND_SECONDARYRADIO)))
            w->RefreshStatus();
    if (action.rttyAppend >= 0)
        if (auto* w = static_cast<CRttyWnd*>(GetChildWindow(action.rttyAppend)))
            w->InvalidateEntryStrip();
}

void CQxFrame::RefreshAllWindows(bool frequentOnly)
{
    OnApp(frequentOnly ? QX_REFRESH_FREQUENT : QX_REFRESH_ALL, 0);
}

void CQxFrame::ShowChildWindow(int index, int command, bool toggle)
{
    // Hiding a window not created yet leaves it so.
    CChildWnd* w = command == SW_HIDE && !toggle ? ExistingChildWindow(index) : GetChildWindow(index);
    if (!w)
        return;
    if (toggle)
        command = w->isVisible() ? SW_HIDE : SW_SHOW;
    // The N+1 search runs only while its window is shown. A window opened goes clear of
    // every window shown, whatever order they came in (the window tells the placement).
    if (index == QX_WND_NP1)
        static_cast<CNp1Wnd*>(w)->OnShowWindowHook(command);
    else
        w->ShowInfoWindow(command);
}

bool CQxFrame::ToggleChildWindow(int index)
{
    CChildWnd* w = GetChildWindow(index);
    if (!w)
        return true;
    if (w->IsAvailable())
        ShowChildWindow(index, SW_HIDE, true);
    return false;
}

bool CQxFrame::ShowWindowByIndex(int index)
{
    CChildWnd* w = GetChildWindow(index);
    if (!w || !w->IsAvailable())
        return true;
    ShowChildWindow(index, SW_SHOW, false);
    return false;
}

bool CQxFrame::HideWindowByIndex(int index)
{
    CChildWnd* w = GetChildWindow(index);
    if (!w || !w->IsAvailable())
        return true;
    ShowChildWindow(index, SW_HIDE, false);
    return false;
}

bool CQxFrame::WizzWindow(int index)
{
    CChildWnd* w = GetChildWindow(index);
    if (!w || !w->IsAvailable())
        return true;
    w->Wizz();
    return false;
}

bool CQxFrame::SetWindowColor(int index, int r, int g, int b, int slot)
{
    CChildWnd* w = GetChildWindow(index);
    if (!w || !w->IsAvailable())
        return true;
    w->SetColor(r, g, b, slot);
    return false;
}

int CQxFrame::MessageToChildWindow(int index, bool post, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CChildWnd* w = GetChildWindow(index);
    if (!w)
        return 0;
    // A window's own menu commands come as text commands too (QSORATE, CLEARGAB).
    if (message == QX_WM_COMMAND) {
        const auto run = [w, command = int(wParam)] {
            if (auto* rate = dynamic_cast<CRateWnd*>(w))
                return rate->RunMenuCommand(command);
            if (auto* gab = dynamic_cast<CGabWnd*>(w))
                return gab->RunMenuCommand(command);
            return false;
        };
        if (post) {
            QMetaObject::invokeMethod(w, run, Qt::QueuedConnection);
            return 1;
        }
        return run() ? 1 : 0;
    }
    // The only message every window answers is the fit-to-content request.
    if (message != QXM_BAND_DISPLAY_CHANGED)
        return 0;
    if (post) {
        QMetaObject::invokeMethod(w, [w, wParam, lParam] { w->FitToContent(int(wParam), int(lParam)); }, Qt::QueuedConnection);
        return 1;
    }
    return w->FitToContent(int(wParam), int(lParam));
}

void CQxFrame::SearchWorkedMultipliers()
{
    CChildWnd* w = GetChildWindow(QX_WND_CHECKPARTIAL);
    if (!w || !RULES_canSearchWorkedMultipliers())
        return;
    w->ShowInfoWindow(SW_SHOW);
    const tagQSO_v4* q = LOG_getEntryQso(-1);
    if (!q)
        return;
    // A locator of four characters or more in a V/UHF contest, else the callsign.
    const bool vhf = RULES_isVhfContest() != 0;
    const size_t locator = strnlen(q->szRcvd2, sizeof q->szRcvd2);
    const std::string text = vhf && locator >= 4 ? std::string(q->szRcvd2, locator)
                                                 : std::string(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall));
    DTB_searchWorkedMultipliers(text.c_str(), RULES_isLocatorContest() ? 1 : 0);
    w->update();
}

void CQxFrame::CreateChildWindow(int index)
{
    std::unique_ptr<CChildWnd>& slot = m_windows[size_t(index)];
    switch (index) {
    case QX_WND_CHECKPARTIAL: slot = made<CCheckPartialWnd>(m_entry); return;
    case QX_WND_NP1: slot = made<CNp1Wnd>(m_entry); return;
    case QX_WND_PACKETCLUSTER: slot = made<CPacketWnd>(m_entry); return;
    case QX_WND_DXCLUSTERANN: slot = made<CDxClusterAnnWnd>(m_entry); return;
    case QX_WND_SUMMARY: slot = made<CSummaryWnd>(m_entry); return;
    case QX_WND_RATESHEET: slot = made<CRateSheetWnd>(m_entry); return;
    case QX_WND_CLOCK: slot = made<CClockWnd>(m_entry); return;
    case QX_WND_EXTRAINFO: slot = made<CExtraInfoWnd>(m_entry); return;
    case QX_WND_CHECKCALL: slot = made<CCheckCallWnd>(m_entry); return;
    case QX_WND_CHECKCOUNTRY: slot = made<CCheckCountryWnd>(m_entry); return;
    case QX_WND_MULT: slot = made<CMultWnd>(m_entry); return;
    case QX_WND_ZONE: case QX_WND_ZONE2: slot = made<CZoneWnd>(m_entry, index); return;
    case QX_WND_SOLAR: slot = made<CSolarWnd>(m_entry); return;
    case QX_WND_CONTESTRECORDER: slot = made<CContestRecorderWnd>(m_entry); return;
    case QX_WND_PARTNER: slot = made<CPileUpWnd>(m_entry); return;
    case QX_WND_SKED: slot = made<CSkedWnd>(m_entry); return;
    case QX_WND_RADIO1: case QX_WND_RADIO2: slot = made<CRadioWnd>(m_entry, index); return;
    case QX_WND_NCDXF: slot = made<CNcdxfWnd>(m_entry); return;
    case QX_WND_GRIDSQUAREMAP: slot = made<CGridSquareMapWnd>(m_entry); return;
    case QX_WND_MAP: slot = made<CMapWnd>(m_entry); return;
    case QX_WND_QSYWIZARD: slot = made<CQsyWizardWnd>(m_entry); return;
    case QX_WND_RTTY1: case QX_WND_RTTY2: slot = made<CRttyWnd>(m_entry, index); return;
    case QX_WND_GAB: slot = made<CGabWnd>(m_entry); return;
    case QX_WND_VUMETER: slot = made<CVuMeterWnd>(m_entry); return;
    case QX_WND_STATUS: {
        auto status = std::make_unique<CStatusWnd>();
        // A station of many computers: the rows stay above the entry line and scroll.
        status->SetAreaHeight([this] { return ENTRY_captionRowTop(m_metrics, m_entry->height(), m_visibleLogLines); });
        status->Create(m_entry);
        slot = std::move(status);
        return;
    }
    case QX_WND_SECONDARYRADIO: slot = made<CSecondaryRadioWnd>(m_entry); return;
    case QX_WND_ROTATORS: slot = made<CRotatorsWnd>(m_entry); return;
    case QX_WND_RATE: {
        auto rate = std::make_unique<CRateWnd>();
        rate->SetFrameState([this] {
            return tagRATE_FRAME_STATE {IsHeadphoneLatch(), IsHeadphoneToggle(), IsHeadphoneSplit(),
                                        m_ticks.IsCqRepeatRunning()};
        });
        rate->Create(m_entry);
        slot = std::move(rate);
        return;
    }
    default:
        break;
    }
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(index);
    auto window = std::make_unique<CChildWnd>();
    window->CreateInfoWindow(m_entry, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                             childwnd::Rect{e->left, e->top, e->right, e->bottom}, index, e->titleBar, e->resizable,
                             e->vScroll, e->hScroll);
    slot = std::move(window);
}

void CQxFrame::CreateInformationWindows()
{
    tagCHILDWND_CONTEXT& context = CChildWnd::Context();
    context.privateFeatures = m_privateFeatures;
    context.contestId = LOG_getContestId();
    context.entryCategory = LOG_getCategoryId();
    context.modeCategory = LOG_getModeCategoryId();
    context.bandCount = RULES_getBandCount();
    context.modeCount = RULES_getModeCount();
    // The rate window's band-change counters restart at the top of the hour.
    m_ticks.Hooks().hasHourlyQsyLimit = [] { return RULES_getQsyLimitPerHour() > 0; };
    // The RTTY displays' letters/figures table and patterns, before any RTTY window.
    RTTY_buildShiftTable();
    RTTY_compilePatterns();
    RTTY_loadSettings();
    // The slower step starts radio 1's modem, and radio 2's once radio 1's has answered
    // or has nothing to start.
    m_ticks.Hooks().rtty1SlowTick = [this] {
        auto* w = static_cast<CRttyWnd*>(GetChildWindow(QX_WND_RTTY1));
        return w ? w->StartModem() : -1;
    };
    m_ticks.Hooks().rtty2SlowTick = [this] {
        if (auto* w = static_cast<CRttyWnd*>(GetChildWindow(QX_WND_RTTY2)))
            w->StartModem();
    };
    auto create = [this](int index) {
        if (index == QX_WND_RATESHEET)
            CRateSheetWnd::SettleStoredChoices();
        if (!createdOnFirstUse(index)) {
            CreateChildWindow(index);
            return;
        }
        m_windowPending[size_t(index)] = true;
    };
    tagLOG_HEADER* header = LOG_getHeader();
    const bool defaults = LOG_wasFileMissing() || header->byCreateDefaultWindows != 0;
    const std::vector<int> defaultWindows =
        WNDTABLE_parseDefaultOpened(APP_readSetting("Options", "DefaultOpenedChildWnds", "0 1 2 4 5 6"));
    // A window never placed has no position in the settings until its creation writes its
    // default one: the default windows without one are placed once they are shown.
    std::vector<int> unplaced;
    if (defaults)
        for (int index : defaultWindows)
            if (APP_readSetting("Position", WNDTABLE_get(index)->settingsName, "").empty())
                unplaced.push_back(index);
    // The faces the band maps map are the whole program's: mapped before the first window
    // measures its font. (Mapped later, the clock measured one face and drew another, and
    // its sunrise and sunset ran together.)
    CRadioWnd::InstallFontSubstitutes();
    for (int index : WNDTABLE_creationOrderFirst())
        create(index);
    for (int index : WNDTABLE_creationOrderSecond())
        create(index);

    if (!defaults) {
        // The saved layout comes back as the user left it.
        m_placing = true;
        for (int position = 0; position < QX_LAYOUT_SLOTS; ++position) {
            const int index = ZORDER_getAt(position);
            if (index < 0)
                break;
            CChildWnd* w = GetChildWindow(index);
            if (w && w->IsAvailable()) {
                if (index == QX_WND_NP1)
                    static_cast<CNp1Wnd*>(w)->OnFrameHook();
                else
                    w->ShowNoActivate();
            }
        }
        m_placing = false;
        // The header holds what is on the screen once every window is back, whatever each
        // window's showing saved on the way.
        CChildWnd::Context().saveWindowLayouts();
    } else {
        if (header->byCreateDefaultWindows) {
            header->byCreateDefaultWindows = 0;
            LOG_saveHeader();
        }
        // The default windows are placed together, the tallest first, once all are shown.
        m_placing = true;
        for (int index : defaultWindows) {
            CChildWnd* w = GetChildWindow(index);
            if (w && w->IsAvailable())
                ShowChildWindow(index, SW_SHOW, false);
        }
        m_placing = false;
        placeDefaultWindows(defaultWindows, unplaced);
    }
}

namespace {
childwnd::Rect placementOf(const CChildWnd* w)
{
    childwnd::Rect r;
    int color = 0;
    w->GetPlacement(r, color);
    return r;
}

// A window to the rectangle given in the placement's coordinates.
void moveTo(CChildWnd* w, const childwnd::Rect& from, const childwnd::Rect& to)
{
    if (to.width() != from.width() || to.height() != from.height())
        w->resize(to.width(), to.height());
    if (to.left != from.left || to.top != from.top)
        w->move(w->pos() + QPoint(to.left - from.left, to.top - from.top));
}
} // namespace

void CQxFrame::placeDefaultWindows(const std::vector<int>& defaults, const std::vector<int>& unplaced)
{
    // Placed at the size they take: a window fits its content as it paints.
    for (int index : defaults)
        if (CChildWnd* w = ExistingChildWindow(index); w && w->isVisible()) {
            w->repaint();
            QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
        }
    for (int index : unplaced)
        m_groupPlaced[size_t(index)] = true;
    m_groupOrder = defaults;
    m_cutToArea.fill(false);
    placeGroup(defaults, unplaced);
    fitGroup(unplaced);
}

bool CQxFrame::groupCrowded() const
{
    const int width = m_entry->width(), height = ENTRY_captionRowTop(m_metrics, m_entry->height(), m_visibleLogLines);
    for (int index = 0; index < QX_WND_COUNT; ++index) {
        const CChildWnd* w = ExistingChildWindow(index);
        if (!w || !w->isVisible() || !m_groupPlaced[size_t(index)])
            continue;
        if (m_cutToArea[size_t(index)])
            return true;
        const QRect r = w->geometry();
        if (r.right() >= width || r.bottom() >= height || r.left() < 0 || r.top() < 0)
            return true;
        for (const auto& other : m_windows)
            if (other && other.get() != w && other->isVisible() && other->geometry().intersects(r))
                return true;
    }
    return false;
}

void CQxFrame::fitGroup(const std::vector<int>& unplaced)
{
    for (;;) {
        std::vector<int> shown;
        for (int index : m_groupOrder)
            if (const CChildWnd* w = ExistingChildWindow(index); w && w->isVisible() && m_groupPlaced[size_t(index)])
                shown.push_back(index);
        if (shown.size() <= 1 || !groupCrowded())
            return;
        // One larger than the whole area, which would stand cut, goes first (the least useful
        // of them); then the least useful one.
        int least = shown.back();
        for (int index : shown)
            if (m_cutToArea[size_t(index)])
                least = index;
        shown.erase(std::find(shown.begin(), shown.end(), least));
        m_groupPlaced[size_t(least)] = m_autoPlaced[size_t(least)] = false;
        ShowChildWindow(least, SW_HIDE, false);
        std::vector<int> again;
        for (int index : unplaced)
            if (std::find(shown.begin(), shown.end(), index) != shown.end())
                again.push_back(index);
        placeGroup(shown, again);
    }
}

void CQxFrame::placeGroup(const std::vector<int>& defaults, const std::vector<int>& unplaced)
{
    // Above the entry line's captions, clear of the windows the user placed and of each other.
    std::vector<childwnd::Rect> kept, sizes;
    std::vector<CChildWnd*> moved;
    for (int index = 0; index < QX_WND_COUNT; ++index) {
        CChildWnd* w = ExistingChildWindow(index);
        if (!w || !w->isVisible() || std::find(unplaced.begin(), unplaced.end(), index) != unplaced.end())
            continue;
        kept.push_back(placementOf(w));
    }
    for (int index : unplaced) {
        CChildWnd* w = ExistingChildWindow(index);
        if (!w || !w->isVisible())
            continue;
        sizes.push_back(placementOf(w));
        moved.push_back(w);
    }
    const int width = m_entry->width(), height = ENTRY_captionRowTop(m_metrics, m_entry->height(), m_visibleLogLines);
    const std::vector<std::optional<childwnd::Rect>> places = DEFLAYOUT_placeWindows(width, height, kept, sizes);
    m_placing = true;
    for (size_t i = 0; i < moved.size(); ++i)
        if (places[i])
            moveTo(moved[i], sizes[i], *places[i]);
    m_placing = false;
    // What found no spot together, and a window the user placed that now lies over another
    // (its size is this contest's), goes where it fits among the others. A window that fits
    // nowhere may then lie over a smaller one, which moves to a free spot if one is left.
    for (int index : defaults)
        placeWindow(index);
    std::vector<int> smallestFirst = defaults;
    auto area = [this](int index) {
        const CChildWnd* w = ExistingChildWindow(index);
        return w ? w->width() * w->height() : 0;
    };
    std::stable_sort(smallestFirst.begin(), smallestFirst.end(), [&area](int a, int b) { return area(a) < area(b); });
    // A larger window that found no free spot may come to lie over a smaller one placed
    // before it in the same pass: that one goes again, until nothing moves.
    for (int pass = 0; pass < 3; ++pass) {
        bool moved = false;
        for (int index : smallestFirst) {
            const CChildWnd* w = ExistingChildWindow(index);
            const QRect before = w ? w->geometry() : QRect();
            placeWindow(index);
            moved = moved || (w && w->geometry() != before);
        }
        if (!moved)
            break;
    }
}

void CQxFrame::placeWindow(int index)
{
    CChildWnd* w = ExistingChildWindow(index);
    if (!w || !w->isVisible() || m_placing)
        return;
    std::vector<childwnd::Rect> kept;
    for (const auto& other : m_windows)
        if (other && other.get() != w && other->isVisible())
            kept.push_back(placementOf(other.get()));
    const int width = m_entry->width(), height = ENTRY_captionRowTop(m_metrics, m_entry->height(), m_visibleLogLines);
    // A window larger than the whole area (Rate on a small or highly scaled screen) is cut
    // to it: its borders and close box stay in sight, the rest of its content is cut.
    if (w->width() > width || w->height() > height) {
        m_placing = true;
        w->resize(std::min(w->width(), std::max(width, 1)), std::min(w->height(), std::max(height, 1)));
        m_placing = false;
        // A window that fits its content loses some of it; one the user sizes scrolls.
        m_cutToArea[size_t(index)] = !WNDTABLE_get(index)->resizable;
    }
    const childwnd::Rect from = placementOf(w);
    std::optional<childwnd::Rect> place = DEFLAYOUT_placeAmong(width, height, kept, from);
    // No free spot at its size: one that states its smallest useful size takes the free spot
    // that holds it largest, never below that size (a band map beside the RTTY window on a
    // 1400 x 900 screen: narrower, whole); otherwise it goes where it hides the least.
    const QSize least = w->minimumSize();
    if (!place && !least.isEmpty() && (least.width() < from.width() || least.height() < from.height()))
        place = DEFLAYOUT_placeShrunk(width, height, kept, from, std::min(least.width(), from.width()),
                                      std::min(least.height(), from.height()));
    if (!place)
        place = DEFLAYOUT_leastCovering(width, height, kept, from);
    m_placing = true;
    moveTo(w, from, *place);
    m_placing = false;
    m_autoPlaced[size_t(index)] = true;
}

void CQxFrame::regroup()
{
    m_regroupPending = false;
    std::vector<int> group;
    bool crowded = false;
    const int width = m_entry->width(), height = ENTRY_captionRowTop(m_metrics, m_entry->height(), m_visibleLogLines);
    for (int index = 0; index < QX_WND_COUNT; ++index) {
        CChildWnd* w = ExistingChildWindow(index);
        if (!w || !w->isVisible() || !m_groupPlaced[size_t(index)])
            continue;
        group.push_back(index);
        const QRect r = w->geometry();
        if (r.right() >= width || r.bottom() >= height || r.left() < 0 || r.top() < 0)
            crowded = true;
        for (const auto& other : m_windows)
            if (other && other.get() != w && other->isVisible() && other->geometry().intersects(r))
                crowded = true;
    }
    // The first log's windows, once one of them has grown over another, are placed together
    // again, the tallest first, as at the opening.
    if (crowded) {
        m_cutToArea.fill(false);
        placeGroup(group, group);
        fitGroup(group);
    }
}

void CQxFrame::windowSizedItself(int index)
{
    if (index >= 0 && index < QX_WND_COUNT && m_groupPlaced[size_t(index)]) {
        if (!m_regroupPending && !m_placing) {
            m_regroupPending = true;
            QMetaObject::invokeMethod(this, [this] { regroup(); }, Qt::QueuedConnection);
        }
        return;
    }
    if (index < 0 || index >= QX_WND_COUNT || !m_autoPlaced[size_t(index)] || m_placing || m_replacePending[size_t(index)])
        return;
    // A floating window is sized by the window manager too, as the user drags its border.
    if (CChildWnd* w = ExistingChildWindow(index); !w || w->isWindow())
        return;
    // Once the change is over: a window fits its content in several steps.
    m_replacePending[size_t(index)] = true;
    QMetaObject::invokeMethod(this, [this, index] {
        m_replacePending[size_t(index)] = false;
        if (m_autoPlaced[size_t(index)])
            placeWindow(index);
    }, Qt::QueuedConnection);
}

void CQxFrame::CloseInformationWindows()
{
    // A window never used has no layout to save: the log keeps the one it holds.
    m_windowPending.fill(false);
    m_autoPlaced.fill(false);
    m_groupPlaced.fill(false);
    m_cutToArea.fill(false);
    m_groupOrder.clear();
    // Every layout is taken before any window goes: a window's place in the activation
    // order is counted among the windows shown.
    bool any = false;
    for (const auto& w : m_windows)
        if (w) {
            SaveWindowLayout(w.get());
            any = true;
        }
    for (int index : WNDTABLE_creationOrderFirst())
        m_windows[size_t(index)].reset();
    for (int index : WNDTABLE_creationOrderSecond())
        m_windows[size_t(index)].reset();
    RTTY_freePatterns();
    if (m_qtc)
        m_qtc->OnLogClosed();
    if (any)
        LOG_saveHeader();
}

void CQxFrame::SaveWindowLayout(CChildWnd* window)
{
    if (LOG_getFilePath().empty())
        return;
    childwnd::Rect r;
    int color = 0;
    window->GetPlacement(r, color);
    // A hidden window keeps its rectangle but no place in the activation order. A window
    // being shown counts as shown: its own move and size on its first show come before Qt
    // calls it visible, and they are saved too. The places are counted among the shown
    // windows, so that the order read back at the next opening has no gap where it would
    // stop.
    auto shown = [this](int index) {
        const CChildWnd* w = ExistingChildWindow(index);
        return w && !w->isHidden();
    };
    int position = -1;
    if (shown(window->GetIndex())) {
        position = 0;
        for (int at = 0, index; (index = ZORDER_getAt(at)) >= 0 && index != window->GetIndex(); ++at)
            if (shown(index))
                ++position;
        if (ZORDER_find(window->GetIndex()) < 0)
            position = -1;
    }
    LOG_setWindowLayout(window->GetIndex(), LogRect{r.left, r.top, r.right, r.bottom}, position, uint8_t(color));
}

bool CQxFrame::FindSnapEdges(int index, childwnd::SnapEdges& edges) const
{
    CChildWnd* moving = ExistingChildWindow(index);
    if (!moving)
        return false;
    std::vector<childwnd::Rect> others;
    for (const auto& w : m_windows)
        if (w && w.get() != moving && w->isVisible()) {
            const QRect g = w->geometry();
            others.push_back(childwnd::Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        }
    const QRect g = moving->geometry();
    edges = childwnd::findSnapEdges(childwnd::Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}, others);
    return !others.empty();
}

void CQxFrame::ShowWwv()
{
    showSolar(CSolarWnd::CMD_WWV);
}

void CQxFrame::ShowWcy()
{
    showSolar(CSolarWnd::CMD_WCY);
}

void CQxFrame::showSolar(int command)
{
    CChildWnd* w = GetChildWindow(QX_WND_SOLAR);
    if (!w)
        return;
    ShowChildWindow(QX_WND_SOLAR, SW_SHOW, false);
    static_cast<CSolarWnd*>(w)->OnCommand(command);
}

int CQxFrame::GetCheckPartialCapacity() const
{
    auto* w = static_cast<CCheckPartialWnd*>(ExistingChildWindow(QX_WND_CHECKPARTIAL));
    return w ? w->GetDisplayCapacity() : 0;
}

int CQxFrame::GetNp1Capacity() const
{
    auto* w = static_cast<CNp1Wnd*>(ExistingChildWindow(QX_WND_NP1));
    return w ? w->GetDisplayCapacity() : 0;
}

} // namespace qxui
