/*
 * Base widget for the information windows: it draws its own frame, caption and caption buttons, is
 * moved and sized by mouse, and keeps its place, colours and font size in the settings.
 * CreateInfoWindow has to run first, since placements are not saved before it finishes. Painting
 * goes through paintWhole, which draws the frame and then either PaintClient or the parts from
 * DescribeParts. Refresh compares new content with the last and asks for a repaint of what
 * differs. The windows share one Context(), which is told of openings, placements and help
 * requests.
 */
#include "foundation/ui/child_wnd.h"
#include "foundation/ui/client_picture.h"
#include "foundation/ui/dialog_help_topic.h"

#include "foundation/settings_by_name.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "foundation/version_text_access.h"
#include "foundation/ui/band_selection_dlg.h"
#include "foundation/ui/color_picker.h"
#include "foundation/ui/generic_string_dlg.h"
#include "foundation/ui/menu_tipper.h"
#include "foundation/ui/qx_mem_dc.h"
#include "foundation/zorder.h"
#include "log/file/log_accessors.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QPaintEvent>
#include <QBuffer>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <cstring>

using childwnd::Rect;

namespace {
constexpr int kLeastDesktopExtent = 4096;

// Rect leaves out its right and bottom edges while a QRect built from two points includes them.
// Rect{10, 10, 30, 20} becomes the corners (10, 10) and (29, 19), 20 by 10 pixels.
QRect toQRect(const Rect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

Rect fromQRect(const QRect& r)
{
    // Adds the width to the left edge because QRect::right() is one less than the edge Rect wants.
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The caption buttons' glyphs, drawn in the caption's text colour.
void drawGlyph(QPainter& p, const QRect& r, char kind, bool light, bool pressed, bool hot)
{
    const QColor ink = light ? Qt::black : Qt::white;
    if (pressed || hot) {
        QColor fill = ink;
        fill.setAlpha(pressed ? 110 : 60);
        p.fillRect(r.adjusted(1, 1, -1, -1), fill);
    }
    p.setPen(QPen(ink, 1.5));
    const QRect g = r.adjusted(3, 3, -3, -3);
    // An unlisted kind draws no glyph, just the highlight of a pressed or hot button.
    switch (kind) {
    case 'x':
        p.drawLine(g.topLeft(), g.bottomRight());
        p.drawLine(g.topRight(), g.bottomLeft());
        break;
    case '?': {
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case 'v':
        p.drawLine(QPoint(g.center().x(), g.top()), QPoint(g.center().x(), g.bottom()));
        p.drawLine(QPoint(g.left(), g.center().y()), QPoint(g.center().x(), g.bottom()));
        p.drawLine(QPoint(g.right(), g.center().y()), QPoint(g.center().x(), g.bottom()));
        p.drawLine(QPoint(g.left(), g.bottom() + 1), QPoint(g.right(), g.bottom() + 1));
        break;
    }
}

// The colour table editor: a name list, the colour picker and the factory colours. What
// the picker previews shows in the window at once; Cancel puts the old colours back.
class CChildWndColorsDlg : public QDialog {
public:
    // The colours are copied as the dialog opens. Edits then go straight into the owner's list,
    // and done() needs the copy to undo them.
    CChildWndColorsDlg(CChildWnd* owner) : QDialog(owner), m_owner(owner), m_saved(owner->Colors())
    {
        setWindowTitle(qxui::fromLocal8(APP_string(58276, "Colors...")));
        DIALOG_setHelpTopic(this, "Menu:Windows#Colors");
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        m_names = new QComboBox(this);
        // Names are added in colour order, so the row number in the combo box is also the index
        // into Colors() and FactoryColors().
        for (const std::string& name : owner->ColorNames())
            m_names->addItem(qxui::fromLocal8(name));
        m_picker = new CColorPickerButton(this, 1380);
        m_picker->setObjectName(QStringLiteral("colorPicker"));
        m_picker->SetDefaultText(APP_string(58277, "Factory color").c_str());
        m_picker->SetCustomText(APP_string(58278, "More colors...").c_str());
        auto* factory = new QPushButton(QStringLiteral("Factory colors"), this);
        row->addWidget(m_names);
        row->addWidget(m_picker);
        layout->addLayout(row);
        layout->addWidget(factory);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Connected after the names went in: the first addItem already changes the current index,
        // at a time when m_picker did not exist. The loadPicker() call at the end makes up for it.
        connect(m_names, &QComboBox::currentIndexChanged, this, [this] { loadPicker(); });
        connect(m_picker, &CColorPickerButton::selChange, this, [this](uint32_t c, int) { take(c); });
        connect(m_picker, &CColorPickerButton::selEndCancel, this, [this](uint32_t c, int) { take(c); });
        // Changes the working colours and the preview. Nothing reaches the settings until OK, and
        // Cancel still restores m_saved.
        connect(factory, &QPushButton::clicked, this, [this] {
            m_owner->ColorsForEdit() = m_owner->FactoryColors();
            m_owner->SetBackground(m_owner->FactoryColors()[0]);
            loadPicker();
            m_owner->update();
        });
        loadPicker();
    }

    // OK, Cancel and closing the dialog all end here in Qt, so this one place either saves the
    // colours or undoes them.
    void done(int result) override
    {
        if (result == QDialog::Accepted) {
            m_owner->SaveColors();
        } else {
            m_owner->ColorsForEdit() = m_saved;
            m_owner->SetBackground(m_saved[0]);
        }
        m_owner->update();
        QDialog::done(result);
    }

private:
    void loadPicker()
    {
        const int i = m_names->currentIndex();
        if (i < 0)
            return;
        m_picker->SetDefaultColor(m_owner->FactoryColors()[size_t(i)]);
        m_picker->SetColor(m_owner->Colors()[size_t(i)]);
    }
    // The colour the picker previews or puts back becomes the selected colour at once.
    void take(uint32_t color)
    {
        const int i = m_names->currentIndex();
        if (i < 0)
            return;
        m_owner->ColorsForEdit()[size_t(i)] = color;
        // Colour 0 is also held separately as the window background, and the two must stay equal.
        if (i == 0)
            m_owner->SetBackground(color);
        // Paints at once instead of queuing an update, so the window follows the picker while a
        // colour is being previewed.
        m_owner->repaint();
    }

    CChildWnd* m_owner;
    std::vector<uint32_t> m_saved;
    QComboBox* m_names;
    CColorPickerButton* m_picker;
};
} // namespace

tagCHILDWND_CONTEXT& CChildWnd::Context()
{
    // One context for all windows, made on first use.
    static tagCHILDWND_CONTEXT context;
    return context;
}

CChildWnd::CChildWnd() : QWidget(nullptr)
{
    setMouseTracking(true);
    // Qt does not clear the background before a paint with this attribute, so paintWhole and the
    // PaintClient of a derived window must cover every pixel themselves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_hoverTimer = new QTimer(this);
    m_hoverTimer->setInterval(100);
    connect(m_hoverTimer, &QTimer::timeout, this, [this] { hoverTick(); });
    m_shakeTimer = new QTimer(this);
    m_shakeTimer->setInterval(15);
    connect(m_shakeTimer, &QTimer::timeout, this, [this] { shakeStep(); });
    m_menuTipper = new CMenuTipper(this);
}

// What a window told by its parts worked out of them.
struct CChildWnd::ToldParts {
    std::vector<CPicturePart> parts;
    QColor background;
    std::string shown;
};

// A window told by its parts: the picture of its client area, and the parts the last
// refresh worked out for the repaint it asked (asked), until that paint.
struct CChildWnd::Told {
    // Points either to a picture the caller handed over, which the caller must keep alive, or to
    // own below.
    CClientPicture* picture = nullptr;
    std::unique_ptr<CClientPicture> own;
    std::unique_ptr<ToldParts> pending;
    // Regions that refreshes asked to repaint and that have not been painted yet.
    QRegion asked;
    QRegion painting; // of the paint event being handled
};

// Null means that DescribeParts declined, and the window is then painted by PaintClient.
std::unique_ptr<CChildWnd::ToldParts> CChildWnd::describedParts()
{
    auto parts = std::make_unique<ToldParts>();
    if (!DescribeParts(ClientRect(), parts->parts, parts->background, parts->shown))
        return nullptr;
    // With the font's key in the text, a change of font alone makes a different text.
    parts->shown += ContentFont().key().toStdString(); // the parts' texts are drawn in it
    return parts;
}

void CChildWnd::setToldByParts(CClientPicture* picture)
{
    // A fresh Told also drops the parts and regions left from an earlier call.
    m_told = std::make_unique<Told>();
    if (!picture) {
        m_told->own = std::make_unique<CClientPicture>();
        picture = m_told->own.get();
    }
    m_told->picture = picture;
}

bool CChildWnd::DescribeParts(const QRect&, std::vector<CPicturePart>&, QColor&, std::string&) { return false; }

// Defined here, where Told is a complete type, because deleting the owned Told needs its
// definition.
CChildWnd::~CChildWnd() = default;

int CChildWnd::CaptionHeight()
{
    return 17;
}

// The rectangle is settled in steps whose order matters: the saved setting, the log's layout over
// it, the limit by the desktop, the default size for a fixed window, the pull into the parent, and
// last the shift to screen coordinates. Up to that last step the rectangle is relative to the
// parent's client area, which is also how it is saved.
bool CChildWnd::CreateInfoWindow(QWidget* parent, const std::string& settingsName, int titleId,
                                 const std::string& title, const std::string& helpTopic, const Rect& defaultRect,
                                 int index, bool ownCaption, bool resizable, bool vScroll, bool hScroll)
{
    m_settingsName = settingsName;
    m_helpTopic = helpTopic;
    m_index = index;
    // A title id of 0 leaves the title and id that the window already has.
    if (titleId) {
        m_titleId = titleId;
        m_title = title;
    }
    m_ownCaption = ownCaption;
    m_resizable = resizable;
    m_hasV = vScroll;
    m_hasH = hScroll;

    Rect rect = childwnd::parsePosition(
        APP_readSetting("Position", settingsName.c_str(), childwnd::formatPosition(defaultRect, 0).c_str()), m_titleColor);
    m_popup = APP_readSetting("Options", "Popup", "0") != "0";
    {
        Rect logRect;
        int logColor = m_titleColor;
        // An answer of -1 leaves the place from the settings in force. Otherwise the log's
        // rectangle and title colour replace both together, and the steps below still limit them.
        if (Context().getWindowLayout(index, logRect, logColor) != -1) {
            rect = logRect;
            m_titleColor = logColor;
        }
    }
    {
        // No larger than the desktop (a small virtual screen still takes what a usual
        // one shows): the window's pixels, and its off-screen copies, go by its size.
        const QScreen* desktop = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const QSize extent = desktop ? desktop->availableVirtualGeometry().size() : QSize();
        rect = childwnd::boundPlacement(rect, defaultRect, std::max(extent.width(), kLeastDesktopExtent),
                                        std::max(extent.height(), kLeastDesktopExtent));
    }
    // A fixed-size window takes only its corner from the saved place; the size comes from the
    // default, whatever was saved.
    if (!resizable) {
        rect.right = rect.left + defaultRect.width();
        rect.bottom = rect.top + defaultRect.height();
    }
    // Child windows cannot be seen outside their parent, so they are pulled back in. A popup may
    // lie anywhere on the desktop.
    if (!m_popup && parent)
        rect = childwnd::pullIntoClient(rect, parent->width(), parent->height());
    const std::string section = GetSettingsSection();
    if (!section.empty())
        m_singleClick = APP_readSetting(section.c_str(), "SingleClickActions", "0") != "0";

    RegisterColors();

    if (m_popup) {
        setParent(parent, Qt::Tool | Qt::FramelessWindowHint);
        // A popup is a top-level window, which Qt places in screen coordinates. With the parent's
        // client corner at (100, 50), a saved left edge of 20 becomes 120; GetPlacement takes the
        // same offset off again.
        if (parent)
            rect = Rect{rect.left + parent->mapToGlobal(QPoint()).x(), rect.top + parent->mapToGlobal(QPoint()).y(),
                        rect.right + parent->mapToGlobal(QPoint()).x(), rect.bottom + parent->mapToGlobal(QPoint()).y()};
    } else {
        setParent(parent);
    }
    setWindowTitle(qxui::fromLocal8(m_title));
    setObjectName(qxui::fromLocal8(settingsName));
    if (m_hasV) {
        m_vBar = new QScrollBar(Qt::Vertical, this);
        connect(m_vBar, &QScrollBar::valueChanged, this, [this](int v) { m_scrollY = v; update(); });
    }
    if (m_hasH) {
        m_hBar = new QScrollBar(Qt::Horizontal, this);
        connect(m_hBar, &QScrollBar::valueChanged, this, [this](int v) { m_scrollX = v; update(); });
    }
    setGeometry(toQRect(rect));
    // A hidden widget gets its resize event no sooner than it is shown, so the bars are placed by
    // hand here.
    layoutScrollBars();
    // Hidden explicitly, so that showing the parent does not bring this window up, and so that
    // isHidden() is true when ShowInfoWindow first looks.
    hide();
    // From here on SavePlacement writes. Before this point it would overwrite the saved place with
    // an unfinished one.
    m_created = true;
    return true;
}

// The strip for a scroll bar is left out even while SetScrollBar hides the bar, so the client area
// does not change size as the bar comes and goes. With a width of 200, a border of 3 and a bar of
// 16, the client runs from 3 to 180 and is 178 wide.
QRect CChildWnd::ClientRect() const
{
    const int b = BorderWidth();
    const int top = b + (m_ownCaption ? CaptionHeight() : 0);
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int right = width() - b - (m_hasV ? sb : 0);
    const int bottom = height() - b - (m_hasH ? sb : 0);
    return QRect(QPoint(b, top), QPoint(right - 1, bottom - 1));
}

void CChildWnd::layoutScrollBars()
{
    const QRect c = ClientRect();
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // When both bars exist, the vertical one also covers the corner below the client area.
    if (m_vBar)
        m_vBar->setGeometry(c.right() + 1, c.top(), sb, c.height() + (m_hBar ? sb : 0));
    if (m_hBar)
        m_hBar->setGeometry(c.left(), c.bottom() + 1, c.width(), sb);
}

void CChildWnd::SetScrollBar(Qt::Orientation bar, int maximum, int position, int lineStep)
{
    QScrollBar* sb = bar == Qt::Vertical ? m_vBar : m_hBar;
    (bar == Qt::Vertical ? m_lineStepY : m_lineStepX) = lineStep;
    // The position set here is the one the next paint scrolls by (the bar's signal is
    // blocked below, so it would not report it).
    int& scroll = bar == Qt::Vertical ? m_scrollY : m_scrollX;
    scroll = position;
    if (!sb)
        return;
    const int page = bar == Qt::Vertical ? ClientRect().height() : ClientRect().width();
    // Without the block, setRange and setValue would come back through valueChanged and ask for
    // another paint, which could go on without end if a window sets its bars while painting.
    QSignalBlocker block(sb);
    sb->setPageStep(page);
    sb->setSingleStep(lineStep);
    // The maximum is the last pixel of the content, so the content is maximum + 1 long. With a
    // maximum of 499 and a page of 200 the range ends at 300, and the last page shows pixels 300
    // to 499.
    sb->setRange(0, std::max(0, maximum + 1 - page));
    sb->setValue(position);
    // The bar limits the position to its range, so the value is read back. After content shrinks,
    // the paint would otherwise scroll past its end.
    scroll = sb->value();
    sb->setVisible(page < maximum + 1);
}

Rect CChildWnd::CaptionRect() const
{
    // This rectangle has no width, which redrawCaption reads as having no caption to repaint.
    if (!m_ownCaption)
        return Rect{-1, -1, -1, -1};
    return childwnd::captionRect(width(), BorderWidth(), CaptionHeight());
}

Rect CChildWnd::CloseButtonRect() const
{
    // Windows without a caption keep the buttons' places in the top strip of the client.
    return childwnd::closeButtonRect(childwnd::captionRect(width(), BorderWidth(), CaptionHeight()));
}

Rect CChildWnd::HelpButtonRect() const
{
    return childwnd::helpButtonRect(childwnd::captionRect(width(), BorderWidth(), CaptionHeight()), !m_helpTopic.empty());
}

Rect CChildWnd::ScrollEndButtonRect() const
{
    return childwnd::scrollEndButtonRect(childwnd::captionRect(width(), BorderWidth(), CaptionHeight()),
                                         !m_helpTopic.empty(), m_scrollToEnd);
}

void CChildWnd::paintEvent(QPaintEvent* event)
{
    ++m_paintCount;
    // A window told by its parts keeps the picture of its client area: it paints straight to
    // the screen.
    Told* told = m_told.get();
    if (m_clientPictureKept || told) {
        if (told)
            told->painting = event->region();
        QPainter p(this);
        paintWhole(p);
        // Refresh also runs paintWhole, off screen and without a paint event. An empty region
        // there stands for the whole window, so the region of this event must not stay behind.
        if (told)
            told->painting = QRegion();
        return;
    }
    CQxMemDC dc(this);
    paintWhole(dc.painter());
}

namespace {
// What a window's refreshes compare: the picture the last one found, while nothing else has
// painted the window since. A paint the refresh did not ask for (a window above moved, a
// hover, a scroll, a timer's part) may show another state, so the next refresh then repaints
// the whole window.
class CRefreshPicture : public QObject {
public:
    static constexpr const char* kName = "qxRefreshPicture";
    explicit CRefreshPicture(QWidget* window) : QObject(window)
    {
        setObjectName(QString::fromLatin1(kName));
        window->installEventFilter(this);
    }
    // Null while the content on screen is not known. Its size then differs from that of a new
    // picture, and Refresh repaints the whole window.
    QImage shown;
    QRegion asked;
    // Counts the calls of Refresh, including those that found nothing to repaint.
    int refreshes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // A paint that lies wholly inside the asked region is the refresh's own and keeps the
            // picture valid. Anything painted beyond it drops the picture.
            if (!static_cast<QPaintEvent*>(event)->region().subtracted(asked).isEmpty())
                shown = QImage();
            asked = QRegion();
        } else if (event->type() == QEvent::Resize || event->type() == QEvent::Hide) {
            shown = QImage();
        }
        // The filter just watches; returning true would keep the event from the window.
        return false;
    }
};

// The window's picture of its refreshes (found by its name: the class has no meta-object of
// its own to be told apart by).
CRefreshPicture* refreshPicture(const CChildWnd* window)
{
    return static_cast<CRefreshPicture*>(
        window->findChild<QObject*>(QString::fromLatin1(CRefreshPicture::kName), Qt::FindDirectChildrenOnly));
}

// Both pictures must be 32-bit and of the same width. Refresh makes them in one format and
// compares their sizes before it gets here.
bool rowsEqual(const QImage& a, const QImage& b, int y)
{
    return std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * sizeof(QRgb)) == 0;
}

// Where two pictures of one size differ: each band of rows that differ, from its first to its
// last column that differs, in the window's coordinates.
QRegion changedPixels(const QImage& before, const QImage& now)
{
    const qreal ratio = now.devicePixelRatio();
    QRegion changed;
    for (int y = 0; y < now.height();) {
        if (rowsEqual(before, now, y)) {
            ++y;
            continue;
        }
        const int top = y;
        int left = now.width(), right = 0;
        for (; y < now.height() && !rowsEqual(before, now, y); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(now.constScanLine(y));
            int l = 0, r = now.width() - 1;
            // Neither loop needs a bound: the row is known to differ, so both stop at a differing
            // pixel. If columns 3 and 6 differ, l is 3 and r is 6, and the band runs from 3 up to
            // but not including 7.
            while (a[l] == b[l])
                ++l;
            while (a[r] == b[r])
                --r;
            left = std::min(left, l);
            right = std::max(right, r + 1);
        }
        // Turns device pixels into window coordinates and rounds outwards. At a ratio of 1.5,
        // columns 3 to 7 become 2 to 4.67 and then 2 to 5, so no changed pixel is left out.
        changed += QRectF(left / ratio, top / ratio, (right - left) / ratio, (y - top) / ratio).toAlignedRect();
    }
    return changed;
}
} // namespace

