// The main window. For now a frame that drains the posted-message queue on the Qt event
// loop; the entry window, menus and information windows are built on it.
#pragma once
#include "platform/post_queue.h"

#include <QMainWindow>
#include <functional>

namespace qxui {

class CQxFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CQxFrame(QWidget* parent = nullptr);
    ~CQxFrame() override;

    // Handles every message posted so far (tests call it directly).
    void DrainPostedMessages();

    // Where drained messages go until the frame's own handlers exist.
    std::function<void(const platform::PostedMessage&)> onPostedMessage;
};

} // namespace qxui
