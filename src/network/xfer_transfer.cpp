/*
 * Moves one zipped file between two stations as two small state machines that share a base class.
 * OnTick counts m_timeout down and repeats what may have been lost; OnRecord takes the far side's
 * message and moves m_state on. A download requests until it is offered a file, writes the blocks
 * in order to a temporary zip and unpacks it at the end. An upload compresses a copy on a worker
 * thread, offers it, then sends the next block when the last is acknowledged. Fail or Succeed ends
 * a session once; later ticks and records are ignored. A download needs Start before its first
 * tick.
 */
#include "network/xfer_transfer.h"

#include "foundation/file_utils.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// Built on first use, so it is ready whatever order static objects are set up in. It holds bare
// pointers and deletes none of them, so an entry must be unregistered before its object goes.
std::map<std::string, void*>& registry()
{
    static std::map<std::string, void*> uploads;
    return uploads;
}

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character to its 6-bit value, with -1 for characters the decoder skips. '=' gets 0 rather
// than -1, so padding fills its place in a group and adds no bits; the decoder tells it from 'A',
// also 0, by looking at the character itself.
struct DecodeTable {
    signed char value[256];
    DecodeTable()
    {
        std::memset(value, -1, sizeof value);
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
        value[static_cast<unsigned char>('=')] = 0;
    }
};
const DecodeTable kDecode;

// Serves both zipping and unzipping, because minizip gives the shared errors the same numbers in
// its ZIP_ and UNZ_ sets. The ZIP_ERRNO text comes from errno as it stands at the time of this
// call.
std::string zipText(int result)
{
    switch (result) {
    case ZIP_ERRNO:
        return std::strerror(errno);
    case ZIP_PARAMERROR:
        return "invalid parameter";
    case ZIP_BADZIPFILE:
        return "bad zip file";
    case ZIP_INTERNALERROR:
        return "internal error";
    case UNZ_END_OF_LIST_OF_FILE:
        return "no entry";
    case UNZ_CRCERROR:
        return "CRC error";
    default:
        return "error " + std::to_string(result);
    }
}

const char kXferSwitchedOff[] = "File Transfers are switched off in the Protocol advanced settings";

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Fills the single %s of a string table pattern. The buffer has room for pattern, argument and
// terminator, and the resize to snprintf's count then cuts off the unused tail.
std::string format1(unsigned id, const char* fallback, const std::string& a)
{
    const std::string pattern = APP_string(id, fallback);
    std::string out(pattern.size() + a.size() + 64, '\0');
    out.resize(size_t(std::snprintf(out.data(), out.size(), pattern.c_str(), a.c_str())));
    return out;
}

} // namespace

void XFER_init() { registry().clear(); }

void* XFER_find(const char* name)
{
    auto it = registry().find(name ? name : "");
    return it == registry().end() ? nullptr : it->second;
}

// An existing entry is never replaced: a second registration under the same name returns 0 and
// leaves the first pointer in place.
int XFER_register(const char* name, void* dialog)
{
    return registry().emplace(name, dialog).second ? 1 : 0;
}

void XFER_unregister(const char* name) { registry().erase(name); }

int XFER_count() { return int(registry().size()); }