// Takes one of three ways: a plain update() when the window is hidden or holds other visible
// widgets, a comparison of parts when the window describes them, and otherwise a full painting off
// screen compared pixel by pixel with the last one.
void CChildWnd::Refresh()
{
    CRefreshPicture* kept = refreshPicture(this);
    // Made at the first refresh and owned by the window as its child, so it needs no clean-up of
    // its own.
    if (!kept)
        kept = new CRefreshPicture(this);
    ++kept->refreshes;
    // Widgets inside the window other than its scroll bars (which repaint themselves) may
    // show content the window's own painting does not: they repaint with the whole window.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const bool paintedAlone = std::none_of(children.begin(), children.end(), [this](const QWidget* child) {
        return child->isVisible() && child != m_vBar && child != m_hBar;
    });
    Told* told = m_told.get();
    if (!isVisible() || !paintedAlone) {
        kept->shown = QImage();
        // Parts worked out earlier may be out of date by the time the window is painted, so
        // paintWhole has to ask for them again.
        if (told)
            told->pending.reset();
        update();
        return;
    }
    if (told) {
        // Worked out once: the parts that changed are repainted from these.
        if (std::unique_ptr<ToldParts> parts = describedParts()) {
            const QRegion changed =
                told->picture->Changes(devicePixelRatioF(), ContentFont(), ClientRect(), parts->shown, parts->background,
                                       parts->parts);
            // Kept even when nothing changed. That does no harm: a paint the refresh did not ask
            // for lies outside told->asked, and paintWhole then works the parts out anew.
            told->pending = std::move(parts);
            if (!changed.isEmpty()) {
                // Added to and not replaced, because Qt may merge the updates of several refreshes
                // into one paint event.
                told->asked += changed;
                update(changed);
            }
            return;
        }
        told->pending.reset();
    }
    const qreal ratio = devicePixelRatioF();
    // The image is made in device pixels. At a ratio of 2, a window of 100 by 50 is compared as
    // 200 by 100.
    QImage now(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    now.setDevicePixelRatio(ratio);
    now.fill(Qt::transparent); // what the painting leaves is the same in both pictures
    {
        QPainter painter(&now);
        paintWhole(painter);
    }
    // A missing picture, or one from before a resize, cannot be compared row by row, so the whole
    // window counts as changed.
    const QRegion changed = kept->shown.size() == now.size() ? changedPixels(kept->shown, now) : QRegion(rect());
    kept->shown = std::move(now);
    if (changed.isEmpty())
        return;
    // Noted before the paint event can arrive, so that the event filter knows this paint as one it
    // expected.
    kept->asked += changed;
    update(changed);
}

