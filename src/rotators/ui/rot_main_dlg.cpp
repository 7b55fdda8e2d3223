/*
 * Turns the saved settings into running controllers and feeds them work from the menu, two timers
 * and the network socket. Menu items carry a number that OnCommand maps to an action; adding,
 * editing, deleting and new network settings all lead to CreateControllers, which drops the old
 * controllers and builds new ones from m_active. The controllers call back through the
 * IRotatorHost methods to log text, report status and obtain readout windows. Quitting passes
 * through OnCancel, and the destructor then runs Shutdown.
 */
#include "rotators/ui/rot_main_dlg.h"

#include "icons/program_icons.h"
#include "platform/companion_link.h"
#include "platform/message_box.h"
#include "rotators/controller_list.h"
#include "rotators/qxcom.h"
#include "rotators/rot_app.h"
#include "rotators/ui/config_dlgs.h"
#include "rotators/ui/rot_display.h"
#include "rotators/ui/rot_ui_helpers.h"
#include "rotators/ui/rotator_dlg.h"
#include "rotators/ui/small_dlgs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qxrot {

namespace {

const char* const kProgram = "qxRotators";
constexpr int kPaneLines = 20;
constexpr int kReadoutSpacing = 8; // pixels between a new readout and its neighbours

struct AddItem {
    int id;
    int model;
    const char* text;
};
// The Add menu's order; the RC-2800P-A is not offered, though its controllers are made
// and edited.
const AddItem kAddItems[] = {
    {ID_ROT_ADD_ALPHASPID, ROT_MODEL_ALPHASPID_RAK, "AlphaSpid RAK..."},
    {ID_ROT_ADD_RCI_SE, ROT_MODEL_RCI_SE, "EA4TX - RCI SE..."},
    {ID_ROT_ADD_DCU1, ROT_MODEL_HYGAIN_DCU1, "Hy-Gain DCU-1..."},
    {ID_ROT_ADD_K3NG, ROT_MODEL_K3NG, "K3NG..."},
    {ID_ROT_ADD_RC2800PX, ROT_MODEL_M2_RC2800PX, "M\u00B2/Orion RC-2800PX"},
    {ID_ROT_ADD_PROSISTEL, ROT_MODEL_PROSISTEL, "Prosistel..."},
    {ID_ROT_ADD_YAESU, ROT_MODEL_YAESU, "Yaesu..."},
};

// Gives 0 for an id that is no Add command, which OnCommand takes as the sign to look further. The
// RC-2800P-A command is answered here although the menu has no item for it.
int modelOfAddCommand(int id)
{
    for (const AddItem& item : kAddItems)
        if (item.id == id)
            return item.model;
    return id == ID_ROT_ADD_RC2800PA ? ROT_MODEL_M2_RC2800PA : 0;
}

} // namespace

// The steps depend on one another: the log pane comes first because InitNetwork and the
// controllers write to it, m_active is read before BuildMenu lists it, and InitNetwork sets
// m_appId before a controller can report.
CQxRotatorsDlg::CQxRotatorsDlg() : QDialog(nullptr)
{
    setWindowTitle(QString::fromLatin1(kProgram));
    setWindowIcon(qxicons::programIcon("qxRotators"));

    m_menuBar = new QMenuBar(this);
    m_display = new CDisplay(this);
    m_display->setObjectName(QStringLiteral("Display"));
    QFont font(QStringLiteral("Courier new"));
    if (!QFontDatabase::families().contains(font.family()))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(15);
    font.setWeight(QFont::Normal);
    m_display->SetFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_display);
    QFontMetrics metrics(font);
    // Room for 80 columns: with an average character of 9 pixels that is 720, plus 8 spare, the
    // scroll bar and both frame sides.
    const int width = CDisplay::COLUMNS * std::max(1, metrics.averageCharWidth()) + 8 +
                      m_display->verticalScrollBar()->sizeHint().width() + 2 * m_display->frameWidth();
    const int height = kPaneLines * (metrics.height() + metrics.leading()) + 2 * m_display->frameWidth() +
                       m_menuBar->sizeHint().height();
    setFixedSize(width, height);

    MakeTray();
    LoadPlace();

    m_active = ROT_readActiveControllers();
    // New controllers are numbered above the highest in use: a list of 2 and 5 gives 6, the gaps
    // stay unfilled, and an empty list gives 1.
    m_nextNumber = 1;
    for (int n : m_active)
        m_nextNumber = std::max(m_nextNumber, n + 1);
    BuildMenu();

    connect(&m_timer1, &QTimer::timeout, this, [this] {
        for (auto& c : m_controllers)
            c->RequestPosition();
    });
    connect(&m_timer2, &QTimer::timeout, this, [this] {
        for (auto& c : m_controllers)
            c->ReadReplies();
    });

    InitNetwork();
    CreateControllers();
    StartCompanionSocket();
}

