/*
 * Adapts the program's progress window to the interface the downloader calls. The installer
 * registers a factory, so each download can create its own adapter; Open makes the real window and
 * Close destroys it.
 */
#include "refdata/ui/download_progress_wnd.h"

#include "foundation/ui/progress_wnd.h"
#include "refdata/download/download_progress.h"

#include <memory>

namespace {

class CDownloadProgressWnd : public CDownloadProgressUi {
public:
    void Open(const std::string& title, const std::string& text, int upper, int width) override
    {
        m_window = std::make_unique<CProgressWnd>();
        m_window->BeginModal(title);
        m_window->SetRange(0, upper, 1);
        m_window->SetText(text);
        m_window->Layout(2, width);
    }
    void Step() override
    {
        if (m_window)
            m_window->Step();
    }
    bool Pump() override
    {
        // Without an open window nobody can have pressed Cancel, so the download goes on.
        if (!m_window)
            return false;
        m_window->PumpMessages(true);
        return m_window->Cancelled();
    }
    void Close() override { m_window.reset(); }

private:
    std::unique_ptr<CProgressWnd> m_window;
};

} // namespace

void DOWNLOADUI_installProgressWindow()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    DOWNLOAD_setProgressFactory([] { return std::make_unique<CDownloadProgressWnd>(); });
}
