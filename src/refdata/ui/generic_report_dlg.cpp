#include "refdata/ui/generic_report_dlg.h"

#include "app/qx_app.h"
#include "app/ui/qt_platform.h"
#include "foundation/system_services.h"
#include "platform/message_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {
constexpr const char* kPlacementKey = "WindowPlacement";
}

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
    auto* notepad = new QPushButton(QStringLiteral("Open in Notepad\n[Ctrl+O]"), this);
    notepad->setObjectName(QStringLiteral("3"));
    connect(notepad, &QPushButton::clicked, this, [this] { OnOpenInNotepad(); });
    auto* copy = new QPushButton(QStringLiteral("Copy\n[Ctrl+C]"), this);
    copy->setObjectName(QStringLiteral("4"));
    connect(copy, &QPushButton::clicked, this, [this] { OnCopy(); });
    m_buttonRow->addWidget(notepad);
    m_buttonRow->addWidget(copy);
    m_buttonRow->addStretch(1);
    layout->addLayout(m_buttonRow);
}

std::string CGenericReportDlg::ListText() const
{
    std::vector<int> columns;
    for (int c = 0; c < m_list->columnCount(); ++c)
        if (m_list->columnWidth(c) > 0 && !m_list->isColumnHidden(c))
            columns.push_back(c);
    QString text;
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
    // The file outlives the dialog: the desktop's program opens it after we return.
    std::error_code error;
    std::string path = (std::filesystem::temp_directory_path(error) / "qx_report_XXXXXX.txt").string();
    if (error)
        path = "/tmp/qx_report_XXXXXX.txt";
    const int fd = mkstemps(path.data(), 4);
    bool ok = fd >= 0;
    if (ok) {
        // Desktop text programs read UTF-8; the report is only for looking at.
        const QByteArray bytes = qxui::fromLocal8(ListText()).toUtf8();
        ok = write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ok = ::close(fd) == 0 && ok;
        if (!ok)
            std::remove(path.c_str());
    }
    if (pathOut)
        *pathOut = ok ? path : std::string();
    if (ok && TOOLS_openWithDesktop("file://" + path))
        return true;
    platform::messageBox(ok ? "Unable to open " + path + " with the desktop's text program."
                            : std::string("Unable to write the report's temporary file."),
                         "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

void CGenericReportDlg::OnCopy()
{
    QGuiApplication::clipboard()->setText(qxui::fromLocal8(ListText()));
}

void CGenericReportDlg::showEvent(QShowEvent* event)
{
    if (!m_placed && !m_section.empty()) {
        m_placed = true;
        std::string text;
        QxApp().GetSettingStringByName(m_section.c_str(), kPlacementKey, "", text);
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) == 4 && w > 0 && h > 0) {
            const QRect wanted(x, y, w, h);
            // A place on a screen no longer attached is dropped, the size is kept.
            const QScreen* screen = QGuiApplication::screenAt(wanted.center());
            resize(w, h);
            if (screen)
                move(x, y);
        }
    }
    CExtendedDialog::showEvent(event);
}

void CGenericReportDlg::done(int result)
{
    if (!m_section.empty() && isVisible()) {
        const QRect r = geometry();
        char text[64];
        std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.x(), r.y(), r.width(), r.height());
        QxApp().WriteSettingStringByName(m_section.c_str(), kPlacementKey, text);
    }
    CExtendedDialog::done(result);
}

bool CGenericReportDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if ((widget == this || isAncestorOf(widget)) && HandleReportKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return CExtendedDialog::eventFilter(watched, event);
}

bool CGenericReportDlg::HandleReportKey(QKeyEvent* key)
{
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if (mods != Qt::ControlModifier)
        return false;
    if (key->key() == Qt::Key_O) {
        OnOpenInNotepad();
        return true;
    }
    if (key->key() == Qt::Key_C) {
        OnCopy();
        return true;
    }
    return false;
}
