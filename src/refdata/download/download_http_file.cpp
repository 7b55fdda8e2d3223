/*
 * Fetches a URL with libcurl on a worker thread while the calling thread waits, passes on cancels
 * and drives an optional progress window. Both sides share one Transfer: its atomics are read
 * during the run, its error text only once done is set. The HTTP status and length are noted as
 * data arrives, only a 200 body is written to disk, and the caller then turns the outcome into a
 * result, a rename or a message. The size check and the address test use the same worker in probe
 * mode, which stops at the first block.
 */
#include "refdata/download/download_http_file.h"

#include "foundation/file_utils.h"
#include "platform/atomic_file.h"
#include "platform/hook_default.h"
#include "platform/message_box.h"
#include "refdata/download/download_progress.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>
#include <thread>

namespace {

// Serves twice: as the connect limit in milliseconds and, divided by 1000, as the 10 seconds a
// transfer may stay silent.
constexpr long kTimeoutMs = 10000;
constexpr int kConnectAttempts = 3;
// Both the size from which a window is worth showing and the amount one progress step stands for.
constexpr size_t kBlock = 4096;

// Guards g_factory, which one thread may replace while another is calling it.
std::mutex g_factoryLock;
// Without a user interface a download has no window.
constexpr auto kNoDownloadWindow = [] { return std::unique_ptr<CDownloadProgressUi>(); };
DownloadProgressFactory g_factory = kNoDownloadWindow;

// The HTTP library and its TLS, Kerberos and LDAP libraries are some megabytes and tens of
// milliseconds of every start, for downloads a user asks for now and then: it is loaded on
// the first download instead.
struct CurlLibrary {
    // True only when each function below was found and the global initialisation succeeded, so
    // callers test this one flag instead of the pointers.
    bool loaded = false;
    decltype(&::curl_easy_init) easyInit = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) urlSet = nullptr;
    decltype(&::curl_url_get) urlGet = nullptr;
    decltype(&::curl_url_cleanup) urlCleanup = nullptr;
    decltype(&::curl_free) free = nullptr;
};

// Takes the function type from the field it fills, so the cast always agrees with the later call.
// False when the library lacks the name.
template <typename Function> bool bind(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// The library, loaded and initialised once; `loaded` is false when it is missing.
const CurlLibrary& curlLibrary()
{
    // A local static is initialised once even when threads race for it; the others wait. The
    // handle is not closed, so the pointers stay valid until the program ends.
    static const CurlLibrary library = [] {
        CurlLibrary c;
        void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return c;
        decltype(&::curl_global_init) globalInit = nullptr;
        // The chain stops at the first missing name, and globalInit comes last because it may be
        // called only after its own pointer was found.
        c.loaded = bind(handle, "curl_global_init", globalInit) && bind(handle, "curl_easy_init", c.easyInit) &&
                   bind(handle, "curl_easy_setopt", c.easySetopt) && bind(handle, "curl_easy_getinfo", c.easyGetinfo) &&
                   bind(handle, "curl_easy_perform", c.easyPerform) && bind(handle, "curl_easy_cleanup", c.easyCleanup) &&
                   bind(handle, "curl_easy_strerror", c.easyStrerror) && bind(handle, "curl_url", c.url) &&
                   bind(handle, "curl_url_set", c.urlSet) && bind(handle, "curl_url_get", c.urlGet) &&
                   bind(handle, "curl_url_cleanup", c.urlCleanup) && bind(handle, "curl_free", c.free) &&
                   globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return c;
    }();
    return library;
}

// Loopback never goes through a proxy the environment may name.
std::string noProxyList()
{
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* value = std::getenv(name); value && *value)
            return std::string(value) + "," + list;
    return list;
}

// One transfer, run on a worker thread. The flags and counters are read by the waiting
// thread while it runs; the texts and the file only after the worker has ended.
struct Transfer {
    std::string url, target;
    bool probe = false; // stop after the first block: only the size is wanted
    long totalTimeoutMs = 0;

