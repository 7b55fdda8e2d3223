/*
 * Shows the partner list as rows of text and turns mouse and menu actions into changes of that
 * list. The entries are held behind the PILEUP_ functions; a paint reads them anew and notes in
 * three hit maps which slot each drawn call belongs to. EntryAt turns a point into an area and a
 * slot through those maps, and double clicks and the context menu act on that pair, so they depend
 * on the last paint. The properties dialog loads the settings into its controls when built and
 * writes them back on OK, after which the window is sized again for the new number of rows.
 */
#include "maps/ui/pileup_wnd.h"

#include "foundation/settings_by_name.h"
#include "app/window_table.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "foundation/child_wnd_layout.h"
#include "foundation/ui/color_picker.h"
#include "log/entry/entry_operations.h"
#include "maps/pileup.h"
#include "platform/post_queue.h"
#include "platform/text_encoding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

enum : int {
    PARTNER_COLOR_BACKGROUND = 0,
    PARTNER_COLOR_RUN = 1,
    PARTNER_COLOR_SUPPORT = 2,
    PARTNER_COLOR_MARK = 3,
    PARTNER_COLOR_SEPARATOR = 4,
};

QString partnerText(const std::string& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

QColor partnerColor(uint32_t value) { return COLOR_toQColor(value); }

childwnd::Rect partnerRowRect(int top, int width, int height) { return childwnd::Rect{0, top, width, top + height}; }

// The slot number travels as the pointer value. Slot 0 becomes a null pointer, so a hit has to be
// judged by what Lookup returns, not by the pointer.
void* slotValue(int slot) { return reinterpret_cast<void*>(intptr_t(slot)); }

} // namespace

CPileUpWnd::~CPileUpWnd() = default;

bool CPileUpWnd::Create(QWidget* parent)
{
    const tagWINDOW_TABLE_ENTRY* e = WNDTABLE_get(QX_WND_PARTNER);
    setSettingsSection("PileUp");
    if (!CreateInfoWindow(parent, e->settingsName, e->titleId, APP_string(unsigned(e->titleId), e->title), e->helpTopic,
                          childwnd::Rect{e->left, e->top, e->right, e->bottom}, QX_WND_PARTNER, e->titleBar, e->resizable,
                          e->vScroll, e->hScroll))
        return false;
    SetFontSize(0);
    return true;
}

void CPileUpWnd::RegisterColors()
{
    // A list saved when the window had four colours gets the "Mark" colour in third place.
    const std::string stored = APP_readSetting("Color", GetSettingsName().c_str(), "");
    std::istringstream in(stored);
    std::vector<std::string> values;
    for (std::string value; in >> value;)
        values.push_back(value);
    // The four values "a b c d" become "a b FF0000 c d". A shorter list is first filled from the
    // factory colours: "FFFFFF" alone becomes "FFFFFF 000000 FF0000 0000FF C8C8C8". An empty list
    // or one with five or more values is left as it is.
    if (!values.empty() && values.size() < 5) {
        const char* factory[4] = {"B1EAFD", "000000", "0000FF", "C8C8C8"};
        while (values.size() < 4)
            values.push_back(factory[values.size()]);
        const std::string upgraded = values[0] + " " + values[1] + " FF0000 " + values[2] + " " + values[3];
        // Written back before LoadColors runs, so that the loaded list already has the five-colour
        // order of the enum.
        APP_writeSetting("Color", GetSettingsName().c_str(), upgraded.c_str());
    }
    RegisterColor(PARTNER_COLOR_BACKGROUND, childwnd::rgb(0xB1, 0xEA, 0xFD), 0, "Background");
    RegisterColor(PARTNER_COLOR_RUN, childwnd::rgb(0, 0, 0), 0, "Text as Run");
    RegisterColor(PARTNER_COLOR_SUPPORT, childwnd::rgb(0, 0, 0xFF), 0, "Text as Support");
    RegisterColor(PARTNER_COLOR_MARK, childwnd::rgb(0xFF, 0, 0), 0, "Mark");
    RegisterColor(PARTNER_COLOR_SEPARATOR, childwnd::rgb(0xC8, 0xC8, 0xC8), 0, "Separator");
    LoadColors();
    passColours();
}