CQxRotatorsDlg::~CQxRotatorsDlg()
{
    Shutdown();
}

void CQxRotatorsDlg::LoadPlace()
{
    std::string place;
    RotApp().GetProfileString("General", "Position", "", place);
    int x = 0, y = 0;
    if (std::sscanf(place.c_str(), "%d,%d", &x, &y) != 2)
        return;
    int maxWidth = 0, maxHeight = 0;
    MaxTrackSize(maxWidth, maxHeight);
    // The 12 taken off undoes what MaxTrackSize adds, leaving the desktop size. On a desktop 1920
    // wide, x may be at most 1870, so that 50 pixels stay in reach; a place beyond that, or a
    // negative one, becomes 1,1.
    if (x < 0 || y < 0 || x + 50 > maxWidth - 12 || y + 30 > maxHeight - 12)
        x = y = 1;
    move(x, y);
}

void CQxRotatorsDlg::MaxTrackSize(int& width, int& height)
{
    // A window may be as large as the whole desktop and its frame.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
    width = desktop.width() + 12;
    height = desktop.height() + 12;
}

// m_tray stays null without a notification area, so its users must test it. The window icon is
// reused here and has to be set before.
void CQxRotatorsDlg::MakeTray()
{
    // Without a notification area the dialog minimises as any window does.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(QString::fromLatin1(kProgram));
    m_trayMenu = new QMenu(this);
    QAction* open = m_trayMenu->addAction(QStringLiteral("&Open"));
    m_trayMenu->setDefaultAction(open);
    connect(open, &QAction::triggered, this, [this] { OnCommand(ID_ROT_TRAY_OPEN); });
    connect(m_trayMenu->addAction(QStringLiteral("&Exit")), &QAction::triggered, this,
            [this] { OnCommand(ID_ROT_EXIT); });
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            OnCommand(ID_ROT_TRAY_OPEN);
    });
    m_tray->hide();
}

// Edit and Delete items carry a position in m_active, not a controller number: the third entry
// gets 10002 and 11002, which OnCommand maps back to index 2. The menu must be rebuilt after each
// change to the list, or an item would act on the wrong controller.
void CQxRotatorsDlg::BuildMenu()
{
    m_menuBar->clear();
    auto add = [this](QMenu* menu, const QString& text, int id) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return action;
    };
    QMenu* file = m_menuBar->addMenu(QStringLiteral("F&ile"));
    add(file, QStringLiteral("&Exit"), ID_ROT_EXIT);

    QMenu* controllers = m_menuBar->addMenu(QStringLiteral("&Controllers"));
    QMenu* addMenu = controllers->addMenu(QStringLiteral("&Add"));
    for (const AddItem& item : kAddItems)
        add(addMenu, QString::fromUtf8(item.text), item.id);
    QMenu* edit = controllers->addMenu(QStringLiteral("&Edit"));
    QMenu* remove = controllers->addMenu(QStringLiteral("&Delete"));
    for (size_t i = 0; i < m_active.size(); ++i) {
        std::string name;
        ROT_getControllerName(m_active[i], name);
        add(edit, rotText(name), ID_ROT_EDIT_FIRST + int(i));
        add(remove, rotText(name), ID_ROT_DELETE_FIRST + int(i));
    }
    edit->setEnabled(!m_active.empty());
    remove->setEnabled(!m_active.empty());
    controllers->addSeparator();
    add(controllers, QStringLiteral("&Configure Groups..."), ID_ROT_GROUPS);
    controllers->addSeparator();
    add(controllers, QStringLiteral("&Initialize"), ID_ROT_INITIALIZE);

    QMenu* options = m_menuBar->addMenu(QStringLiteral("&Options"));
    add(options, QStringLiteral("&Network Properties..."), ID_ROT_NETWORK);
    QMenu* help = m_menuBar->addMenu(QStringLiteral("&Help"));
    add(help, QStringLiteral("&About..."), ID_ROT_ABOUT);
}

