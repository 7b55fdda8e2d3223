// The window layout reaches the log file when it changes, not only when the log closes:
// after a crash the windows come back where they were.
#include "app/ui/main_frame.h"

#include "log/file/log_file.h"
#include "log/store/log_header.h"

#include <QTimer>

#include <cstring>
#include <string>

namespace qxui {

namespace {

// A drag or a window fitting itself makes many changes in a row: they are written once,
// this long after the last.
constexpr int kLayoutSaveDelayMs = 700;

// What the log file last got, so that a change back and forth writes nothing.
struct SavedLayout {
    std::string path;
    tagLOG_WINDOW_SLOT windows[LOG_WINDOW_SLOT_COUNT] {};
    uint8_t states[LOG_WINDOW_SLOT_COUNT] {};
};

SavedLayout& savedLayout()
{
    static SavedLayout saved;
    return saved;
}

void saveLayoutIfChanged()
{
    const std::string& path = LOG_getFilePath();
    const tagLOG_HEADER* header = LOG_getHeader();
    if (path.empty() || !header)
        return;
    SavedLayout& saved = savedLayout();
    if (saved.path == path && std::memcmp(saved.windows, header->aWindowSlots, sizeof saved.windows) == 0 &&
        std::memcmp(saved.states, header->abyWindowState, sizeof saved.states) == 0)
        return;
    LOG_saveHeader();
    saved.path = path;
    std::memcpy(saved.windows, header->aWindowSlots, sizeof saved.windows);
    std::memcpy(saved.states, header->abyWindowState, sizeof saved.states);
}

} // namespace

void CQxFrame::ScheduleLayoutSave()
{
    auto* timer = findChild<QTimer*>(QStringLiteral("layoutSave"), Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("layoutSave"));
        timer->setSingleShot(true);
        timer->setInterval(kLayoutSaveDelayMs);
        // Only a log that is open all through: not one being opened or closed.
        connect(timer, &QTimer::timeout, this, [this] {
            if (m_logOpen)
                saveLayoutIfChanged();
        });
    }
    timer->start();
}

} // namespace qxui