int CChildWnd::RefreshCount() const
{
    const CRefreshPicture* kept = refreshPicture(this);
    return kept ? kept->refreshes : 0;
}

void CChildWnd::paintWhole(QPainter& p)
{
    // Border: a light ring with a dark outer line (around a kept picture, the ring alone).
    Told* told = m_told.get();
    if (m_clientPictureKept || told) {
        // Leaves the client area out, so the content that stays on screen is not wiped by the
        // frame colour when a paint covers part of the window.
        p.setClipRegion(QRegion(rect()).subtracted(ClientRect()));
        p.fillRect(rect(), FrameFill());
        p.setClipping(false);
    } else {
        p.fillRect(rect(), FrameFill());
    }
    p.setPen(QColor(77, 77, 77));
    // An outline drawn with a pen reaches one pixel beyond the rectangle's size, so it is made
    // smaller by one to stay inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_ownCaption)
        drawCaption(p);
    const QRect client = ClientRect();
    p.save();
    p.setClipRect(client);
    if (told) {
        // A repaint a refresh asked for draws what the refresh worked out; any other works
        // the parts out again (something else may have changed since).
        std::unique_ptr<ToldParts> parts = std::move(told->pending);
        const QRegion painting = told->painting.isEmpty() ? QRegion(rect()) : told->painting;
        if (!parts || !painting.subtracted(told->asked).isEmpty())
            parts = describedParts();
        // The painted part is no longer awaited. What other refreshes asked for outside it stays
        // noted for a later paint.
        told->asked -= painting;
        if (parts) {
            p.setFont(ContentFont());
            // The parts are moved into the picture, so they must not be used after this call.
            told->picture->PaintParts(p, client, std::move(parts->shown), parts->background, std::move(parts->parts));
        } else {
            // Not told by its parts now: its own painting, over a picture to be made anew.
            told->picture->Clear();
            PaintClient(p, client);
        }
    } else {
        PaintClient(p, client);
    }
    p.restore();
}

