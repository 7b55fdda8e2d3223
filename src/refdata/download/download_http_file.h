// The one downloader of data files over HTTP(S): fetches a URL into a file through a
// temporary file beside it (the file is replaced by rename only after a complete
// transfer), with a progress window and cancel, and reports every failure as
// "Downloading error!" with its cause. The transfer itself runs on a worker thread; the
// calling thread waits and keeps the progress window alive. No state between calls.
#pragma once
#include <atomic>
#include <string>

class CDownloadHttpFile {
public:
    virtual ~CDownloadHttpFile() = default;

    // 1 when the file was fetched (and, unless `direct`, put in place of `path`); 0 on
    // failure or cancel. direct: write straight into `path`; noProgress: never show the
    // progress window; quiet: no message box on failure.
    int Download(const char* url, const char* path, int direct, int noProgress, int quiet);
    // 1 when the local file is missing, the remote size is unknown or the sizes differ; 0
    // as well when the cancel flag ended the question.
    int IsUpdateNeeded(const char* url, const char* path, int quiet);
    // Asks for the URL without keeping what comes: empty when the server answered it with
    // the file, else the cause as a failed download reports it.
    std::string Probe(const char* url);
    // Nonzero when the URL could be parsed; `server` receives its host name.
    int GetServerName(const char* url, std::string& server);

    // The text of an HTTP status as the failure message shows it.
    static std::string StatusText(long status);
    // Loads and initialises the HTTP library on the calling thread, once. A caller that
    // downloads on a worker thread of its own calls it before starting the worker: the
    // library's initialisation (TLS included) must not run on a thread the program's exit
    // can overtake, as the exit tears down what it initialises.
    static void LoadLibrary();

    // For downloads on a worker thread of the caller's: a flag that, once set, cancels the
    // transfer under way, and a limit in ms on a whole transfer (0: none, only the
    // connect and no-data time-outs).
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    void SetTotalTimeout(long milliseconds) { m_totalTimeoutMs = milliseconds; }
    // Why the last Download failed (empty after a cancel), for a caller that downloads
    // quietly on its own worker thread and reports on its own.
    const std::string& LastError() const { return m_lastError; }

private:
    std::string m_lastError;
    const std::atomic<bool>* m_cancel = nullptr;
    long m_totalTimeoutMs = 0;
};
