#include "log/ui/log_progress_wnd.h"

#include "foundation/windows/progress_wnd.h"
#include "log/progress_callback.h"

#include <memory>

namespace {

class CLogProgressWnd : public CProgressCallback {
public:
    void Begin(const std::string& title, const std::string& text, int upper) override
    {
        m_window = std::make_unique<CProgressWnd>();
        m_window->BeginModal(title);
        m_window->SetRange(0, upper, 1);
        m_window->SetText(text);
    }
    bool Step() override
    {
        if (!m_window)
            return true;
        m_window->Step();
        m_window->PumpMessages(true);
        return !m_window->Cancelled();
    }
    void End() override { m_window.reset(); }

private:
    std::unique_ptr<CProgressWnd> m_window;
};

} // namespace

void LOGUI_installProgressWindow()
{
    static CLogProgressWnd window;
    LOG_setProgressCallback(&window);
}