void CQxRotatorsDlg::OnCommand(int id)
{
    if (const int model = modelOfAddCommand(id)) {
        OnAdd(model);
        return;
    }
    if (id >= ID_ROT_EDIT_FIRST && id <= ID_ROT_EDIT_FIRST + 100) {
        OnEdit(id - ID_ROT_EDIT_FIRST);
        return;
    }
    if (id >= ID_ROT_DELETE_FIRST && id <= ID_ROT_DELETE_FIRST + 100) {
        OnDelete(id - ID_ROT_DELETE_FIRST);
        return;
    }
    switch (id) {
    case ID_ROT_INITIALIZE: CreateControllers(); break;
    case ID_ROT_TRAY_OPEN: RestoreFromTray(); break;
    case ID_ROT_EXIT: OnCancel(); break;
    case ID_ROT_GROUPS: {
        // The controllers take the new names when they are next made.
        CRotatorsGroupsConfigurationDlg dialog(this);
        dialog.exec();
        break;
    }
    case ID_ROT_NETWORK: OnNetworkProperties(); break;
    case ID_ROT_ABOUT: {
        CAboutDlg dialog(this);
        dialog.exec();
        break;
    }
    default: break;
    }
}

// The RCI SE has its own dialog; the others share one, chosen by a range that relies on the order
// of the ROT_MODEL_ values. A model outside it gives false, which the callers treat like Cancel.
bool CQxRotatorsDlg::RunConfigDialog(int model, int n)
{
    if (model == ROT_MODEL_RCI_SE) {
        CConfigRciSeDlg dialog(n, this);
        return dialog.exec() == QDialog::Accepted;
    }
    if (model >= ROT_MODEL_YAESU && model <= ROT_MODEL_K3NG) {
        CConfigStdDlg dialog(n, model, this);
        return dialog.exec() == QDialog::Accepted;
    }
    return false;
}

// The new number is used up only on acceptance, so after Cancel the next Add offers the same one.
void CQxRotatorsDlg::OnAdd(int model)
{
    if (!RunConfigDialog(model, m_nextNumber))
        return;
    m_active.push_back(m_nextNumber++);
    ROT_saveActiveControllers(m_active);
    CreateControllers();
    BuildMenu();
}

void CQxRotatorsDlg::OnEdit(int index)
{
    if (index < 0 || index >= int(m_active.size()))
        return; // an invalid index: nothing to edit
    const int n = m_active[size_t(index)];
    if (!RunConfigDialog(ROT_getControllerModel(n), n))
        return;
    CreateControllers();
    BuildMenu();
}