void CChildWnd::PaintClient(QPainter& p, const QRect& client)
{
    p.fillRect(client, COLOR_toQColor(m_background));
}

void CChildWnd::drawCaption(QPainter& p)
{
    const Rect caption = CaptionRect();
    // The caption is drawn once into a pixmap and reused until its rectangle changes or the pixmap
    // is dropped. A change to the title, its colour or a button's state therefore shows only after
    // redrawCaption.
    if (!(caption == m_captionCache) || m_captionImage.isNull()) {
        m_captionCache = caption;
        const int h = caption.height();
        QPixmap image(caption.width(), h);
        QPainter ip(&image);
        for (int k = 0; k < h; ++k)
            ip.fillRect(0, k, caption.width(), 1, COLOR_toQColor(childwnd::gradientRow(m_titleColor, k, h)));
        const bool light = childwnd::isLightCaption(m_titleColor);
        // The button rectangles are in window coordinates while the pixmap starts at the caption's
        // corner, so that corner is taken off.
        auto local = [&caption](const Rect& r) { return QRect(r.left - caption.left, r.top - caption.top, 13, 13); };
        // Follows the left edge of the buttons drawn so far, which is where the title has to end.
        // With the caption at 3 and the leftmost button at 150, the title gets 150 - 2 - 3 - 5 =
        // 140 pixels.
        int leftmost = caption.right;
        drawGlyph(ip, local(CloseButtonRect()), 'x', light, m_closePressed, m_closeHot);
        leftmost = CloseButtonRect().left;
        if (!m_helpTopic.empty()) {
            drawGlyph(ip, local(HelpButtonRect()), '?', light, m_helpPressed, m_helpHot);
            leftmost = HelpButtonRect().left;
        }
        if (m_scrollToEnd) {
            drawGlyph(ip, local(ScrollEndButtonRect()), 'v', light, m_scrollEndPressed, m_scrollEndHot);
            leftmost = ScrollEndButtonRect().left;
        }
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(8);
        font.setWeight(QFont::DemiBold);
        ip.setFont(font);
        ip.setPen(light ? Qt::black : Qt::white);
        const QRect textRect(5, 0, std::max(0, leftmost - 2 - caption.left - 5), h);
        const QString text = QFontMetrics(font).elidedText(qxui::fromLocal8(m_title + " "), Qt::ElideRight, textRect.width());
        ip.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        // The painter has to let go of the pixmap before it is copied into the cache.
        ip.end();
        m_captionImage = image;
    }
    p.drawPixmap(caption.left, caption.top, m_captionImage);
}

