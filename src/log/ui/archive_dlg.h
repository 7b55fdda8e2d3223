// "Archive...": the dialog that chooses the contest's file types and the command that packs
// them into a dated ZIP file in the log folder, with a progress window pumped during long
// compressions, and puts the ZIP file's path on the clipboard.
#pragma once
#include "foundation/ui/extended_dialog.h"
#include "log/housekeeping/archive.h"

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class CProgressWnd;

class CArchiveDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum : int { IDD = 518, IDC_EXTENDED = 1720, IDC_LOG_LABEL = 1719 };
    explicit CArchiveDlg(QWidget* parent = nullptr);

    uint32_t m_mask = ARCHIVE_DEFAULT_MASK; // in: set by the caller; out: rebuilt on OK
    std::string m_labels[ARCHIVE_TYPE_COUNT];
    std::string m_caption;
    int m_extended = 0;
    QCheckBox* m_boxes[ARCHIVE_TYPE_COUNT] = {};

    QCheckBox* Check(int id) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_initialised = false;
};

// The whole "Archive..." command.
void ARCHIVE_run();

// The progress hook handed to the ZIP writer: pumps the window's messages (Esc does not
// cancel); nothing without a window.
void ARCHIVE_pumpProgress(CProgressWnd* window);
void ARCHIVE_onZipProgress(CProgressWnd* window);

// Asks the contest recorder to stop recording: 0 when it stopped (or there is no recorder
// window), nonzero when nothing was stopped. The main window sets it; unset, there is no
// recorder window.
std::function<int()>& ARCHIVE_stopRecordingHook();