void CQxRotatorsDlg::OnNetworkProperties()
{
    const CQxRotatorsApp& app = RotApp();
    CQuoxteraNetworkPropertiesDlg dialog(this);
    app.GetProfileString("Network Settings", "BroadcastIPAddress", "127.255.255.255", dialog.address);
    dialog.port = app.GetProfileInt("Network Settings", "PortNumber", ROT_DEFAULT_LAN_PORT);
    app.GetProfileString("Network Settings", "ApplicationID", "ROTATOR", dialog.applicationId);
    dialog.disabled = app.GetProfileInt("Network Settings", "NetworkDisabled", 1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Written before InitNetwork runs, because that reads the settings back from the profile and
    // not from the dialog.
    app.WriteProfileString("Network Settings", "BroadcastIPAddress", dialog.address.c_str());
    app.WriteProfileInt("Network Settings", "PortNumber", dialog.port);
    app.WriteProfileString("Network Settings", "ApplicationID", dialog.applicationId.c_str());
    app.WriteProfileString("Network Settings", "NetworkDisabled", dialog.disabled ? "1" : "0");
    InitNetwork();
    CreateControllers();
}

void CQxRotatorsDlg::OnDelete(int index)
{
    if (index < 0 || index >= int(m_active.size()))
        return; // an invalid index: nothing to delete
    const int n = m_active[size_t(index)];
    std::string name;
    ROT_getControllerName(n, name);
    const std::string question = "Do you confirm you want to delete the controller \"" + name + "\"?";
    if (platform::messageBox(question, kProgram, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES) {
        // Later entries move down: deleting index 1 of 1, 2, 4 leaves 1, 4, so controller 4 now
        // answers to index 1. The number was copied to n beforehand because the index no longer
        // leads to it.
        m_active.erase(m_active.begin() + index);
        // The controller goes first, so its readout's place is not written back into the
        // sections removed here.
        DestroyControllers();
        ROT_deleteControllerSections(n);
    }
    ROT_saveActiveControllers(m_active);
    CreateControllers();
    BuildMenu();
}

// Starts from nothing, so calling it again is how changed settings take effect. A model that
// yields no controller is skipped, so positions in m_controllers need not match those in m_active.
void CQxRotatorsDlg::CreateControllers()
{
    DestroyControllers();
    for (int n : m_active) {
        if (auto controller = ROT_makeController(ROT_getControllerModel(n), n, *this))
            m_controllers.push_back(std::move(controller));
    }
    m_timer1.start(1000);
    m_timer2.start(200);
}

// The timers stop first, so that no tick walks the list until CreateControllers starts them again.
// m_readouts only watches the windows and does not own them; clearing it drops pointers that have
// gone null.
void CQxRotatorsDlg::DestroyControllers()
{
    m_timer1.stop();
    m_timer2.stop();
    m_controllers.clear();
    m_readouts.clear();
}

std::vector<CRotatorDlg*> CQxRotatorsDlg::Readouts() const
{
    std::vector<CRotatorDlg*> list;
    for (const auto& r : m_readouts)
        if (r)
            list.push_back(r.data());
    return list;
}

// The caller owns the readout through the returned pointer; this dialog is its Qt parent and keeps
// a QPointer, which turns null when the owner deletes it. Coordinates 0,0 stand for no known
// place.
std::unique_ptr<IRotatorReadout> CQxRotatorsDlg::MakeReadout(int controller, const std::string& rotatorName,
                                                             CControllersMngGeneric& owner, int x, int y)
{
    auto readout = std::make_unique<CRotatorDlg>(controller, rotatorName, owner, this);
    if (x == 0 && y == 0) {
        // A readout without a place of its own (a new controller): beside the main window,
        // one under the other, rather than every one at the screen's corner. The place is
        // kept when the controller goes.
        const QRect main = frameGeometry();
        const int height = readout->sizeHint().height() + 2 * kReadoutSpacing + style()->pixelMetric(QStyle::PM_TitleBarHeight);
        x = main.right() + kReadoutSpacing;
        // The new readout is not in the list yet, so the first lines up with the main window's top
        // and the third sits two heights lower. Readouts with a place of their own count too.
        y = main.top() + int(Readouts().size()) * height;
        if (const QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            if (x + readout->sizeHint().width() > area.right())
                x = std::max(area.left(), main.left() - readout->sizeHint().width() - 3 * kReadoutSpacing);
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow, when the screen is too low for the readout.
            y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() - height));
        }
    }
    readout->move(x, y);
    // While the main window is away the readout stays hidden; ShowControllerWindows shows it
    // later.
    if (!m_hiddenInTray && !isMinimized())
        readout->show();
    m_readouts.emplace_back(readout.get());
    return readout;
}

// Given a window, it shows hidden readouts again unless the main window is minimised or in the
// tray. Given null, it shows no hidden readout and only restacks the visible ones.
void CQxRotatorsDlg::ShowControllerWindows(QWidget* after)
{
    for (CRotatorDlg* r : Readouts()) {
        if (after && !r->isVisible() && !isMinimized() && !m_hiddenInTray)
            r->show();
        r->StackBehind(after);
    }
    for (auto& c : m_controllers)
        c->ShowControllerWindow(after);
}

void CQxRotatorsDlg::LogText(int colour, const std::string& text)
{
    m_display->AddText(text.data(), int(text.size()), uint32_t(colour));
}

void CQxRotatorsDlg::StatusLine(const std::string& line)
{
    OnControllerStatus(line);
}

void CQxRotatorsDlg::OnControllerStatus(const std::string& line)
{
    QXCOM_send(ROT_formatReport(m_appId, line).c_str());
}

