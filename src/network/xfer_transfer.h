// LAN file transfer: one station fetches another's log or notes file. The file travels
// zipped, in 576-byte blocks of base64 inside XFER: messages, one block in flight.
// This unit holds the registry of running uploads, the base64 and zip helpers, and the
// two sides of the conversation as toolkit-free state machines: the dialogs drive them
// with their 1 s timer and the records the main window routes to them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <string>

constexpr int XFER_BLOCK_SIZE = 576;
// Codes of the transfer records (wParam of 32811 and 32812).
enum : int {
    XFER_RREQ = 10,
    XFER_WREQ = 20,
    XFER_WREQ_ACK = 21,
    XFER_BLOCK = 40,
    XFER_BLOCK_ACK = 41,
    XFER_TERMINATED = 50,
    XFER_TERMINATED_ACK = 51,
    XFER_CANCEL = 60,
};
// Uploads served at once; further requests wait for the requester's next try.
constexpr int XFER_MAX_UPLOADS = 4;
// A received archive never unpacks to more than this, nor to more than the ratio times
// its own size (a small archive may always unpack to XFER_MIN_CAP).
constexpr uint64_t XFER_MAX_UNPACKED = uint64_t(1) << 30;
constexpr uint64_t XFER_MIN_CAP = uint64_t(16) << 20;
constexpr uint64_t XFER_MAX_RATIO = 200;
// The most blocks a download takes: an archive larger than the most it may unpack to is
// refused before a byte of it is written.
constexpr int64_t XFER_MAX_BLOCKS = int64_t((XFER_MAX_UNPACKED + XFER_BLOCK_SIZE - 1) / XFER_BLOCK_SIZE);

void XFER_init();
void* XFER_find(const char* name);
int XFER_register(const char* name, void* dialog);
void XFER_unregister(const char* name);
int XFER_count();

// Zero-fills out[length..bufferSize) then writes the base64 text of data (NUL-terminated).
void XFER_encodeBase64(char* out, const unsigned char* data, int length, int bufferSize);
std::string XFER_encodeBase64(const unsigned char* data, size_t length);
// Skips characters outside the alphabet; "=" ends a group early. Returns the byte count.
int XFER_decodeBase64(const char* text, unsigned char* out);
std::string XFER_decodeBase64(const std::string& text);

// One plain path component: letters, digits, '-', '_', '.'; not empty, not "." or "..".
bool XFER_isPlainName(const std::string& name);

// A new empty file "QX_XXXXXX" in $TMPDIR (or /tmp); its path, "" on failure.
std::string XFER_makeTempFile();
// An archive holding the one file under entryName; "" or the error text.
std::string XFER_zipFile(const std::string& zipPath, const std::string& filePath, const std::string& entryName);
std::string XFER_zipBytes(const std::string& zipPath, const std::string& bytes, const std::string& entryName);
// Unpacks the archive's only entry to outPath (written whole, then renamed into place);
// "" or the error text. More than one entry, or more than the caps, is refused.
std::string XFER_unzipOnlyEntry(const std::string& zipPath, const std::string& outPath);

// The end of a transfer as the dialog shows it.
struct tagXFER_OUTCOME {
    bool done = false;
    bool ok = false;
    bool remote = false; // the far side cancelled
    bool silent = false; // the operator cancelled: no box
    std::string message;
};

// The failing procedure's CANCEL sender: five times, 50 ms apart. The dialogs set it
// to a timer; the default sends the five at once.
std::function<void(const std::string& peer, const std::string& reason)>& XFER_cancelSender();

class CXferSession {
public:
    explicit CXferSession(std::string peer) : m_peer(std::move(peer)) {}
    virtual ~CXferSession();
    CXferSession(const CXferSession&) = delete;
    CXferSession& operator=(const CXferSession&) = delete;

    virtual void OnTick() = 0;
    virtual void OnRecord(int code, int number, const char* text) = 0;
    // The operator's Cancel.
    void Cancel();
    const tagXFER_OUTCOME& Outcome() const { return m_outcome; }
    const std::string& Peer() const { return m_peer; }
    const std::string& FileName() const { return m_fileName; }
    int Blocks() const { return m_blocks; }
    int Progress() const { return m_progress; }
    const std::string& TempPath() const { return m_tempPath; }

protected:
    void Fail(const std::string& reason, bool remote, bool silent);
    void Succeed();
    void CloseTemp();

    std::string m_peer;
    std::string m_fileName;
    std::string m_tempPath;
    std::FILE* m_temp = nullptr;
    int m_state = 1;
    int m_timeout = 10;
    int m_blocks = 0;
    int m_progress = 0;
    bool m_cancelReceived = false;
    bool m_dropTempOnFail = false;
    tagXFER_OUTCOME m_outcome;
};

// The requesting side: asks for the item ("qx4" or "NOT") and unpacks it into
// <destination>/<logTitle>/<peer>/.
class CXferDownload : public CXferSession {
public:
    CXferDownload(std::string peer, std::string item, std::string destination, std::string logTitle);
    // Creates the temporary file; false when it failed (the outcome says why).
    bool Start();
    void OnTick() override;
    void OnRecord(int code, int number, const char* text) override;
    const std::string& SavedPath() const { return m_savedPath; }

private:
    void Finish();
    std::string m_item;
    std::string m_destination;
    std::string m_logTitle;
    std::string m_savedPath;
    int m_expected = 0;
    uint64_t m_written = 0;
};

// The serving side: prepares the zip of the item on its first tick, offers it and sends
// its blocks.
class CXferUpload : public CXferSession {
public:
    CXferUpload(std::string peer, std::string item);
    ~CXferUpload() override;
    void Start();
    void OnTick() override;
    void OnRecord(int code, int number, const char* text) override;

private:
    void Prepare();
    void SendBlock();
    std::string m_item;
    int m_next = 0;
    int m_lastCounted = -1;
    std::future<std::string> m_zipping;
};