void CPileUpWnd::passColours()
{
    // A size above 2 covers both indexes read here, 1 and 2.
    if (Colors().size() > PARTNER_COLOR_SUPPORT) {
        PILEUP_setOwnStation(Colors()[PARTNER_COLOR_RUN]);
        PILEUP_setSecondStation(Colors()[PARTNER_COLOR_SUPPORT]);
    }
}

void CPileUpWnd::SetFontSize(int size)
{
    if (size == 0)
        size = LoadFontSize("10 0");
    else
        SaveFontSize(size);
    CreateContentFont("", size, 400, 1);
    FitToContent(0, 0);
}

int CPileUpWnd::RowCount() const
{
    if (!PILEUP_getRealTime())
        return PILEUP_STACK_SLOTS;
    // Must agree with the rows PaintClient draws. With nine stack slots this is 9 without
    // realtime, 11 on a support station (run entry and separator added), and 13 on a running
    // station with three realtime slots.
    return PILEUP_isSupportStation() ? PILEUP_STACK_SLOTS + 2 : PILEUP_getRealTimeSlots() + PILEUP_STACK_SLOTS + 1;
}

int CPileUpWnd::FitToContent(int, int)
{
    // The label takes 3 characters and 3 pixels, which leaves 14 characters and 3 pixels for the
    // call. At character width 8 the window is 142 pixels wide and calls start at 27.
    SetClientSize(17 * CharWidth() + 6, RowCount() * LineHeight());
    return 0;
}

void CPileUpWnd::PaintClient(QPainter& p, const QRect& client)
{
    // The colours dialog may have changed the role colours the list places entries with.
    passColours();
    p.save();
    p.translate(client.topLeft());
    p.fillRect(QRect(0, 0, client.width(), client.height()), partnerColor(Colors()[PARTNER_COLOR_BACKGROUND]));
    p.setFont(ContentFont());
    p.setBackgroundMode(Qt::TransparentMode);
    // The maps are rebuilt along with the rows, so a removed entry can no longer be hit after the
    // repaint.
    m_stackRows.RemoveAll();
    m_supportRows.RemoveAll();
    m_runRows.RemoveAll();
    m_drawnRows.clear();
    const int h = LineHeight(), w = client.width();
    const int textX = 3 * CharWidth() + 3;
    int row = 0;
    // Draws one line and moves row on, even for an empty entry, so slots keep their places on
    // screen when others are cleared.
    auto drawEntry = [&](const tagPILEUP_ENTRY& e, CMapRectToPtr& hits, int slot, const std::string& label) {
        const QRect line(0, row * h, w, h);
        if (!label.empty()) {
            p.setPen(partnerColor(Colors()[PARTNER_COLOR_MARK]));
            p.drawText(QRect(3, line.top(), textX - 3, h), Qt::AlignLeft | Qt::AlignVCenter, partnerText(label));
        }
        // An empty slot gets no hit rectangle: a double click there finds nothing, and the menu's
        // Delete is disabled.
        if (!e.callsign.empty()) {
            p.setPen(partnerColor(e.colour));
            p.drawText(QRect(textX, line.top(), w - textX, h), Qt::AlignLeft | Qt::AlignVCenter, partnerText(e.callsign));
            hits.SetAt(partnerRowRect(line.top(), w, h), slotValue(slot));
        }
        m_drawnRows.push_back(label + e.callsign);
        ++row;
    };
    if (PILEUP_getRealTime()) {
        if (PILEUP_isSupportStation()) {
            // The run area has a single entry, so slot 0 is just a filler; deleteEntry ignores the
            // slot for this area.
            drawEntry(PILEUP_getRealTimeRunEntry(), m_runRows, 0, "");
        } else {
            for (int slot = 0; slot < PILEUP_getRealTimeSlots(); ++slot)
                drawEntry(PILEUP_getRealTimeSupportEntry(slot), m_supportRows, slot, "");
        }
        // The separator is put in no hit map, so clicks on it find no entry.
        const QRect separator(0, row * h, w, h);
        p.fillRect(separator, partnerColor(Colors()[PARTNER_COLOR_SEPARATOR]));
        p.setPen(partnerColor(Colors()[PARTNER_COLOR_MARK]));
        p.drawText(separator, Qt::AlignCenter, QStringLiteral("STACK"));
        m_drawnRows.push_back("STACK");
        ++row;
    }
    for (int slot = 0; slot < PILEUP_STACK_SLOTS; ++slot) {
        char label[8];
        // Slots count from 0 and labels from 1: slot 0 is labelled "1:".
        std::snprintf(label, sizeof label, "%d:", slot + 1);
        drawEntry(PILEUP_getEntry(slot), m_stackRows, slot, label);
    }
    p.restore();
}

