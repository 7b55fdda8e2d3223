#include "log/ui/log_progress_wnd.h"

#include "foundation/ui/progress_wnd.h"
#include "log/store/progress_callback.h"

#include <chrono>
#include <memory>
#include <string>

namespace {

class CLogProgressWnd : public CProgressCallback {
public:
    void Begin(const std::string& title, const std::string& text, int upper) override
    {
        // The window is made at the first pump: a load done within the interval (most
        // are) neither makes nor maps one, nor runs the event loop, so the frame, shown
        // before its log opens, is painted once with the log open rather than also half
        // built in the middle of the read.
        m_title = title;
        m_text = text;
        m_upper = upper;
        m_cancelled = false;
        m_loading = true;
        m_steps = 0;
        m_lastPump = std::chrono::steady_clock::now();
    }
    bool Step() override
    {
        if (!m_loading)
            return true;
        ++m_steps;
        // A load steps every few dozen records; running the event loop on each would cost
        // more than reading the log, and so would the bar's own repaint, which it does at
        // once whenever its percentage changes. A few times a second keeps the bar moving
        // and Esc heard.
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastPump >= kPumpInterval) {
            m_lastPump = now;
            if (!m_window && !m_cancelled) {
                m_window = std::make_unique<CProgressWnd>();
                m_window->BeginModal(m_title);
                m_window->SetRange(0, m_upper, 1);
                m_window->SetText(m_text);
            }
            if (m_window) {
                m_window->SetPos(m_steps);
                m_window->PumpMessages(true);
                m_cancelled = m_window->Cancelled();
            }
        }
        return !m_cancelled;
    }
    void End() override
    {
        m_window.reset();
        m_loading = false;
    }

private:
    static constexpr std::chrono::milliseconds kPumpInterval {100};
    std::unique_ptr<CProgressWnd> m_window;
    std::string m_title, m_text;
    int m_upper = 0;
    bool m_loading = false, m_cancelled = false;
    std::chrono::steady_clock::time_point m_lastPump {};
    int m_steps = 0;
};

} // namespace

void LOGUI_installProgressWindow()
{
    static CLogProgressWnd window;
    LOG_setProgressCallback(&window);
}