void CChildWnd::redrawCaption()
{
    m_captionImage = QPixmap();
    // A new title (a window naming what it shows as the call is typed) repaints its caption,
    // not what the window shows.
    const Rect caption = CaptionRect();
    if (m_ownCaption && caption.width() > 0)
        update(QRect(caption.left, caption.top, caption.width(), caption.height()));
    else
        update();
}

void CChildWnd::SetTitle(const std::string& title)
{
    // Windows name what they show in their title as they paint: the same title again must
    // not ask for another paint, or they would paint without end.
    if (title == m_title)
        return;
    m_title = title;
    setWindowTitle(qxui::fromLocal8(title));
    redrawCaption();
}

void CChildWnd::SetTitleColor(int index)
{
    m_titleColor = index;
    redrawCaption();
    // The colour is stored in the same text as the position, so changing it means saving the
    // placement.
    SavePlacement();
}

// Gives a popup's place relative to the parent's client corner, the form CreateInfoWindow reads
// back. A popup thus keeps its distance from the main window when that window has moved.
void CChildWnd::GetPlacement(Rect& rect, int& titleColor) const
{
    rect = fromQRect(geometry());
    if (m_popup && parentWidget()) {
        const QPoint origin = parentWidget()->mapToGlobal(QPoint());
        rect = Rect{rect.left - origin.x(), rect.top - origin.y(), rect.right - origin.x(), rect.bottom - origin.y()};
    }
    titleColor = m_titleColor;
}

void CChildWnd::SavePlacement()
{
    if (!m_created)
        return;
    Rect r;
    int color;
    GetPlacement(r, color);
    APP_writeSetting("Position", m_settingsName.c_str(), childwnd::formatPosition(r, color).c_str());
    Context().saveWindowLayouts();
}

void CChildWnd::SetClientSize(int cx, int cy)
{
    const QRect c = ClientRect();
    // Whatever lies outside the client area is kept and the wanted size added. A window 200 wide
    // with a client of 178 has 22 of frame, so a cx of 300 makes it 322 wide.
    resize(width() - c.width() + cx, height() - c.height() + cy);
}

void CChildWnd::focusMainWindow()
{
    if (QWidget* main = Context().mainWindow)
        main->setFocus(Qt::OtherFocusReason);
}

bool CChildWnd::ShowInfoWindow(int command)
{
    // The two are not opposites: a child whose parent is hidden is not visible, yet not hidden
    // itself. The opening below is reported by the window's own hidden state, so a hidden parent
    // does not cause a report.
    const bool wasVisible = isVisible(), wasHidden = isHidden();
    if (command == SW_HIDE) {
        ZORDER_remove(m_index);
        hide();
    } else if (command == SW_SHOWNOACTIVATE || command == SW_SHOW) {
        // Keeps a popup from taking the keyboard from the window in use when it appears.
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
        raise();
        ZORDER_bringToTop(m_index);
        if (command == SW_SHOW)
            focusMainWindow();
    } else {
        // Any other command simply shows the window, without raising it or changing the noted
        // stacking order.
        setVisible(command != SW_HIDE);
    }
    if (wasHidden && !isHidden())
        Context().opened(m_index);
    Context().saveWindowLayouts();
    return wasVisible;
}

// Unlike ShowInfoWindow, this neither notes the new stacking order nor saves the layouts.
void CChildWnd::ShowNoActivate()
{
    const bool wasHidden = isHidden();
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    raise();
    focusMainWindow();
    if (wasHidden)
        Context().opened(m_index);
}

void CChildWnd::Wizz()
{
    if (!CanShow())
        return;
    // A negative count means the window is at rest. A call during a shake just resets the count
    // and leaves the home position noted at its start.
    if (m_shake < 0) {
        ShowInfoWindow(SW_SHOW);
        m_shakeHome = pos();
    }
    m_shake = childwnd::wizzStart(m_shake);
    shakeStep();
}

void CChildWnd::shakeStep()
{
    const int c = m_shake;
    // Counted down before the move. From a count of 2, the steps at 2, 1 and 0 move the window and
    // the one at -1 stops the timer. In the last move the count is already -1, so moveEvent saves
    // the placement then and not during the earlier steps.
    m_shake = c - 1;
    if (c < 0) {
        m_shakeTimer->stop();
        return;
    }
    int dx, dy;
    childwnd::shakeMove(c - 1, dx, dy);
    move(pos() + QPoint(dx, dy));
    m_shakeTimer->start();
}

// Colours.

void CChildWnd::RegisterColor(int number, uint32_t factory, int nameId, const char* name)
{
    if (number < 0)
        return;
    const size_t n = size_t(number);
    // The three lists grow together and always have the same length, so an index valid in one is
    // valid in all. Numbers skipped over get colour 0 and an empty name until they are registered.
    if (m_colors.size() <= n) {
        m_colors.resize(n + 1, 0);
        m_factoryColors.resize(n + 1, 0);
        m_colorNames.resize(n + 1);
    }
    m_colors[n] = m_factoryColors[n] = factory;
    // A name given as text wins over the id. If the string table has no entry, the id itself
    // serves as the name.
    m_colorNames[n] = name ? name : APP_string(unsigned(nameId), std::to_string(nameId).c_str());
    if (n == 0)
        m_background = factory;
}

void CChildWnd::LoadColors()
{
    // The list is handed over as registered, so the RegisterColor calls have to come first.
    childwnd::loadColors(APP_readSetting("Color", m_settingsName.c_str(), ""), m_colors);
    if (!m_colors.empty())
        m_background = m_colors[0];
}

void CChildWnd::SaveColors()
{
    APP_writeSetting("Color", m_settingsName.c_str(), childwnd::saveColors(m_colors).c_str());
}

void CChildWnd::SetColor(int r, int g, int b, int number)
{
    if (number < 0 || number > int(m_colors.size()) - 2)
        return;
    m_colors[size_t(number)] = childwnd::rgb(r, g, b);
    if (number == 0)
        m_background = m_colors[0];
    update();
}

void CChildWnd::onColors()
{
    // The dialog reads colour 0 without asking whether it exists, so it must not open on an empty
    // list.
    if (m_colors.empty())
        return;
    CChildWndColorsDlg dialog(this);
    dialog.exec();
    update();
}