// Can be called again: the old link is taken down before the settings decide on a new one. If the
// link is disabled or the port fails to open, m_lanNotifier stays null and no orders arrive.
void CQxRotatorsDlg::InitNetwork()
{
    const CQxRotatorsApp& app = RotApp();
    std::string address;
    app.GetProfileString("Network Settings", "BroadcastIPAddress", "", address);
    const int port = app.GetProfileInt("Network Settings", "PortNumber", ROT_DEFAULT_LAN_PORT);
    app.GetProfileString("Network Settings", "ApplicationID", "ROTATOR", m_appId);
    const int disabled = app.GetProfileInt("Network Settings", "NetworkDisabled", 1);
    // The notifier goes before the socket it watches is closed, so that it is not left waiting on
    // a dead descriptor.
    delete m_lanNotifier;
    m_lanNotifier = nullptr;
    QXCOM_close();
    if (disabled != 0)
        return;
    int error = 0;
    if (!QXCOM_init([this](const char* text) { OnNetworkMessage(text); }, address.c_str(), port, &error)) {
        char text[160];
        std::snprintf(text, sizeof text, "\nNetwork: UDP port %d cannot be opened (%s); no orders are received",
                      port, std::strerror(error));
        LogText(0, text);
        return;
    }
    if (address.empty())
        LogText(0, "\nNetwork: no broadcast address is set; positions are not reported");
    m_lanNotifier = new QSocketNotifier(QXCOM_socket(), QSocketNotifier::Read, this);
    connect(m_lanNotifier, &QSocketNotifier::activated, this, [] { QXCOM_poll(); });
}

void CQxRotatorsDlg::OnNetworkMessage(const char* text)
{
    std::vector<CControllersMngGeneric*> list;
    for (auto& c : m_controllers)
        list.push_back(c.get());
    std::string refusal;
    ROT_onNetworkText(list, text, &refusal);
    if (!refusal.empty())
        LogText(0, "\n" + refusal);
}

void CQxRotatorsDlg::StartCompanionSocket()
{
    m_companionFd = platform::companionListen(kProgram);
    if (m_companionFd < 0)
        return; // another instance answers there, or no socket can be made
    m_companionNotifier = new QSocketNotifier(m_companionFd, QSocketNotifier::Read, this);
    connect(m_companionNotifier, &QSocketNotifier::activated, this, [this] {
        if (platform::companionTakeRequests(m_companionFd))
            OnCancel();
    });
}

// The flag lets only the first request through. The zero timer lets the current event handler
// return before the event loop is told to end.
void CQxRotatorsDlg::OnCancel()
{
    if (m_quitRequested)
        return;
    m_quitRequested = true;
    // exit, not quit: quit would first ask every window to close, and the readouts refuse.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void CQxRotatorsDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    OnCancel();
}

// Minimising hides the readouts and, where there is a tray, the dialog as well. Activation shows
// the readouts again, which also covers a restore without a tray.
void CQxRotatorsDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized()) {
            for (CRotatorDlg* r : Readouts())
                r->hide();
            if (m_tray)
                HideIntoTray();
        }
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMinimized()) {
        ShowControllerWindows(this);
    }
}

void CQxRotatorsDlg::HideIntoTray()
{
    // Deferred: hiding inside the state change would confuse the window system.
    QTimer::singleShot(0, this, [this] {
        // The window may have been restored before this runs, or an earlier request may have
        // hidden it already.
        if (!isMinimized() || m_hiddenInTray)
            return;
        m_hiddenInTray = true;
        hide();
        m_tray->show();
        ShowControllerWindows(nullptr);
    });
}

// The flag is cleared and the window restored before ShowControllerWindows is called, since that
// shows no readout while either state lasts.
void CQxRotatorsDlg::RestoreFromTray()
{
    m_hiddenInTray = false;
    showNormal();
    activateWindow();
    raise();
    if (m_tray)
        m_tray->hide();
    ShowControllerWindows(this);
}

// The controllers go first, while the settings can still take their readouts' places and the link
// is still open.
void CQxRotatorsDlg::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    DestroyControllers();
    ROT_saveActiveControllers(m_active);
    QXCOM_close();
    delete m_lanNotifier;
    m_lanNotifier = nullptr;
    delete m_companionNotifier;
    m_companionNotifier = nullptr;
    platform::companionStopListening(m_companionFd, kProgram);
    m_companionFd = -1;
    // Restored first so that the place saved is that of the normal window.
    if (isMinimized())
        showNormal();
    // Two ints of up to 11 characters each, the comma and the closing zero need 24 bytes at most.
    // LoadPlace parses the same form.
    char place[32];
    std::snprintf(place, sizeof place, "%d,%d", pos().x(), pos().y());
    RotApp().WriteProfileString("General", "Position", place);
    if (m_tray)
        m_tray->hide();
}

} // namespace qxrot