    std::atomic<long> status{0};
    // Stays -1 when the server announces no length, which is different from an announced length of
    // 0.
    std::atomic<long long> contentLength{-1};
    std::atomic<long long> received{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::mutex doneLock;
    std::condition_variable doneSignal;

    FILE* out = nullptr;
    std::string error; // the cause of a failure; empty when none
    // Marks the deliberate stop of a probe, which curl reports as a write error like a real one.
    bool aborted = false;
    char curlError[CURL_ERROR_SIZE] = {};
};

void noteHeaders(Transfer& t, CURL* curl)
{
    long code = 0;
    curlLibrary().easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // After a redirect this is the status of the latest answer, so a followed 302 ends up as 200.
    t.status = code;
    curl_off_t length = -1;
    if (curlLibrary().easyGetinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        t.contentLength = length;
}

struct WriteContext {
    Transfer* transfer;
    CURL* curl;
};

// curl's write callback: returning fewer bytes than were given makes curl end the transfer with
// CURLE_WRITE_ERROR. Each early return of 0 below relies on that.
size_t onData(char* data, size_t size, size_t count, void* user)
{
    auto* context = static_cast<WriteContext*>(user);
    Transfer& t = *context->transfer;
    const size_t bytes = size * count;
    noteHeaders(t, context->curl);
    // Claiming the bytes as taken lets the transfer end normally, so the caller reports the HTTP
    // status and not a write error.
    if (t.status != 200)
        return bytes; // the body of an error answer is not kept
    if (t.probe) {
        t.received += (long long)bytes;
        t.aborted = true;
        return 0;
    }
    // The file is opened only with the first bytes of a 200 answer, so an error page never gets
    // into it.
    if (!t.out) {
        t.out = std::fopen(t.target.c_str(), "wb");
        if (!t.out) {
            t.error = "Cannot create " + t.target + ": " + std::strerror(errno);
            return 0;
        }
    }
    if (std::fwrite(data, 1, bytes, t.out) != bytes) {
        t.error = "Cannot write " + t.target + ": " + std::strerror(errno);
        return 0;
    }
    t.received += (long long)bytes;
    return bytes;
}

// curl calls this regularly, also while no data arrives, and a nonzero answer aborts the transfer.
// This is how a cancel reaches a stalled server.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->cancel ? 1 : 0;
}

// The worker's whole job. It leaves its outcome in t and shows nothing itself, since message boxes
// and the window belong to the calling thread.
void run(Transfer& t)
{
    const CurlLibrary& c = curlLibrary();
    CURL* curl = c.loaded ? c.easyInit() : nullptr;
    if (!curl) {
        t.error = "The HTTP client could not be started.";
        return;
    }
    WriteContext context{&t, curl};
    const std::string noProxy = noProxyList();
    c.easySetopt(curl, CURLOPT_URL, t.url.c_str());
    c.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    c.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    // With 0 the option stays unset and a long download may take as long as data keeps coming.
    if (t.totalTimeoutMs > 0)
        c.easySetopt(curl, CURLOPT_TIMEOUT_MS, t.totalTimeoutMs);
    // A server that sends nothing for the receive time-out ends the transfer.
    c.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit of 1 byte per second, this ends a transfer that stays below it for
    // 10 seconds.
    c.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000);
    c.easySetopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    // Without this curl may use signals for its time-outs, which does not suit a program with
    // several threads.
    c.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    c.easySetopt(curl, CURLOPT_WRITEFUNCTION, onData);
    c.easySetopt(curl, CURLOPT_WRITEDATA, &context);
    // curl has progress calls off by default; without this line onProgress would not run and a
    // cancel would go unnoticed.
    c.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    c.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    c.easySetopt(curl, CURLOPT_XFERINFODATA, &t);
    c.easySetopt(curl, CURLOPT_ERRORBUFFER, t.curlError);