// Fonts.

int CChildWnd::LoadFontSize(const char* defaultText)
{
    return childwnd::parseFontSize(APP_readSetting("FontSize", m_settingsName.c_str(), defaultText), defaultText, m_serif);
}

void CChildWnd::SaveFontSize(int size)
{
    // The size is followed by the serif flag: size 10 with serifs is stored as "10 1".
    const std::string text = std::to_string(size) + (m_serif ? " 1" : " 0");
    APP_writeSetting("FontSize", m_settingsName.c_str(), text.c_str());
}

void CChildWnd::CreateContentFont(const std::string& face, int size, int weight, int family)
{
    QString name;
    // Family 0 picks a fixed-width face and 1 a proportional one, both by the serif flag; any
    // other value uses the face given by name.
    if (family == 0)
        name = m_serif ? QStringLiteral("courier new") : QStringLiteral("andale mono");
    else if (family == 1)
        name = m_serif ? QStringLiteral("times new roman") : QStringLiteral("arial");
    else
        name = qxui::fromLocal8(face);
    m_contentFont = QFont(name);
    // If the named face is not installed, the hint makes Qt look for another fixed-width one.
    // Columns counted in m_charWidth, which is measured on one digit, depend on that.
    if (family == 0)
        m_contentFont.setStyleHint(QFont::TypeWriter);
    m_contentFont.setPointSize(size);
    m_contentFont.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    m_fontSize = size;
    const QFontMetrics metrics(m_contentFont);
    m_charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    m_halfCharWidth = m_charWidth / 2;
    m_lineHeight = metrics.height() + metrics.leading();
}

void CChildWnd::ApplyFontSize(int size)
{
    SetFontSize(size);
    update();
}

// Context menus.

void CChildWnd::BuildContextMenu(QMenu& menu, bool withoutTitleColors)
{
    auto* fonts = new QMenu(&menu);
    QAction* serif = fonts->addAction(QStringLiteral("Serif"), this, [this] {
        // The face is chosen when the font is made, so the font is set again at the same size to
        // take on the new flag.
        m_serif = !m_serif;
        SetFontSize(m_fontSize);
        update();
    });
    fonts->addSeparator();
    for (int size : {6, 7, 8, 10, 12, 14, 18, 24}) {
        QAction* a = fonts->addAction(QString::number(size), this, [this, size] { ApplyFontSize(size); });
        a->setCheckable(true);
        a->setChecked(m_fontSize == size);
    }
    fonts->addAction(QStringLiteral("Other..."), this, [this] {
        CGenericStringDlg dialog(this);
        char prompt[128];
        std::snprintf(prompt, sizeof prompt, APP_string(58527, "Enter font size between %d and %d:").c_str(), 6, 24);
        dialog.SetTitleText(APP_string(58526, "Set font size"));
        dialog.SetPromptText(prompt);
        dialog.SetOptions(smallwnd::STRING_DIGITS);
        dialog.SetValue(std::to_string(m_fontSize));
        if (dialog.DoModal() == 1) {
            const int size = std::atoi(dialog.GetText().c_str());
            // The limits are checked again because the dialog only restricts the entry to digits.
            // An empty entry gives 0 and is ignored.
            if (size >= 6 && size <= 24 && size != m_fontSize)
                ApplyFontSize(size);
        }
    });
    fonts->addSeparator();
    QAction* smaller = fonts->addAction(QStringLiteral("Smaller"), this, [this] {
        if (m_fontSize > 6)
            ApplyFontSize(m_fontSize - 1);
    });
    QAction* larger = fonts->addAction(QStringLiteral("Larger"), this, [this] {
        if (m_fontSize < 24)
            ApplyFontSize(m_fontSize + 1);
    });
    serif->setCheckable(true);
    serif->setChecked(m_serif);
    smaller->setEnabled(m_fontSize > 6);
    larger->setEnabled(m_fontSize <= 23);
    QString title = QStringLiteral("Font size");
    // While no font size is set, the title stays without a number.
    if (m_fontSize)
        title += m_serif ? QStringLiteral(" (%1 Serif)").arg(m_fontSize) : QStringLiteral(" (%1)").arg(m_fontSize);
    fonts->setTitle(title);
    if (!menu.isEmpty())
        menu.addSeparator();
    menu.addMenu(fonts);
    if (!withoutTitleColors)
        AppendTitleBarColorMenu(menu, true);
    AppendColorsMenuItem(menu, false);
}

void CChildWnd::AppendTitleBarColorMenu(QMenu& menu, bool noSeparator)
{
    auto* colors = new QMenu(qxui::fromLocal8(APP_string(58077, "Title bar color")), &menu);
    for (int i = 0; i < 6; ++i) {
        QPixmap swatch(16, 16);
        QPainter p(&swatch);
        for (int k = 0; k < 16; ++k)
            p.fillRect(0, k, 16, 1, COLOR_toQColor(childwnd::gradientRow(i, k, 16)));
        p.end();
        QAction* a = colors->addAction(QIcon(swatch), QString(), this, [this, i] { SetTitleColor(i); });
        a->setCheckable(true);
        a->setChecked(m_titleColor == i);
    }
    if (!noSeparator)
        menu.addSeparator();
    menu.addMenu(colors);
}

void CChildWnd::AppendColorsMenuItem(QMenu& menu, bool separatorFirst)
{
    // Windows that allow no colour editing, or that registered no colours, get no menu item.
    if (!m_colorsEditable || m_colors.empty())
        return;
    if (separatorFirst)
        menu.addSeparator();
    menu.addAction(qxui::fromLocal8(APP_string(58276, "Colors...")), this, [this] { onColors(); });
}

void CChildWnd::AppendHelpMenuItem(QMenu& menu)
{
    if (m_helpTopic.empty())
        return;
    if (!menu.isEmpty())
        menu.addSeparator();
    menu.addAction(qxui::fromLocal8(APP_string(57856, "Help")), this, [this] {
        Context().showHelp(m_helpTopic);
    });
}

void CChildWnd::AppendSingleClickMenuItem(QMenu& menu)
{
    QAction* a = menu.addAction(qxui::fromLocal8(APP_string(58929, "Single Click Actions")), this, [this] {
        m_singleClick = !m_singleClick;
        // CreateInfoWindow reads the flag back under the same section. With an empty section the
        // choice lasts as long as the window does.
        const std::string section = GetSettingsSection();
        if (!section.empty())
            APP_writeSetting(section.c_str(), "SingleClickActions", m_singleClick ? "1" : "0");
    });
    a->setCheckable(true);
    a->setChecked(m_singleClick);
}