// Turns each 3 bytes into 4 characters, padding a short last group with '='. The single byte 0x4D
// becomes v = 0x4D0000, whose top two 6-bit values are 19 and 16, giving "TQ==". A full block of
// 576 bytes divides evenly by 3 and becomes 768 characters without padding.
std::string XFER_encodeBase64(const unsigned char* data, size_t length)
{
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (size_t i = 0; i < length; i += 3) {
        const size_t n = std::min<size_t>(3, length - i);
        const uint32_t v = (uint32_t(data[i]) << 16) | (n > 1 ? uint32_t(data[i + 1]) << 8 : 0) | (n > 2 ? data[i + 2] : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// The whole buffer is zeroed first and at most bufferSize - 1 characters are copied, so the text
// always ends in a NUL. Text that does not fit is cut off without notice, and a negative length
// counts as no data.
void XFER_encodeBase64(char* out, const unsigned char* data, int length, int bufferSize)
{
    if (bufferSize <= 0)
        return;
    std::memset(out, 0, size_t(bufferSize));
    const std::string text = XFER_encodeBase64(data, size_t(std::max(length, 0)));
    std::memcpy(out, text.data(), std::min(text.size(), size_t(bufferSize - 1)));
}

// Collects four accepted characters at a time and writes one to three bytes, so out needs room for
// 3 bytes per 4 characters; no terminator is added. "TQ==" gives v = 0x4D0000, writes 0x4D and
// stops at the first '='. An incomplete group at the end of the text is dropped.
int XFER_decodeBase64(const char* text, unsigned char* out)
{
    int count = 0;
    char group[4];
    int filled = 0;
    for (const char* p = text; *p; ++p) {
        if (kDecode.value[static_cast<unsigned char>(*p)] < 0)
            continue;
        group[filled++] = *p;
        if (filled < 4)
            continue;
        filled = 0;
        // A group with padding this early does not hold even one whole byte. It is dropped, and
        // decoding goes on with the next group.
        if (group[0] == '=' || group[1] == '=')
            continue;
        const uint32_t v = (uint32_t(kDecode.value[static_cast<unsigned char>(group[0])]) << 18) |
                           (uint32_t(kDecode.value[static_cast<unsigned char>(group[1])]) << 12) |
                           (uint32_t(kDecode.value[static_cast<unsigned char>(group[2])]) << 6) |
                           uint32_t(kDecode.value[static_cast<unsigned char>(group[3])]);
        out[count++] = static_cast<unsigned char>(v >> 16);
        if (group[2] == '=')
            continue;
        out[count++] = static_cast<unsigned char>(v >> 8);
        if (group[3] == '=')
            continue;
        out[count++] = static_cast<unsigned char>(v);
    }
    return count;
}

std::string XFER_decodeBase64(const std::string& text)
{
    // Sized for the most the decoder can write, then trimmed to what it did write: 768 characters
    // reserve 579 bytes and yield at most 576.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    out.resize(size_t(XFER_decodeBase64(text.c_str(), reinterpret_cast<unsigned char*>(out.data()))));
    return out;
}

// Since '/' is not accepted, a name that passes stays one component when it is joined to a folder
// path. The download relies on this for both the station name and the file name it is sent.
bool XFER_isPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

// mkstemp creates the file and writes the final name into pattern. Only the descriptor is closed;
// the file stays on disk, and removing it is up to the caller. An empty TMPDIR counts as unset.
std::string XFER_makeTempFile()
{
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/QX_XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return std::string();
    ::close(fd);
    return pattern;
}

std::string XFER_zipFile(const std::string& zipPath, const std::string& filePath, const std::string& entryName)
{
    std::FILE* in = std::fopen(filePath.c_str(), "rb");
    if (!in)
        return "Zip: " + std::string(std::strerror(errno));
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        bytes.append(buffer, n);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed)
        return "Zip: " + std::string(std::strerror(errno));
    return XFER_zipBytes(zipPath, bytes, entryName);
}

// Writes the entry in pieces of 64 KB and keeps the first error: the results of the two closing
// calls count only while nothing failed before them. Both closes run after a failure too, since
// they release what minizip holds. Empty input gives an archive with one empty entry.
std::string XFER_zipBytes(const std::string& zipPath, const std::string& bytes, const std::string& entryName)
{
    zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return "Could not create zip file:\n" + zipPath; // runs off the UI thread: no string table
    zip_fileinfo info{};
    int result = zipOpenNewFileInZip64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 1);
    if (result == ZIP_OK) {
        for (size_t at = 0; result == ZIP_OK && at < bytes.size(); at += 65536)
            result = zipWriteInFileInZip(zip, bytes.data() + at, unsigned(std::min<size_t>(65536, bytes.size() - at)));
        const int closed = zipCloseFileInZip(zip);
        if (result == ZIP_OK)
            result = closed;
    }
    const int closed = zipClose(zip, nullptr);
    if (result == ZIP_OK)
        result = closed;
    return result == ZIP_OK ? std::string() : "Zip: " + zipText(result);
}

// Failures travel in two variables: error holds a finished text, result a minizip code that
// becomes text at the end. Each step runs only while both are clear, so the first failure is the
// one reported and zip is still closed on the single way out.
std::string XFER_unzipOnlyEntry(const std::string& zipPath, const std::string& outPath)
{
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip)
        return "Unzip: can't open file '" + zipPath + "'";
    const int32_t zipSize = TOOLS_getFileSize(zipPath);
    std::string error;
    unz_global_info64 global{};
    unz_file_info64 info{};
    int result = unzGetGlobalInfo64(zip, &global);
    if (result == UNZ_OK && global.number_entry != 1)
        error = "Unzip: the archive must hold exactly one file";
    if (error.empty() && result == UNZ_OK)
        result = unzGoToFirstFile(zip);
    // No buffer is passed for the entry's stored name, so it plays no part: the caller alone
    // decides where the file goes.
    if (error.empty() && result == UNZ_OK)
        result = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    // The larger of 16 MiB and 200 times the archive's size, but never above 1 GiB. An archive of
    // 10,000 bytes may unpack to 16 MiB, one of 100,000 bytes to 20,000,000 bytes, and one of 10
    // MiB meets the 1 GiB limit. A negative file size counts as 0.
    const uint64_t cap = std::min<uint64_t>(
        XFER_MAX_UNPACKED, std::max<uint64_t>(XFER_MIN_CAP, uint64_t(std::max(zipSize, 0)) * XFER_MAX_RATIO));
    if (error.empty() && result == UNZ_OK && info.uncompressed_size > cap)
        error = "Unzip: the file is too large";
    if (error.empty() && result == UNZ_OK)
        result = unzOpenCurrentFile(zip);
    if (error.empty() && result == UNZ_OK) {
        // The partial file lies beside the target, so the rename stays within one folder and puts
        // the complete file in place in one step, replacing an older one of that name. Until then
        // an earlier file at outPath is untouched.
        const std::string part = outPath + ".part";
        std::FILE* out = std::fopen(part.c_str(), "wb");
        if (!out) {
            error = "Unzip: " + std::string(std::strerror(errno));
        } else {
            std::unique_ptr<char[]> buffer(new char[65536]);
            uint64_t total = 0;
            int n;
            while ((n = unzReadCurrentFile(zip, buffer.get(), 65536)) > 0) {
                total += uint64_t(n);
                // The header's size is the far side's word: count what really comes out.
                if (total > cap) {
                    error = "Unzip: the file is too large";
                    break;
                }
                if (std::fwrite(buffer.get(), 1, size_t(n), out) != size_t(n)) {
                    error = "Unzip: " + std::string(std::strerror(errno));
                    break;
                }
            }
            if (error.empty() && n < 0)
                result = n;
            // minizip reports a checksum mismatch only here, after the entry was read to its end,
            // so this result decides whether the data may be kept. It must therefore come before
            // the rename.
            const int closed = unzCloseCurrentFile(zip);
            if (error.empty() && result == UNZ_OK)
                result = closed;
            // Buffered data may reach the disk only on closing, so a full disk can first show up
            // here.
            if (std::fclose(out) != 0 && error.empty())
                error = "Unzip: " + std::string(std::strerror(errno));
            if (error.empty() && result == UNZ_OK && std::rename(part.c_str(), outPath.c_str()) != 0)
                error = "Unzip: " + std::string(std::strerror(errno));
            if (!error.empty() || result != UNZ_OK)
                std::remove(part.c_str());
        }
    }
    unzClose(zip);
    if (error.empty() && result != UNZ_OK)
        error = "Unzip: " + zipText(result);
    return error;
}