    CURLcode result = CURLE_OK;
    // Only a refused or failed connection is tried again, up to three attempts in all. Any other
    // result is final, as data may already have been written.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        // Clears the text of the previous attempt, so that an old cause is not reported for a new
        // result.
        t.curlError[0] = 0;
        result = c.easyPerform(curl);
        if (result != CURLE_COULDNT_CONNECT || t.cancel)
            break;
    }
    // An answer without a body never reaches onData, so its status and length are picked up here.
    // This must come before the handle is cleaned up.
    if (result == CURLE_OK || result == CURLE_WRITE_ERROR)
        noteHeaders(t, curl);
    c.easyCleanup(curl);

    // Neither a cancel nor the planned stop of a probe is a failure, so no error text is set for
    // them.
    if (t.cancel || (t.aborted && t.probe))
        return;
    // A cause noted by onData, such as a full disk, is kept in preference to curl's general write
    // error. curl's detailed text comes next, then the standard text for the code.
    if (t.error.empty() && result != CURLE_OK) {
        t.error = t.curlError[0] ? t.curlError : c.easyStrerror(result);
        if (t.error.size() > 255)
            t.error.resize(255);
    }
    if (t.error.empty() && t.status == 200 && !t.probe) {
        // An empty body still makes an (empty) file.
        if (!t.out && !(t.out = std::fopen(t.target.c_str(), "wb")))
            t.error = "Cannot create " + t.target + ": " + std::strerror(errno);
        const long long length = t.contentLength;
        // With 4096 bytes announced and 3000 received, the file is refused as incomplete. An
        // unannounced length (-1) skips the test.
        if (t.error.empty() && length >= 0 && t.received < length)
            t.error = "The file arrived incomplete (" + std::to_string(t.received.load()) + " of " + std::to_string(length) +
                      " bytes).";
    }
    if (t.out) {
        // Buffered data may reach the disk only on closing, so a write failure can first show up
        // here.
        if (std::fclose(t.out) != 0 && t.error.empty())
            t.error = "Cannot write " + t.target + ": " + std::strerror(errno);
        t.out = nullptr;
    }
}

// The worker holds t by reference: the caller must join it before t goes out of scope.
void startWorker(Transfer& t, std::thread& worker)
{
    worker = std::thread([&t] {
        run(t);
        {
            // Setting done under the lock keeps the waiting thread from testing it and then
            // falling asleep just as the signal is sent.
            std::lock_guard<std::mutex> lock(t.doneLock);
            t.done = true;
        }
        t.doneSignal.notify_all();
    });
}

// A unique file name beside the target, so that the finished file can be renamed into
// place on the same file system.
std::string makeTemporaryBeside(const std::string& path, std::string& error)
{
    std::string folder;
    TOOLS_getFolder(path, folder);
    // A path without a folder leaves this empty, and the temporary file is then made in the
    // current directory.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::string pattern = folder + "QX_XXXXXX";
    const int fd = platform::makeKeptTemporaryFile(pattern);
    if (fd < 0) {
        // Download passes its result text as `error`, so this message becomes the reported cause,
        // while a success leaves "ok" untouched.
        error = "Cannot create a temporary file in " + (folder.empty() ? std::string("./") : folder) + ": " + std::strerror(errno);
        return {};
    }
    ::close(fd);
    // Only the name is handed on; the worker opens the file itself when data arrives.
    return pattern;
}

std::unique_ptr<CDownloadProgressUi> makeProgressWindow()
{
    // The lock is held during the call, so a factory must not set another factory from inside: the
    // mutex is not recursive and would deadlock.
    std::lock_guard<std::mutex> lock(g_factoryLock);
    return g_factory();
}

} // namespace

DownloadProgressFactory DOWNLOAD_setProgressFactory(DownloadProgressFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryLock);
    // The old factory is handed back so that a caller can put it in place again later.
    DownloadProgressFactory previous = std::move(g_factory);
    HOOK_install(g_factory, std::move(factory), kNoDownloadWindow);
    return previous;
}

