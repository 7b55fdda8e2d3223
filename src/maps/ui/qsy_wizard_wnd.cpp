/*
 * Paints a small text list, one header line and one line per band the wizard's ranking returns,
 * and sizes the window from the font's character metrics. Create makes the window from its
 * window-table entry and then applies the stored font, which in turn fits the window. Each paint
 * asks the ranking afresh and keeps the texts it drew in m_drawnRows.
 */
#include "maps/ui/qsy_wizard_wnd.h"

#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/ui/color_picker.h"
#include "output/log_check/qsy_wizard_rank.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <QPainter>

#include <cstdio>

namespace {

// These values index Colors(), so a new one needs its own RegisterColor call before painting uses
// it.
enum : int {
    QSYWIZARD_COLOR_BACKGROUND = 0,
    QSYWIZARD_COLOR_TEXT = 1,
    QSYWIZARD_COLOR_HEADER_BACKGROUND = 2,
    QSYWIZARD_COLOR_HEADER_TEXT = 3,
};

constexpr int kTextLeft = 3;

QColor wizardColor(const CChildWnd& w, int index) { return COLOR_toQColor(w.Colors()[size_t(index)]); }

} // namespace

bool CQsyWizardWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_QSYWIZARD);
    setSettingsSection("QsyWizard");
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_QSYWIZARD, e->titleBar,
                          e->resizable, e->vScroll, e->hScroll))
        return false;
    // Size 0 loads the stored font size instead of saving one, and also gives the window its first
    // fitted size.
    SetFontSize(0);
    return true;
}

bool CQsyWizardWnd::CanShow() const { return !RULES_isLocatorContest() && Context().bandCount >= 2; }

void CQsyWizardWnd::RegisterColors()
{
    RegisterColor(QSYWIZARD_COLOR_BACKGROUND, childwnd::rgb(0xB1, 0xEA, 0xFD), 0, "Background");
    RegisterColor(QSYWIZARD_COLOR_TEXT, childwnd::rgb(0, 0, 0), 0, "Text");
    RegisterColor(QSYWIZARD_COLOR_HEADER_BACKGROUND, childwnd::rgb(0xC8, 0xC8, 0xC8), 0, "Header background");
    RegisterColor(QSYWIZARD_COLOR_HEADER_TEXT, childwnd::rgb(0, 0, 0), 0, "Header text");
    LoadColors();
}

void CQsyWizardWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("10 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 1);
    // The fit multiplies CharWidth and LineHeight, so it has to follow the font change.
    FitToContent(0, 0);
}

int CQsyWizardWnd::FitToContent(int, int)
{
    // One line per contest band, the first of them taken by the header: six bands at 15 pixels
    // give 90, the header and five rows.
    SetClientSize(9 * CharWidth() + 28, RULES_getBandCount() * LineHeight());
    return 0;
}

void CQsyWizardWnd::PaintClient(QPainter& p, const QRect& client)
{
    p.save();
    p.translate(client.topLeft());
    p.setFont(ContentFont());
    p.setBackgroundMode(Qt::TransparentMode);
    const int h = LineHeight();
    p.fillRect(QRect(0, 0, client.width(), client.height()), wizardColor(*this, QSYWIZARD_COLOR_BACKGROUND));
    p.fillRect(QRect(0, 0, client.width(), h), wizardColor(*this, QSYWIZARD_COLOR_HEADER_BACKGROUND));

    m_drawnRows.clear();
    const std::string header = QSYWIZARD_isEnabled() ? QSYWIZARD_getCallsign() : "Disabled";
    p.setPen(wizardColor(*this, QSYWIZARD_COLOR_HEADER_TEXT));
    DrawTextAt(p, header, kTextLeft, 0);
    m_drawnRows.push_back(header);

    p.setPen(wizardColor(*this, QSYWIZARD_COLOR_TEXT));
    const int bands = RULES_getBandCount();
    // Three things end the list: the contest's band count, the ranking's capacity QSYWIZ_BANDS, or
    // a band of -1.
    for (int place = 0; place < bands && place < QSYWIZ_BANDS; ++place) {
        const int band = QSYWIZARD_getBandAt(place);
        if (band == -1)
            break;
        char row[32];
        // A score above 0 gives QSY, otherwise SKED; %3s pads a two-character band name to keep
        // the words aligned.
        std::snprintf(row, sizeof row, QSYWIZARD_getScore(band) > 0 ? "%3s QSY" : "%3s SKED", RULES_getBandName(band));
        DrawTextAt(p, row, kTextLeft, (place + 1) * h);
        m_drawnRows.push_back(row);
    }

    p.setPen(wizardColor(*this, QSYWIZARD_COLOR_HEADER_TEXT));
    DrawLine(p, 0, h - 1, client.width(), h - 1);
    p.restore();
}
