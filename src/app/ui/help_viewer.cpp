#include "app/ui/help_viewer.h"

#include "foundation/system_services.h"
#include "foundation/ui/dialog_help_topic.h"
#include "foundation/ui/extended_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace qxui {

namespace {

constexpr char kManualTopic[] = "Main_Page";
// xdg-open's answers when it found no program for the page.
constexpr int kOpenerToolMissing = 3;
constexpr int kOpenerActionFailed = 4;

QPointer<QWidget>& viewerSlot()
{
    static QPointer<QWidget> viewer;
    return viewer;
}

QUrl pageUrl(const QString& file, const QString& anchor)
{
    QUrl url = QUrl::fromLocalFile(file);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

// Alt+H or F1 in a dialog the dialog base class does not watch: its topic, or the manual.
class DialogHelpKey : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if ((!press && event->type() != QEvent::ShortcutOverride) || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        const bool altH = key->key() == Qt::Key_H && mods == Qt::AltModifier;
        const bool f1 = key->key() == Qt::Key_F1 && mods == Qt::NoModifier;
        if (!altH && !f1)
            return false;
        auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
        if (!dialog || qobject_cast<CExtendedDialog*>(dialog) || (f1 && DIALOG_passesF1(dialog)))
            return false;
        if (!press) {
            event->accept(); // no mnemonic takes it either
            return true;
        }
        const std::string own = DIALOG_getHelpTopic(dialog);
        const char* topic = own.empty() ? kManualTopic : own.c_str();
        TOOLS_showHelp(topic);
        return true;
    }
};

} // namespace

void HELPVIEW_showInViewer(const QString& file, const QString& anchor)
{
    QPointer<QWidget>& viewer = viewerSlot();
    // Over a modal dialog only a modal window takes input; otherwise the viewer stays
    // beside the main window and the log can be worked while it is open.
    const Qt::WindowModality modality = QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::NonModal;
    if (viewer && viewer->windowModality() != modality)
        delete viewer.data();
    if (!viewer) {
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The manual beside the program never keeps it running: File > Quit ends the
        // program with the viewer open, as closing the main window does.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setObjectName(QStringLiteral("helpViewer"));
        window->setWindowModality(modality);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("helpPage"));
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);
        QObject::connect(browser, &QTextBrowser::sourceChanged, window, [window, browser] {
            window->setWindowTitle(QStringLiteral("Quoxtera help - %1").arg(browser->documentTitle()));
        });
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
        // In the middle of the screen the program is on and whole inside its free area,
        // frame and title bar included: left to the window manager it opened in a
        // corner and ran past the screen's bottom.
        const QWidget* from = QApplication::activeWindow();
        const QScreen* screen = from ? from->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize size(std::min(820, area.width() * 9 / 10), std::min(640, area.height() * 8 / 10));
        window->resize(size);
        window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        viewer = window;
    }
    viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage"))->setSource(pageUrl(file, anchor));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

void HELPVIEW_openPage(const QString& file, const QString& anchor)
{
    // The desktop's opener answers at once when it hands the page on, or with its own
    // failure codes when no program takes web pages; without an opener nothing starts.
    auto* opener = new QProcess();
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, file, anchor](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        HELPVIEW_showInViewer(file, anchor);
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, file, anchor](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code == kOpenerToolMissing || code == kOpenerActionFailed)
            HELPVIEW_showInViewer(file, anchor);
        opener->deleteLater();
    });
    // Not parented: a browser the opener runs in the foreground outlives the program.
    opener->start(QStringLiteral("xdg-open"), {pageUrl(file, anchor).toString()});
}

QWidget* HELPVIEW_viewer() { return viewerSlot().data(); }

void HELPVIEW_installDialogHelpKey()
{
    static DialogHelpKey* filter = nullptr;
    if (!filter) {
        filter = new DialogHelpKey;
        qApp->installEventFilter(filter);
    }
}

} // namespace qxui
