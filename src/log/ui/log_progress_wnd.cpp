#include "log/ui/log_progress_wnd.h"

#include "foundation/windows/progress_wnd.h"
#include "log/store/progress_callback.h"

#include <chrono>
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
        m_steps = 0;
        // The first pump waits its turn too: a read done within the interval runs no event
        // loop at all, so the frame, shown before its log opens, is painted once with the
        // log open rather than also half built in the middle of the read.
        m_lastPump = std::chrono::steady_clock::now();
    }
    bool Step() override
    {
        if (!m_window)
            return true;
        ++m_steps;
        // A load steps every few dozen records; running the event loop on each would cost
        // more than reading the log, and so would the bar's own repaint, which it does at
        // once whenever its percentage changes. A few times a second keeps the bar moving
        // and Esc heard.
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastPump >= kPumpInterval) {
            m_lastPump = now;
            m_window->SetPos(m_steps);
            m_window->PumpMessages(true);
        }
        return !m_window->Cancelled();
    }
    void End() override { m_window.reset(); }

private:
    static constexpr std::chrono::milliseconds kPumpInterval {100};
    std::unique_ptr<CProgressWnd> m_window;
    std::chrono::steady_clock::time_point m_lastPump {};
    int m_steps = 0;
};

} // namespace

void LOGUI_installProgressWindow()
{
    static CLogProgressWnd window;
    LOG_setProgressCallback(&window);
}