std::string CDownloadHttpFile::StatusText(long status)
{
    static const std::map<long, const char*> kTexts = {
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Time-out"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Request Entity Too Large"},
        {414, "Request-URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Requested range unsatisfiable"},
        {417, "Expectation failed"},
        {418, "I'm a teapot"},
        {421, "Bad mapping / Misdirected Request"},
        {422, "Unprocessable entity"},
        {423, "Locked"},
        {424, "Method failure"},
        {425, "Too Early"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {449, "Retry With"},
        {450, "Blocked by Windows Parental Controls"},
        {451, "Unavailable For Legal Reasons"},
        {456, "Unrecoverable Error"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway ou Proxy Error"},
        {503, "Service Unavailable"},
        {504, "Gateway Time-out"},
        {505, "HTTP Version not supported"},
        {506, "Variant Also Negotiates"},
        {507, "Insufficient storage"},
        {508, "Loop detected"},
        {509, "Bandwidth Limit Exceeded"},
        {510, "Not extended"},
        {511, "Network authentication required"},
    };
    // A status outside the table still gets a text: 599 becomes "[599] http error".
    const auto it = kTexts.find(status);
    char text[96];
    if (it != kTexts.end())
        std::snprintf(text, sizeof text, "[%ld] %s", status, it->second);
    else
        std::snprintf(text, sizeof text, "[%ld] http error", status);
    return text;
}

void CDownloadHttpFile::LoadLibrary() { curlLibrary(); }

int CDownloadHttpFile::Download(const char* url, const char* path, int direct, int noProgress, int quiet)
{
    curlLibrary(); // loaded here, before a worker thread uses it
    // Stays "ok" until a step puts its error text here; the tests at the end compare against this
    // word.
    std::string result = "ok";
    Transfer t;
    t.url = url ? url : "";
    const std::string finalPath = path ? path : "";
    t.totalTimeoutMs = m_totalTimeoutMs;
    if (direct)
        t.target = finalPath;
    else
        t.target = makeTemporaryBeside(finalPath, result);

    bool cancelled = false;
    // The target is empty when no temporary file could be made; no transfer is started then and
    // result already holds the cause.
    if (!t.target.empty()) {
        std::thread worker;
        startWorker(t, worker);
        std::unique_ptr<CDownloadProgressUi> window;
        bool noWindow = noProgress != 0;
        long long blocksShown = 0;
        // The window opens once the answer is known to be long: from its announced length
        // of 4096 bytes or more, or, without one, once 4096 bytes have arrived.
        auto considerWindow = [&] {
            // noWindow is a lasting decision: once set, later passes do not ask again.
            if (noWindow || window || t.status != 200)
                return;
            const long long length = t.contentLength;
            // An announced length of 1 to 4095 bytes rules the window out for good. With 10000
            // bytes it opens with 10000 / 4096 + 1 = 3 steps, the last for the part block; an
            // unknown length gives 0 steps.
            if (length >= 1 && length < (long long)kBlock) {
                noWindow = true;
            } else if (length >= (long long)kBlock || t.received >= (long long)kBlock) {
                window = makeProgressWindow();
                // The default factory returns no window; noting that here avoids calling it again
                // on each pass.
                if (!window)
                    noWindow = true;
                else
                    window->Open("Downloading", t.url, length > 0 ? int(length / kBlock + 1) : 0, 390);
            }
        };
        auto stepWindow = [&] {
            // Catches up on the whole blocks received since the last pass: if 20480 bytes came in
            // at once, it makes 5 steps.
            for (const long long blocks = t.received / (long long)kBlock; window && blocksShown < blocks; ++blocksShown)
                window->Step();
        };
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(t.doneLock);
                // Wakes at once when the worker ends, otherwise after 10 ms, or 20 ms with a
                // window open. The predicate also covers a worker that finished before the wait
                // began.
                t.doneSignal.wait_for(lock, std::chrono::milliseconds(window ? 20 : 10), [&] { return t.done.load(); });
            }
            if (t.done)
                break;
            // A cancel only asks the worker to stop. The loop goes on until done is set, so the
            // window keeps being served meanwhile.
            if (m_cancel && m_cancel->load()) {
                t.cancel = true;
                cancelled = true;
            }
            considerWindow();
            if (window) {
                stepWindow();
                if (window->Pump()) {
                    t.cancel = true;
                    cancelled = true;
                }
            }
        }
        // A transfer faster than the first look still shows its window, as a slow one
        // would, so what the user sees does not depend on the line's speed.
        if (!cancelled && t.error.empty()) {
            // Done has been seen at this point, so the error text may be read although the worker
            // is joined only below.
            considerWindow();
            stepWindow();
        }
        worker.join();
        if (window)
            window->Close();
        if (t.cancel)
            cancelled = true;
        if (!cancelled) {
            // A transfer error takes precedence over the HTTP status, as it names the nearer
            // cause; a status other than 200 counts only without one.
            if (!t.error.empty())
                result = t.error;
            else if (t.status != 200)
                result = StatusText(t.status);
        }
    }

    const bool ok = !cancelled && strcasecmp(result.c_str(), "ok") == 0;
    // The rename replaces the old file in one step, so a reader sees either the old or the new
    // content. A failure changes result but not ok, which is why result is compared again below.
    if (ok && !direct && std::rename(t.target.c_str(), finalPath.c_str()) != 0)
        result = "Cannot replace " + finalPath + ": " + std::strerror(errno);
    if (ok && strcasecmp(result.c_str(), "ok") == 0)
        return 1;

    // Nothing half-written is left behind, and the file in place stays as it was.
    if (!t.target.empty())
        std::remove(t.target.c_str());
    // The empty text lets a caller tell a cancel from a failure, and a cancel shows no message box
    // either.
    m_lastError = cancelled ? std::string() : result;
    if (!cancelled && !quiet)
        platform::messageBox(result.empty() ? "Downloading error!" : "Downloading error!\n" + result, "Quoxtera",
                             platform::MB_OK | platform::MB_ICONWARNING);
    return 0;
}