bool CPileUpWnd::EntryAt(int x, int y, int& area, int& slot) const
{
    void* value = nullptr;
    const std::pair<const CMapRectToPtr*, int> maps[] = {{&m_stackRows, AREA_STACK}, {&m_supportRows, AREA_SUPPORT},
                                                         {&m_runRows, AREA_RUN}};
    // The kind of entry follows from which map holds the point, as the stored value is no more
    // than a slot number.
    for (const auto& [map, kind] : maps)
        if (map->Lookup(x, y, value)) {
            area = kind;
            slot = int(reinterpret_cast<intptr_t>(value));
            return true;
        }
    // A miss sets both outputs as well, so a caller may use them without testing the result, as
    // contextMenuEvent does.
    area = AREA_NONE;
    slot = -1;
    return false;
}

void CPileUpWnd::deleteEntry(int area, int slot)
{
    // Stack entries are removed by index, while the realtime areas have their slot cleared.
    if (area == AREA_STACK)
        PILEUP_removeAt(slot);
    else if (area == AREA_SUPPORT)
        PILEUP_clearRealTimeSupport(slot);
    else if (area == AREA_RUN)
        PILEUP_clearRealTimeRun();
    update();
}

void CPileUpWnd::ActivateAt(int x, int y, bool ctrl)
{
    int area = AREA_NONE, slot = -1;
    if (!EntryAt(x, y, area, slot))
        return;
    if (ctrl)
        deleteEntry(area, slot);
    else
        LOG_applyToEntry(area, slot);
    update();
}

void CPileUpWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (ClientRect().contains(event->pos()) && event->button() == Qt::LeftButton) {
        const QPoint at = event->pos() - ClientRect().topLeft();
        ActivateAt(at.x(), at.y(), (event->modifiers() & Qt::ControlModifier) != 0);
    }
    CChildWnd::mouseDoubleClickEvent(event);
}

void CPileUpWnd::BuildMenu(QMenu& menu, int area, int slot)
{
    // The menu actions carry a command number and nothing else, so the entry under the pointer is
    // remembered here for CMD_DELETE.
    m_menuArea = area;
    m_menuSlot = slot;
    auto add = [this, &menu](const char* text, int command, bool enabled) {
        // The inner lambda copies command, because it runs after this helper's call has ended;
        // menu is used by reference only while the items are being added.
        QAction* a = menu.addAction(QString::fromLatin1(text), this, [this, command] { OnCommand(command); });
        a->setData(command);
        a->setEnabled(enabled);
    };
    add("Delete all\tAlt-BS", CMD_DELETE_ALL, true);
    add("Delete", CMD_DELETE, area != AREA_NONE);
    add("Properties...", CMD_PROPERTIES, true);
}

