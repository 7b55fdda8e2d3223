// The base of every information window: a widget that draws its own thin border, a
// caption with one of six gradients, its title and up to three buttons (close, help,
// scroll to end); that can be dragged by the caption (or the client area with Ctrl),
// snapped to the other windows with Shift and sized in steps of its content; that keeps
// its placement, colours and font size in the settings; and that the main window shows,
// hides, refreshes and destroys. Derived windows paint their client area in PaintClient.
#pragma once
#include "foundation/child_wnd_layout.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMenuTipper;
class QMenu;
class QScrollBar;
class QTimer;

// Show commands.
enum : int { SW_HIDE = 0, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5 };

// What every window reads of the main window and the open log while it runs. The start-up
// wiring fills its calls once the main window is built (qxui::installFrameWiring) and empties
// it as the main window goes; the main window fills the open log's values as it creates the
// windows. Without it: no other window to snap to, no log to hold layouts, no help.
struct tagCHILDWND_CONTEXT {
    QWidget* mainWindow = nullptr;
    bool privateFeatures = false;
    int contestId = 0, entryCategory = 0, modeCategory = 0, bandCount = 0, modeCount = 0;
    // The nearest edges of the other visible windows; false when none is visible.
    std::function<bool(int index, childwnd::SnapEdges& edges)> findSnapEdges = [](int, childwnd::SnapEdges&) {
        return false;
    };
    // Stores every window's layout in the open log's header.
    std::function<void()> saveWindowLayouts = [] {};
    // A window's size changed other than by the user's drag (it fitted its content), and
    // the user finished moving or sizing a window.
    std::function<void(int index)> sizedItself = [](int) {};
    std::function<void(int index)> placedByUser = [](int) {};
    // A hidden window was shown, whoever showed it (a menu, a key, the program, a script,
    // the network): the main window places it among the others.
    std::function<void(int index)> opened = [](int) {};
    // Layout the open log holds for a window index: its activation position or -1.
    std::function<int(int index, childwnd::Rect& rect, int& titleColor)> getWindowLayout =
        [](int, childwnd::Rect&, int&) { return -1; };
    std::function<void(const std::string& topic)> showHelp = [](const std::string&) {};
};

class CClientPicture;
class CPicturePart;

class CChildWnd : public QWidget {
    Q_OBJECT
public:
    CChildWnd();
    ~CChildWnd() override;

    static tagCHILDWND_CONTEXT& Context();
    // The light ring around the window, which also lies under the client area until it paints.
    static QColor FrameFill() { return QColor(212, 226, 239); }

    bool CreateInfoWindow(QWidget* parent, const std::string& settingsName, int titleId, const std::string& title,
                          const std::string& helpTopic, const childwnd::Rect& defaultRect, int index, bool ownCaption,
                          bool resizable, bool vScroll = false, bool hScroll = false);

    // Virtual operations every window may give its own answer to.
    virtual bool CanShow() const { return true; }
    bool IsAvailable() const { return CanShow(); }
    virtual std::string GetSettingsSection() const { return m_settingsSection; }
    virtual int FitToContent(int notify, int) { return 0; }
    virtual void SetFontSize(int size) {}
    virtual void ShowToolTipAt(int x, int y) {}
    virtual void OnMouseLeft() {}
    virtual void ScrollToEnd() { SetScrollToEndShown(false); }
    virtual void RegisterColors() {}

    // Placement.
    void SavePlacement();
    void GetPlacement(childwnd::Rect& rect, int& titleColor) const;
    void SetClientSize(int cx, int cy);
    QRect ClientRect() const; // in widget coordinates

    // Title and identity.
    void SetTitle(const std::string& title);
    std::string GetTitle() const { return m_title; }
    int GetTitleId() const { return m_titleId; }
    int GetIndex() const { return m_index; }
    const std::string& GetSettingsName() const { return m_settingsName; }
    const std::string& GetHelpTopic() const { return m_helpTopic; }
    int GetTitleColor() const { return m_titleColor; }
    void SetTitleColor(int index);
    bool IsPopup() const { return m_popup; }
    bool HasOwnCaption() const { return m_ownCaption; }

