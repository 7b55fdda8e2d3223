#include "log/store/progress_callback.h"

namespace {
CProgressCallback* g_progress = nullptr;
}

CProgressCallback* LOG_setProgressCallback(CProgressCallback* progress)
{
    CProgressCallback* previous = g_progress;
    g_progress = progress;
    return previous;
}

CProgressCallback* LOG_getProgressCallback() { return g_progress; }

CProgressScope::CProgressScope(const std::string& title, const std::string& text, int upper)
    : m_progress(g_progress)
{
    if (m_progress)
        m_progress->Begin(title, text, upper);
}

CProgressScope::~CProgressScope()
{
    if (m_progress)
        m_progress->End();
}

bool CProgressScope::Step() { return m_progress ? m_progress->Step() : true; }
