#include "log/store/progress_callback.h"

namespace {
// Without a progress window the operations run unseen and are never cancelled.
class CNoProgress : public CProgressCallback {
public:
    void Begin(const std::string&, const std::string&, int) override {}
    bool Step() override { return true; }
    void End() override {}
};

CNoProgress g_noProgress;
CProgressCallback* g_progress = &g_noProgress;
} // namespace

CProgressCallback* LOG_setProgressCallback(CProgressCallback* progress)
{
    CProgressCallback* previous = g_progress;
    // Null selects the silent object, so g_progress is never null.
    g_progress = progress ? progress : &g_noProgress;
    return previous;
}

CProgressCallback* LOG_getProgressCallback() { return g_progress; }

// The callback is remembered here, so Step and End reach the one that got Begin even if another is
// installed meanwhile; it must outlive the scope.
CProgressScope::CProgressScope(const std::string& title, const std::string& text, int upper)
    : m_progress(g_progress)
{
    m_progress->Begin(title, text, upper);
}

CProgressScope::~CProgressScope() { m_progress->End(); }

bool CProgressScope::Step() { return m_progress->Step(); }