void CPileUpWnd::contextMenuEvent(QContextMenuEvent* event)
{
    // Outside the client area the base class supplies the menu.
    if (!ClientRect().contains(event->pos())) {
        CChildWnd::contextMenuEvent(event);
        return;
    }
    const QPoint at = event->pos() - ClientRect().topLeft();
    int area = AREA_NONE, slot = -1;
    // On a miss, area and slot come back as AREA_NONE and -1, and BuildMenu then disables Delete.
    EntryAt(at.x(), at.y(), area, slot);
    QMenu menu(this);
    BuildMenu(menu, area, slot);
    menu.addSeparator();
    BuildContextMenu(menu);
    AppendSingleClickMenuItem(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
}

void CPileUpWnd::OnCommand(int command)
{
    switch (command) {
    case CMD_DELETE_ALL:
        PILEUP_clear();
        update();
        return;
    case CMD_DELETE:
        // Repeats the condition of the disabled menu item, since OnCommand is public and can be
        // called without a menu.
        if (m_menuArea != AREA_NONE)
            deleteEntry(m_menuArea, m_menuSlot);
        return;
    case CMD_PROPERTIES:
        ShowProperties();
        return;
    default:
        return;
    }
}

void CPileUpWnd::ShowProperties()
{
    CPileUpPropertiesDlg dialog(this);
    // A result of 1 is taken as OK. Turning realtime on or changing the slot count alters
    // RowCount, hence the resize before the repaint.
    if (dialog.DoModal() == 1) {
        FitToContent(0, 0);
        update();
    }
}

CPileUpPropertiesDlg::CPileUpPropertiesDlg(QWidget* parent) : CExtendedDialog(507, parent)
{
    SetCaption("Partner Properties");
    SetForwardKeys(true);
    auto* layout = new QVBoxLayout(this);
    m_realTime = new QCheckBox(QStringLiteral("Enable realtime"), this);
    m_realTime->setObjectName(QStringLiteral("check1144"));
    m_noFiltering = new QCheckBox(QStringLiteral("No band / mode filtering"), this);
    m_noFiltering->setObjectName(QStringLiteral("check1146"));
    // The doubled ampersand makes Qt show a single one instead of marking a shortcut letter.
    m_whenSandP = new QCheckBox(QStringLiteral("Enable when S&&Ping"), this);
    m_whenSandP->setObjectName(QStringLiteral("check1677"));
    m_runnerSlots = new QComboBox(this);
    m_runnerSlots->setObjectName(QStringLiteral("combo1678"));
    m_runnerSlots->addItems({QStringLiteral("Display one slot"), QStringLiteral("Display two slots"),
                             QStringLiteral("Display three slots")});
    m_supportSlot = new QComboBox(this);
    m_supportSlot->setObjectName(QStringLiteral("combo1679"));
    m_supportSlot->addItems({QStringLiteral("Send to the first slot"), QStringLiteral("Send to the second slot"),
                             QStringLiteral("Send to the third slot")});
    layout->addWidget(m_realTime);
    layout->addWidget(m_whenSandP);
    layout->addWidget(new QLabel(QStringLiteral("As runner"), this));
    layout->addWidget(m_runnerSlots);
    layout->addWidget(new QLabel(QStringLiteral("As support"), this));
    layout->addWidget(m_supportSlot);
    layout->addWidget(m_noFiltering);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(box);
    // OK goes through this class's accept, which stores the settings; Cancel goes straight to
    // reject and changes none.
    connect(box, &QDialogButtonBox::accepted, this, &CPileUpPropertiesDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_realTime->setChecked(PILEUP_getRealTime() != 0);
    m_noFiltering->setChecked(PILEUP_getNoFiltering() != 0);
    m_whenSandP->setChecked(PILEUP_getRealTimeWhenSandP() != 0);
    // A count of 1 to 3 maps to index 0 to 2, and Apply adds the 1 back. The clamp keeps the index
    // valid: a stored 0 selects the first item and a stored 5 the third.
    m_runnerSlots->setCurrentIndex(std::clamp(PILEUP_getRealTimeSlots() - 1, 0, 2));
    // This setting is zero-based already, so it needs no shift.
    m_supportSlot->setCurrentIndex(std::clamp(PILEUP_getRealTimeSupportSlot(), 0, 2));
    // clicked is emitted for user actions and not for setChecked, so the first state has to be set
    // by the direct call below.
    connect(m_realTime, &QCheckBox::clicked, this, &CPileUpPropertiesDlg::updateEnabled);
    updateEnabled();
}

// The "no filtering" box is left out because it applies with realtime off too.
void CPileUpPropertiesDlg::updateEnabled()
{
    const bool on = m_realTime->isChecked();
    m_whenSandP->setEnabled(on);
    m_runnerSlots->setEnabled(on);
    m_supportSlot->setEnabled(on);
}

void CPileUpPropertiesDlg::Apply()
{
    PILEUP_setRealTime(m_realTime->isChecked() ? 1 : 0);
    // With realtime off, the three dependent settings keep their stored values, even if their
    // controls were changed before the box was unticked.
    if (m_realTime->isChecked()) {
        PILEUP_setRealTimeWhenSandP(m_whenSandP->isChecked() ? 1 : 0);
        PILEUP_setRealTimeSlots(m_runnerSlots->currentIndex() + 1);
        PILEUP_setRealTimeSupportSlot(m_supportSlot->currentIndex());
    }
    PILEUP_setNoFiltering(m_noFiltering->isChecked() ? 1 : 0);
}

void CPileUpPropertiesDlg::accept()
{
    // Storing comes before the base class ends the dialog, so ShowProperties already sees the new
    // values when it sizes the window.
    Apply();
    CExtendedDialog::accept();
}