void CChildWnd::AppendBandsMenuItem(QMenu& menu)
{
    // With one band or none there is nothing to choose.
    if (Context().bandCount <= 1)
        return;
    if (!menu.isEmpty())
        menu.addSeparator();
    menu.addAction(qxui::fromLocal8(APP_string(58925, "Displayed bands...")), this, [this] { OnBands(); });
}

void CChildWnd::OnBands()
{
    CBandSelectionDlg dialog(this);
    dialog.SetHiddenMask(LOG_getHiddenBandsMask());
    if (dialog.DoModal() != 1)
        return;
    // The mask belongs to the log and not to this window. It is set before FitToContent, so that
    // the fit already goes by the new choice of bands.
    LOG_setHiddenBandsMask(dialog.GetHiddenMask());
    FitToContent(1, 0);
    update();
}

void CChildWnd::TrackOwnContextMenu(QContextMenuEvent* event, const std::function<void(QMenu&)>& ownItems)
{
    if (!ClientRect().contains(event->pos())) {
        // Named with its class on purpose: a derived contextMenuEvent that calls this method would
        // otherwise be entered again without end.
        CChildWnd::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    if (ownItems) {
        ownItems(menu);
        menu.addSeparator();
    }
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
}

QAction* CChildWnd::TrackContextMenu(QMenu& menu, const QPoint& globalPos)
{
    // A menu opened over a popup would leave the keyboard with that popup, so the focus goes back
    // to the main window first.
    if (m_popup)
        focusMainWindow();
    // Set up before exec, which does not return until the menu has closed.
    m_menuTipper->Watch(&menu);
    return menu.exec(globalPos);
}

bool CChildWnd::IsCursorOver(const QPoint& globalPos) const
{
    if (!isVisible() || !ClientRect().contains(mapFromGlobal(globalPos)))
        return false;
    const QWidget* top = QApplication::widgetAt(globalPos);
    // Another widget of the program lying over this spot means the cursor is not over this window.
    // Its own child widgets count as part of it.
    return !top || top == this || isAncestorOf(top);
}

void CChildWnd::DrawTextAt(QPainter& painter, const std::string& text, int x, int y) const
{
    // The box is counted in character cells: five characters at 8 pixels make 40. That suits text
    // in a fixed-width content font.
    painter.drawText(QRect(x, y, m_charWidth * int(text.size()), m_lineHeight), Qt::AlignLeft | Qt::TextSingleLine,
                     qxui::fromLocal8(text));
}

void CChildWnd::DrawLine(QPainter& painter, int x1, int y1, int x2, int y2)
{
    painter.drawLine(x1, y1, x2, y2);
}

bool CChildWnd::CopyImageToClipboard(bool clientOnly)
{
    // Both corners on a screen, and a child window wholly inside the main window.
    const QRect area = clientOnly ? QRect(mapToGlobal(ClientRect().topLeft()), ClientRect().size())
                                  : QRect(mapToGlobal(QPoint()), size());
    const bool onScreens = QGuiApplication::screenAt(area.topLeft()) && QGuiApplication::screenAt(area.bottomRight());
    // A popup is not cut off by the main window, so for it the test of the screens is enough.
    const bool inside = m_popup || !parentWidget() || parentWidget()->rect().contains(geometry());
    if (!onScreens || !inside) {
        platform::messageBox(APP_string(57794, "Unable to copy to clipboard.\n\nThe window must be fully visible."),
                             "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    QPixmap picture = clientOnly ? grab(ClientRect()) : grab();
    // The caption names the program when there is room for it.
    if (!clientOnly && m_ownCaption && !(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)) {
        const Rect caption = CaptionRect();
        const QRect text(caption.left + 5, caption.top, caption.width() - 10, caption.height());
        if (text.width() > 250) {
            QPainter p(&picture);
            QFont font(QStringLiteral("Arial"));
            font.setPointSize(8);
            font.setWeight(QFont::DemiBold);
            p.setFont(font);
            p.setPen(childwnd::isLightCaption(m_titleColor) ? Qt::black : Qt::white);
            std::string version;
            TOOLS_getVersionText(version);
            version = "Quoxtera " + version;
            // Ends the text four pixels before the close button, so that it does not run over the
            // glyph.
            const int right = std::min(text.right(), CloseButtonRect().left - 4);
            p.drawText(QRect(text.left(), text.top(), right - text.left(), text.height()),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, qxui::fromLocal8(version));
        }
    }
    auto* data = new QMimeData;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The picture is offered both as PNG bytes and as a general image, so programs that read
    // either form can paste it.
    if (picture.save(&buffer, "PNG"))
        data->setData(QStringLiteral("image/png"), png);
    data->setImageData(picture.toImage());
    // The clipboard takes ownership of data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
    return true;
}

void CChildWnd::SetScrollToEndShown(bool on)
{
    if (m_scrollToEnd != on) {
        m_scrollToEnd = on;
        redrawCaption();
    }
}

// Mouse.

int CChildWnd::resizeEdgesAt(const QPoint& pos) const
{
    if (!m_resizable)
        return 0;
    const int b = BorderWidth();
    // The edges are bits and add up at a corner: a press within the border at the top left gives
    // EDGE_TOP and EDGE_LEFT together.
    int edges = 0;
    if (pos.x() < b)
        edges |= childwnd::EDGE_LEFT;
    if (pos.x() >= width() - b)
        edges |= childwnd::EDGE_RIGHT;
    if (pos.y() < b)
        edges |= childwnd::EDGE_TOP;
    if (pos.y() >= height() - b)
        edges |= childwnd::EDGE_BOTTOM;
    return edges;
}

void CChildWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        if (m_popup)
            focusMainWindow();
        ZORDER_bringToTop(m_index);
        raise();
        QWidget::mousePressEvent(event);
        return;
    }
    ZORDER_bringToTop(m_index);
    raise();
    const QPoint p = event->position().toPoint();
    // The buttons are tested before borders and dragging, or a press on one would start a move.
    // The press only marks the button; mouseReleaseEvent acts, and only if the pointer is still
    // over it.
    if (childwnd::contains(CloseButtonRect(), p.x(), p.y())) {
        m_closePressed = true;
        redrawCaption();
        return;
    }
    if (childwnd::contains(HelpButtonRect(), p.x(), p.y())) {
        m_helpPressed = true;
        redrawCaption();
        return;
    }
    if (childwnd::contains(ScrollEndButtonRect(), p.x(), p.y())) {
        m_scrollEndPressed = true;
        redrawCaption();
        return;
    }
    // mouseMoveEvent works from this starting geometry and pointer position and not from the
    // previous step, so snapping and size limits do not add up during a drag.
    m_dragStartGeometry = geometry();
    m_dragStartGlobal = event->globalPosition().toPoint();
    m_grabOffset = p;
    // Borders come before the move test, so a resizable window whose client area moves it can
    // still be sized at its edges.
    if ((m_resizeEdges = resizeEdgesAt(p)) != 0) {
        m_drag = Drag::Resize;
        return;
    }
    const bool onCaption = m_ownCaption && childwnd::contains(CaptionRect(), p.x(), p.y());
    if (onCaption || m_clientAreaMoves || (event->modifiers() & Qt::ControlModifier)) {
        m_drag = Drag::Move;
        return;
    }
    if (m_singleClick) {
        // With single-click actions on, a press runs whatever the window does on a double click.
        mouseDoubleClickEvent(event);
        return;
    }
    QWidget::mousePressEvent(event);
}

void CChildWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    if (m_drag == Drag::Move) {
        const QPoint delta = global - m_dragStartGlobal;
        QRect target = m_dragStartGeometry.translated(delta);
        childwnd::SnapEdges edges;
        // Shift turns snapping on while moving; while sizing, further down, it turns the steps
        // off.
        if ((event->modifiers() & Qt::ShiftModifier) && Context().findSnapEdges(m_index, edges))
            target = toQRect(childwnd::snap(fromQRect(target), edges));
        move(target.topLeft());
        return;
    }
    if (m_drag == Drag::Resize) {
        const QPoint delta = global - m_dragStartGlobal;
        Rect r = fromQRect(m_dragStartGeometry);
        if (m_resizeEdges & childwnd::EDGE_LEFT)
            r.left = std::min(r.left + delta.x(), r.right - 20);
        if (m_resizeEdges & childwnd::EDGE_RIGHT)
            r.right = std::max(r.right + delta.x(), r.left + 20);
        if (m_resizeEdges & childwnd::EDGE_TOP)
            r.top = std::min(r.top + delta.y(), r.bottom - 20);
        if (m_resizeEdges & childwnd::EDGE_BOTTOM)
            r.bottom = std::max(r.bottom + delta.y(), r.top + 20);
        if (!(event->modifiers() & Qt::ShiftModifier) && (m_stepX || m_stepY)) {
            const QRect c = ClientRect();
            // The frame's share of the size is passed along, because the steps are meant for the
            // client area and not for the whole window.
            r = childwnd::sizeInSteps(r, m_resizeEdges, width() - c.width(), height() - c.height(), m_stepX, m_stepY);
        }
        setGeometry(toQRect(r));
        return;
    }
    // Hot caption buttons.
    const bool close = childwnd::contains(CloseButtonRect(), p.x(), p.y()) && m_ownCaption;
    const bool help = childwnd::contains(HelpButtonRect(), p.x(), p.y()) && m_ownCaption;
    const bool end = childwnd::contains(ScrollEndButtonRect(), p.x(), p.y()) && m_ownCaption;
    // Moves arrive often, so the caption is drawn again only when a button's highlight has really
    // changed.
    if (close != m_closeHot || help != m_helpHot || end != m_scrollEndHot) {
        m_closeHot = close;
        m_helpHot = help;
        m_scrollEndHot = end;
        redrawCaption();
    }
    // A running timer is left alone, since hoverTick itself notices movement and starts its count
    // again.
    if (ClientRect().contains(p) && !m_hoverTimer->isActive()) {
        m_hoverTicks = 0;
        m_hoverPoint = QPoint();
        m_hoverTimer->start();
    }
    QWidget::mouseMoveEvent(event);
}