// Returns the sender by reference so that it can be replaced by assignment. A replacement that
// sends later must copy both strings: the reason is often a temporary of the failing call, and the
// peer name belongs to a session that may be gone by then.
std::function<void(const std::string&, const std::string&)>& XFER_cancelSender()
{
    static std::function<void(const std::string&, const std::string&)> sender =
        [](const std::string& peer, const std::string& reason) {
            for (int i = 0; i < 5; ++i)
                NETWORK_sendXferCancel(peer.c_str(), reason.c_str());
        };
    return sender;
}

// The session.

CXferSession::~CXferSession()
{
    // An upload's zip and a finished download's zip are removed here; a failed download has
    // already removed its own and cleared the path.
    CloseTemp();
    if (!m_tempPath.empty())
        std::remove(m_tempPath.c_str());
}

void CXferSession::CloseTemp()
{
    if (m_temp)
        std::fclose(m_temp);
    m_temp = nullptr;
}

// Ends the session as a local failure, so the far side is still told with CANCELs; only the local
// message box is suppressed.
void CXferSession::Cancel()
{
    if (!m_outcome.done)
        Fail(APP_string(58759, "Canceled by Operator"), false, true);
}

// The first ending wins; later calls change nothing. A cancel from the far side is not answered
// with CANCELs, otherwise the two stations would cancel each other in turn. The temporary file is
// closed here, so a caller must return right after Fail and not touch m_temp again.
void CXferSession::Fail(const std::string& reason, bool remote, bool silent)
{
    if (m_outcome.done)
        return;
    if (remote) {
        m_outcome.message = format1(58757, "Transfer canceled by the remote station.\nReason: %s", reason);
    } else {
        m_outcome.message = format1(58758, "Transfer canceled.\nReason: %s", reason);
        m_state = 3;
        m_timeout = 1000;
        XFER_cancelSender()(m_peer, reason);
    }
    m_outcome.remote = remote;
    m_outcome.silent = silent;
    m_outcome.done = true;
    CloseTemp();
    // What a failed download wrote goes at once, not when its box is closed.
    if (m_dropTempOnFail && !m_tempPath.empty()) {
        std::remove(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

// The temporary file is closed but stays on disk until the session is destroyed.
void CXferSession::Succeed()
{
    m_outcome.done = true;
    m_outcome.ok = true;
    CloseTemp();
}

// The downloader.

CXferDownload::CXferDownload(std::string peer, std::string item, std::string destination, std::string logTitle)
    : CXferSession(std::move(peer)), m_item(std::move(item)), m_destination(std::move(destination)),
      m_logTitle(std::move(logTitle))
{
    m_dropTempOnFail = true;
    m_tempPath = XFER_makeTempFile();
}

// Twenty ticks are allowed for an offer. The countdown is checked before sending, so 19 requests
// go out and the twentieth tick ends the download. If the constructor could not create a temporary
// file, its path is empty and that surfaces here as a failed open.
bool CXferDownload::Start()
{
    m_state = 1;
    m_timeout = 20;
    // The station's name becomes a folder of ours.
    if (!XFER_isPlainName(m_peer)) {
        Fail("Unacceptable station name: " + m_peer, false, false);
        return false;
    }
    // The conversation needs both directions, requests and acknowledgements going out and blocks
    // coming in, so either one being disabled stops it at once instead of letting it run into the
    // time-out.
    if (PROTOCOL_isClassDisabled(PROTOCOL_CLASS_XFER, PROTOCOL_LIST_INBOUND) ||
        PROTOCOL_isClassDisabled(PROTOCOL_CLASS_XFER, PROTOCOL_LIST_OUTBOUND)) {
        Fail(kXferSwitchedOff, false, false);
        return false;
    }
    if (!m_tempPath.empty())
        m_temp = std::fopen(m_tempPath.c_str(), "wb");
    if (!m_temp) {
        const std::string text = std::string("Could not open temporary zip file:\n") + m_tempPath + "\n" + std::strerror(errno);
        Fail(text, false, false);
        return false;
    }
    return true;
}

void CXferDownload::OnTick()
{
    if (m_outcome.done)
        return;
    if (--m_timeout <= 0) {
        Fail(APP_string(58760, "Transfer Timeout"), false, false);
        return;
    }
    // Only the request is repeated from this side. Once blocks are flowing the uploader does the
    // repeating, and the tick merely counts down.
    if (m_state == 1 && !m_cancelReceived)
        NETWORK_sendXferRreq(m_peer.c_str(), m_item.c_str());
}

void CXferDownload::OnRecord(int code, int number, const char* text)
{
    if (m_outcome.done)
        return;
    switch (code) {
    case XFER_WREQ:
        // An offer repeated after the first was accepted, because our acknowledgement was lost,
        // skips this part. It is acknowledged again without resetting the name, the block count or
        // the blocks already written.
        if (m_state == 1 && !m_cancelReceived) {
            // The name becomes a file of ours: one plain component with the asked-for
            // extension, or nothing.
            const std::string name = text;
            // For the item "qx4" the name must end in ".qx4" in either case and have something
            // before it: "log.QX4" passes, ".qx4" alone does not.
            const std::string extension = "." + lower(m_item);
            if (!XFER_isPlainName(name) || name.size() <= extension.size() ||
                lower(name.substr(name.size() - extension.size())) != extension) {
                Fail("Unacceptable file name: " + name, false, false);
                return;
            }
            if (number < 0) {
                Fail("Unacceptable block count", false, false);
                return;
            }
            if (number > XFER_MAX_BLOCKS) {
                Fail("File too large: " + std::to_string(number) + " blocks of " + std::to_string(XFER_BLOCK_SIZE) +
                         " bytes, at most " + std::to_string(XFER_MAX_BLOCKS) + " are taken",
                     false, false);
                return;
            }
            m_fileName = name;
            m_timeout = 10;
            m_state = 2;
            m_blocks = number;
            m_progress = 0;
            m_expected = 0;
        }
        NETWORK_sendXferWreqAck(m_peer.c_str());
        return;
    case XFER_BLOCK:
        if (m_state != 2 || m_cancelReceived)
            return;
        // With one block in flight, a gap cannot come from a lost message. If block 5 is expected,
        // 5 is written, 4 is acknowledged again, and 6 ends the transfer.
        if (number > m_expected || number >= m_blocks) {
            Fail("Unexpected block " + std::to_string(number), false, false);
            return;
        }
        if (number < m_expected) {
            // A block again (our acknowledgement was lost): acknowledged again, but it is no
            // progress, so a sender repeating it for ever still meets the time-out.
            NETWORK_sendXferBlockAck(m_peer.c_str(), number);
            return;
        }
        {
            const std::string bytes = XFER_decodeBase64(text);
            if (bytes.size() > size_t(XFER_BLOCK_SIZE)) {
                Fail("Block " + std::to_string(number) + " too large: " + std::to_string(bytes.size()) +
                         " bytes, a block holds at most " + std::to_string(XFER_BLOCK_SIZE),
                     false, false);
                return;
            }
            // The block limit alone is slightly looser: 1,864,136 blocks of 576 bytes come to 512
            // bytes more than 1 GiB. The sum is checked before anything is written.
            if (m_written + bytes.size() > XFER_MAX_UNPACKED) {
                Fail("File too large: more than " + std::to_string(XFER_MAX_UNPACKED) + " bytes", false, false);
                return;
            }
            m_timeout = 10;
            NETWORK_sendXferBlockAck(m_peer.c_str(), number);
            if (std::fwrite(bytes.data(), 1, bytes.size(), m_temp) != bytes.size()) {
                Fail(std::string("Error writing temporary file:\n") + std::strerror(errno), false, false);
                return;
            }
            m_written += bytes.size();
            ++m_expected;
            ++m_progress;
        }
        return;
    case XFER_TERMINATED:
        // Acknowledged before unpacking, so the uploader need not wait for it. Its success
        // therefore means that the blocks were delivered, not that the file was unpacked here.
        NETWORK_sendXferTerminatedAck(m_peer.c_str());
        if (m_state == 2 && !m_cancelReceived)
            Finish();
        return;
    case XFER_CANCEL:
        if (!m_cancelReceived) {
            m_cancelReceived = true;
            Fail(text, true, false);
        }
        return;
    default:
        return;
    }
}

// Runs once the sender says it is finished. The zip must be complete and closed before it is read
// back by path, and m_savedPath is set only after the unpacked file is in place.
void CXferDownload::Finish()
{
    if (m_expected != m_blocks) {
        Fail("Incomplete file", false, false);
        return;
    }
    // CloseTemp ignores the result of fclose, so a failed write of buffered data has to be caught
    // here.
    if (std::fflush(m_temp) != 0) {
        Fail(std::string("Error writing temporary file:\n") + std::strerror(errno), false, false);
        return;
    }
    CloseTemp();
    std::string title = m_logTitle;
    // A title such as "A/B" becomes the single folder "A_B" instead of two nested ones.
    std::replace(title.begin(), title.end(), '/', '_');
    const std::string folder = m_destination + "/" + title + "/" + m_peer;
    if (!TOOLS_makePath(folder, false)) {
        char text[4096];
        std::snprintf(text, sizeof text, "Error Creating Directory '%s':\n%s", folder.c_str(), std::strerror(errno));
        Fail(text, false, false);
        return;
    }
    const std::string error = XFER_unzipOnlyEntry(m_tempPath, folder + "/" + m_fileName);
    if (!error.empty()) {
        Fail(error, false, false);
        return;
    }
    m_savedPath = folder + "/" + m_fileName;
    Succeed();
}

// The uploader.

CXferUpload::CXferUpload(std::string peer, std::string item) : CXferSession(std::move(peer)), m_item(std::move(item)) {}

// valid() is false when no compression was started or its result was already fetched. Otherwise
// this blocks until the worker ends, which can happen when the session failed or was canceled
// during compression.
CXferUpload::~CXferUpload()
{
    // The zip must be finished before the base removes its file.
    if (m_zipping.valid())
        m_zipping.wait();
}

// Preparation, compression included, must be done by the ninth tick; the tenth ends the upload
// with a time-out.
void CXferUpload::Start()
{
    m_state = 1;
    m_timeout = 10;
}

void CXferUpload::OnTick()
{
    if (m_outcome.done)
        return;
    if (--m_timeout <= 0) {
        Fail(APP_string(58760, "Transfer Timeout"), false, false);
        return;
    }
    // Each state repeats its last message once per tick until the answer arrives: the offer in 2,
    // the current block in 4, the end mark in 99. This is what makes up for lost messages in
    // either direction.
    switch (m_state) {
    case 1:
        Prepare();
        return;
    case 2:
        NETWORK_sendXferWreq(m_peer.c_str(), m_fileName.c_str(), m_blocks);
        return;
    case 4:
        SendBlock();
        return;
    case 99:
        NETWORK_sendXferTerminated(m_peer.c_str());
        return;
    default:
        return;
    }
}

// Called on each tick in state 1. The first call reads the file and starts the compression; later
// calls only look whether it is finished, so the calling thread does not wait for it.
void CXferUpload::Prepare()
{
    if (!m_zipping.valid()) {
        const std::string item = lower(m_item);
        std::string path;
        // The requested item only selects between two known extensions, and the path comes from
        // our own settings. Anything else leaves the path empty and ends as "File not found".
        if (item == "qx4" || item == "not")
            path = QxSettings().GetLogPathWithExtension(item);
        // The file is read whole here, between two stores of the log, so the copy is one
        // state of it; the compression runs beside the entry line.
        std::FILE* in = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
        if (!in) {
            Fail("File not found:\n" + path, false, false);
            return;
        }
        std::string bytes;
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, n);
        const bool failed = std::ferror(in) != 0;
        std::fclose(in);
        if (failed) {
            Fail("File not found:\n" + path, false, false);
            return;
        }
        m_tempPath = XFER_makeTempFile();
        if (m_tempPath.empty()) {
            Fail(std::string("Could not create zip file:\n") + std::strerror(errno), false, false);
            return;
        }
        const size_t slash = path.find_last_of("/\\");
        m_fileName = slash == std::string::npos ? path : path.substr(slash + 1);
        // The worker gets its own copies of the path, data and name and touches no member, so the
        // session can fail or be canceled meanwhile without a lock.
        m_zipping = std::async(std::launch::async, [zip = m_tempPath, data = std::move(bytes), name = m_fileName] {
            return XFER_zipBytes(zip, data, name);
        });
    }
    if (m_zipping.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return; // the next tick looks again
    const std::string error = m_zipping.get();
    if (!error.empty()) {
        Fail(error, false, false);
        return;
    }
    m_temp = std::fopen(m_tempPath.c_str(), "rb");
    if (!m_temp) {
        Fail("Could not open temporary zip file:\n" + m_tempPath + "\n" + std::strerror(errno), false, false);
        return;
    }
    const int32_t size = TOOLS_getFileSize(m_tempPath);
    // Rounds up so that a partial last block counts: 1000 bytes give 1575 / 576 = 2 blocks,
    // exactly 576 bytes give 1.
    m_blocks = (std::max(size, 0) + XFER_BLOCK_SIZE - 1) / XFER_BLOCK_SIZE;
    m_state = 2;
    m_timeout = 120;
    m_next = 0;
    // No block has this number, so block 0 is counted as progress when it is first sent.
    m_lastCounted = -1;
}

// Sends block m_next, or the end mark when nothing is left to read. A zip of 1000 bytes goes out
// as 576 and 424 bytes; for m_next = 2 the read at offset 1152 returns nothing and the state
// becomes 99. Seeking on each call lets a repeat read the same bytes again.
void CXferUpload::SendBlock()
{
    unsigned char data[XFER_BLOCK_SIZE];
    size_t n = 0;
    if (std::fseek(m_temp, long(m_next) * XFER_BLOCK_SIZE, SEEK_SET) == 0)
        n = std::fread(data, 1, sizeof data, m_temp);
    if (std::ferror(m_temp)) {
        Fail("Error Reading Temporary File:\n" + m_tempPath + "\n" + std::strerror(errno), false, false);
        return;
    }
    if (n > 0) {
        NETWORK_sendXferBlock(m_peer.c_str(), m_next, XFER_encodeBase64(data, n).c_str());
        // Only the first sending of a block counts as progress and restarts the countdown. A block
        // that is never acknowledged is repeated on nine ticks, and the tenth ends the upload.
        if (m_next != m_lastCounted) {
            m_lastCounted = m_next;
            ++m_progress;
            m_timeout = 10;
        }
        return;
    }
    m_state = 99;
    m_timeout = 10;
    NETWORK_sendXferTerminated(m_peer.c_str());
}

void CXferUpload::OnRecord(int code, int number, const char* text)
{
    if (m_outcome.done)
        return;
    switch (code) {
    case XFER_WREQ_ACK:
        if (!m_cancelReceived && m_state == 2) {
            m_state = 4;
            m_timeout = 10;
            m_next = 0;
            // Sent at once rather than on the next tick, here and after each acknowledgement, so
            // the speed follows the far side's answers and the timer only covers losses.
            SendBlock();
        }
        return;
    case XFER_BLOCK_ACK:
        // Only the block in flight moves the transfer on: an old acknowledgement that
        // arrives late must not skip a block.
        if (!m_cancelReceived && m_state == 4 && number == m_next) {
            m_timeout = 10;
            m_next = number + 1;
            SendBlock();
        }
        return;
    case XFER_TERMINATED_ACK:
        // Counts only after the end mark was sent, so a stray acknowledgement cannot end the
        // upload early.
        if (m_state == 99)
            Succeed();
        return;
    case XFER_CANCEL:
        if (!m_cancelReceived) {
            m_cancelReceived = true;
            Fail(text, true, false);
        }
        return;
    default:
        return;
    }
}
