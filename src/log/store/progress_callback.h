// Progress of the long log operations (loading, repairing): the core reports through
// this interface, the UI installs a progress window behind it. By default (and after
// installing null) the operations run without showing progress and cannot be cancelled.
#pragma once
#include <string>

class CProgressCallback {
public:
    virtual ~CProgressCallback() = default;
    // Shows the progress with its title and text over the range 0..upper.
    virtual void Begin(const std::string& title, const std::string& text, int upper) = 0;
    // Advances one step and lets the user interface live; false when the user cancelled.
    virtual bool Step() = 0;
    // Hides the progress.
    virtual void End() = 0;
};

// Installs the progress shown by the log's long operations (null for none: the default)
// and returns the previous one, never null.
CProgressCallback* LOG_setProgressCallback(CProgressCallback* progress);
CProgressCallback* LOG_getProgressCallback();

// Scope of one operation's progress: Begin on construction, End when it goes.
class CProgressScope {
public:
    CProgressScope(const std::string& title, const std::string& text, int upper);
    ~CProgressScope();
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;
    // False when the user cancelled.
    bool Step();

private:
    CProgressCallback* m_progress;
};