    // Showing.
    bool ShowInfoWindow(int command);
    void ShowNoActivate();
    void Wizz();
    bool IsShaking() const { return m_shake >= 0; }

    // Colours.
    void RegisterColor(int number, uint32_t factory, int nameId, const char* name = nullptr);
    void LoadColors();
    void SaveColors();
    void SetColor(int r, int g, int b, int number);
    const std::vector<uint32_t>& Colors() const { return m_colors; }
    std::vector<uint32_t>& ColorsForEdit() { return m_colors; }
    const std::vector<uint32_t>& FactoryColors() const { return m_factoryColors; }
    const std::vector<std::string>& ColorNames() const { return m_colorNames; }
    void SetColorsEditable(bool on) { m_colorsEditable = on; }
    uint32_t Background() const { return m_background; }
    void SetBackground(uint32_t color) { m_background = color; }

    // Fonts.
    int LoadFontSize(const char* defaultText);
    void SaveFontSize(int size);
    void CreateContentFont(const std::string& face, int size, int weight, int family);
    void ApplyFontSize(int size);
    int GetFontSize() const { return m_fontSize; }
    bool IsSerif() const { return m_serif; }
    const QFont& ContentFont() const { return m_contentFont; }
    int CharWidth() const { return m_charWidth; }
    int HalfCharWidth() const { return m_halfCharWidth; }
    int LineHeight() const { return m_lineHeight; }

    // Context-menu pieces.
    void BuildContextMenu(QMenu& menu, bool withoutTitleColors = false);
    void AppendTitleBarColorMenu(QMenu& menu, bool noSeparator = false);
    void AppendColorsMenuItem(QMenu& menu, bool separatorFirst = true);
    void AppendHelpMenuItem(QMenu& menu);
    void AppendBandsMenuItem(QMenu& menu);
    // Runs the band choice over the log's hidden bands and refits the band windows.
    void OnBands();
    // A pop-up window first gives the focus to the main window, so typing reaches the entry.
    // The menu shows the text-command tips of its items.
    QAction* TrackContextMenu(QMenu& menu, const QPoint& globalPos);
    // The right click of a window with menu items of its own: over the client area the
    // window's items (when any), then the base items and Help; elsewhere the base menu.
    void TrackOwnContextMenu(QContextMenuEvent* event, const std::function<void(QMenu&)>& ownItems);
    CMenuTipper* MenuTipper() const { return m_menuTipper; }
    void AppendSingleClickMenuItem(QMenu& menu);
    bool CopyImageToClipboard(bool clientOnly);

    // Scroll bars and the scroll-to-end button.
    void SetScrollBar(Qt::Orientation bar, int maximum, int position, int lineStep);
    int ScrollPosition(Qt::Orientation bar) const { return bar == Qt::Vertical ? m_scrollY : m_scrollX; }
    void SetScrollToEndShown(bool on);
    bool IsSingleClickActions() const { return m_singleClick; }

    // The point (global) lies in the client area and no other window covers it there.
    bool IsCursorOver(const QPoint& globalPos) const;

    // One line of text in a box of the text's width in characters and one line high.
    void DrawTextAt(QPainter& painter, const std::string& text, int x, int y) const;
    static void DrawLine(QPainter& painter, int x1, int y1, int x2, int y2);