int CDownloadHttpFile::IsUpdateNeeded(const char* url, const char* path, int quiet)
{
    const long long local = TOOLS_getFileSize(path ? path : "");
    // Without a local file there is nothing to compare, so the server is not asked.
    if (local < 0)
        return 1;
    curlLibrary(); // loaded here, before a worker thread uses it
    Transfer t;
    t.url = url ? url : "";
    // The probe is an ordinary request stopped at its first block; the size comes from the
    // announced length, not from counting.
    t.probe = true;
    std::thread worker;
    startWorker(t, worker);
    // A caller's cancel flag also ends the question to a server that does not answer.
    for (;;) {
        std::unique_lock<std::mutex> lock(t.doneLock);
        // Looks at the cancel flag every 20 ms between waits; after a cancel it still waits for
        // the worker to end.
        if (t.doneSignal.wait_for(lock, std::chrono::milliseconds(20), [&] { return t.done.load(); }))
            break;
        if (m_cancel && m_cancel->load())
            t.cancel = true;
    }
    worker.join();
    if (t.cancel)
        return 0;
    long long remote = -1;
    if (t.status == 200) {
        remote = t.contentLength;
    }
    // Only sizes are compared, not content: 5000 against 5000 means no update, 5001 means one. An
    // error status or unannounced length leaves remote at -1, which counts as needed.
    if (remote < 0 || remote != local)
        return 1;
    if (!quiet)
        platform::messageBox("No update available.", "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
    return 0;
}

std::string CDownloadHttpFile::Probe(const char* url)
{
    curlLibrary(); // loaded here, before a worker thread uses it
    Transfer t;
    t.url = url ? url : "";
    t.probe = true;
    t.totalTimeoutMs = m_totalTimeoutMs;
    std::thread worker;
    startWorker(t, worker);
    // There is no window to serve, so the calling thread simply blocks until the worker ends.
    worker.join();
    // A failed connection is reported by its cause; only a server that did answer is judged by its
    // status.
    if (!t.error.empty())
        return t.error;
    return t.status == 200 ? std::string() : StatusText(t.status);
}

int CDownloadHttpFile::GetServerName(const char* url, std::string& server)
{
    server.clear();
    const CurlLibrary& c = curlLibrary();
    CURLU* handle = c.loaded ? c.url() : nullptr;
    if (!handle)
        return 0;
    int ok = 0;
    if (url && c.urlSet(handle, CURLUPART_URL, url, 0) == CURLUE_OK) {
        char* host = nullptr;
        if (c.urlGet(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
            // The host text is allocated by curl, so it is copied first and then released with
            // curl's own free.
            server = host;
            c.free(host);
            ok = 1;
        }
    }
    c.urlCleanup(handle);
    return ok;
}