void CChildWnd::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_drag != Drag::None) {
        // While a drag lasts, moveEvent and resizeEvent save nothing. The final place is saved
        // once here and reported as the user's own choice.
        m_drag = Drag::None;
        SavePlacement();
        Context().placedByUser(m_index);
        return;
    }
    if (m_closePressed) {
        m_closePressed = false;
        if (childwnd::contains(CloseButtonRect(), p.x(), p.y())) {
            // A hidden window gets no more mouse moves to clear the highlights, and they would
            // still show when it is opened again.
            m_closeHot = m_helpHot = m_scrollEndHot = false;
            ShowInfoWindow(SW_HIDE);
        }
        redrawCaption();
    } else if (m_helpPressed) {
        m_helpPressed = false;
        if (childwnd::contains(HelpButtonRect(), p.x(), p.y()))
            Context().showHelp(m_helpTopic);
        redrawCaption();
    } else if (m_scrollEndPressed) {
        m_scrollEndPressed = false;
        if (childwnd::contains(ScrollEndButtonRect(), p.x(), p.y()))
            ScrollToEnd();
        redrawCaption();
    }
    QWidget::mouseReleaseEvent(event);
}

void CChildWnd::leaveEvent(QEvent* event)
{
    if (m_closeHot || m_helpHot || m_scrollEndHot) {
        m_closeHot = m_helpHot = m_scrollEndHot = false;
        redrawCaption();
    }
    QWidget::leaveEvent(event);
}

void CChildWnd::hoverTick()
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (!isVisible() || !ClientRect().contains(p)) {
        m_hoverTimer->stop();
        OnMouseLeft();
        return;
    }
    bool due = false;
    // The first tick at a new point sets the count to 0. The next six compare 0 to 5 and are not
    // due; the seventh compares 6, so the tip comes after about 700 ms at rest and is asked for
    // again on each tick until the pointer moves.
    if (p == m_hoverPoint)
        due = m_hoverTicks++ > 5;
    else
        m_hoverTicks = 0;
    m_hoverPoint = p;
    if (due)
        ShowToolTipAt(p.x() - ClientRect().left(), p.y() - ClientRect().top());
    else
        OnMouseLeft();
}

void CChildWnd::wheelEvent(QWheelEvent* event)
{
    // Accepted even when nothing is done with it, so the wheel event does not travel on to the
    // parent.
    event->accept();
    if (!(event->modifiers() & Qt::ControlModifier) || m_fontSizeLocked)
        return;
    const int size = childwnd::wheelFontSize(m_wheelAccumulator, event->angleDelta().y(), m_fontSize);
    // A result of 0 means that the size stays as it is. The accumulator is a member so that its
    // value carries over from one wheel event to the next.
    if (size)
        ApplyFontSize(size);
}

void CChildWnd::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    BuildContextMenu(menu);
    AppendHelpMenuItem(menu);
    TrackContextMenu(menu, event->globalPos());
}

void CChildWnd::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Moves made by the program are saved at once. Saving during a drag or a shake would write the
    // settings for places passed on the way.
    if (m_shake < 0 && m_drag == Drag::None)
        SavePlacement();
}

void CChildWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutScrollBars();
    // The caption's width follows the window, and the buttons sit at places worked out from it, so
    // the cached picture is dropped.
    m_captionImage = QPixmap();
    update();
    if (m_drag == Drag::None) {
        SavePlacement();
        if (m_created)
            Context().sizedItself(m_index);
    }
}