    // How many times the window has painted itself (the refresh protocol's tests read it).
    int PaintCount() const { return m_paintCount; }
    // A refresh (a stored QSO, a frequency change, new data of the window's own): the window
    // repaints only the part of its picture that changed, or all of it when widgets inside
    // it show its content.
    void Refresh();
    // How many refreshes reached the window (the refresh protocol's tests read it).
    int RefreshCount() const;
    // The caption rectangle and button rectangles in widget coordinates.
    childwnd::Rect CaptionRect() const;
    childwnd::Rect CloseButtonRect() const;
    childwnd::Rect HelpButtonRect() const;
    childwnd::Rect ScrollEndButtonRect() const;
    int BorderWidth() const { return childwnd::borderWidth(m_resizable); }
    static int CaptionHeight();

protected:
    // The client area's painting; the base fills it with the background colour.
    virtual void PaintClient(QPainter& painter, const QRect& client);
    void setSettingsSection(const std::string& name) { m_settingsSection = name; }
    void setSizeSteps(int x, int y) { m_stepX = x; m_stepY = y; }
    void setFontSizeLocked(bool on) { m_fontSizeLocked = on; }
    // Windows without a caption of their own are dragged by any point of their client area.
    void setClientAreaMoves(bool on) { m_clientAreaMoves = on; }
    // Windows whose client area is put back in one piece from a kept picture paint straight
    // to the screen: nothing can flicker, and an off-screen copy would only cost a copy.
    void setClientPictureKept(bool on) { m_clientPictureKept = on; }
    // A window that can say what its client area shows as parts (what each draws, recorded,
    // not drawn: client_picture.h) over a background is told by them once it calls
    // setToldByParts (picture: its own kept picture, or null for one the base keeps). A
    // refresh then works the parts out once, compares them with the parts on the screen and
    // repaints only the parts that changed, from what it worked out, without a second
    // drawing; a paint no refresh asked for works them out again. PaintClient is called only
    // while DescribeParts says false.
    void setToldByParts(CClientPicture* picture = nullptr);
    // Fills parts (in the window's coordinates, inside client) and the background under
    // them; shown names what else they depend on (the content font is added). False: not
    // told by its parts now (it paints itself in PaintClient).
    virtual bool DescribeParts(const QRect& client, std::vector<CPicturePart>& parts, QColor& background,
                               std::string& shown);

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    struct Told;
    struct ToldParts;
    void paintWhole(QPainter& p);
    // The parts DescribeParts gives now, or null when the window is not told by them now.
    std::unique_ptr<ToldParts> describedParts();
    void drawCaption(QPainter& p);
    void redrawCaption();
    void shakeStep();
    void hoverTick();
    void layoutScrollBars();
    void focusMainWindow();
    void onColors();
    int resizeEdgesAt(const QPoint& pos) const;

    std::string m_title = "ChildWnd";
    std::string m_settingsName = "ChildWnd";
    std::string m_settingsSection;
    std::string m_helpTopic;
    int m_titleId = 0;
    int m_index = -1;
    int m_titleColor = 0;
    bool m_ownCaption = false;
    bool m_resizable = false;
    bool m_popup = false;
    bool m_created = false;
    bool m_singleClick = false;
    bool m_colorsEditable = true;
    bool m_fontSizeLocked = false;
    bool m_clientAreaMoves = false;
    bool m_scrollToEnd = false;
    std::vector<uint32_t> m_colors, m_factoryColors;
    std::vector<std::string> m_colorNames;
    uint32_t m_background = childwnd::rgb(255, 255, 255);
    int m_fontSize = 0;
    bool m_serif = false;
    QFont m_contentFont;
    int m_charWidth = 8, m_halfCharWidth = 4, m_lineHeight = 14;
    int m_stepX = 0, m_stepY = 0;
    int m_wheelAccumulator = 0;
    int m_shake = -1;
    QPoint m_shakeHome;
    int m_paintCount = 0;
    bool m_clientPictureKept = false;
    std::unique_ptr<Told> m_told;

    // Mouse.
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPoint m_grabOffset;
    QRect m_dragStartGeometry;
    QPoint m_dragStartGlobal;
    int m_resizeEdges = 0;
    bool m_closePressed = false, m_helpPressed = false, m_scrollEndPressed = false;
    bool m_closeHot = false, m_helpHot = false, m_scrollEndHot = false;
    int m_hoverTicks = 0;
    QPoint m_hoverPoint;

    int m_scrollX = 0, m_scrollY = 0, m_lineStepX = 1, m_lineStepY = 1;
    QScrollBar* m_vBar = nullptr;
    QScrollBar* m_hBar = nullptr;
    bool m_hasV = false, m_hasH = false;

    QTimer* m_hoverTimer = nullptr;
    QTimer* m_shakeTimer = nullptr;
    CMenuTipper* m_menuTipper = nullptr;
    QPixmap m_captionImage;
    childwnd::Rect m_captionCache;
};
