/*
 * Answers callsign look-ups from a two-file database. FCC_load keeps the first key of each block
 * in memory; FCC_lookup turns the call into a key, binary-searches those first keys and reads a
 * single block from disk. Keys are multiples of 64, so one 32-bit word holds both a key and a
 * kFccTable row. The state is one FccState shared without a lock. Look-ups answer only after a
 * successful FCC_load, while the state and zone queries need just the built-in table. FCC_download
 * closes the database, swaps the files and loads again with the same kind.
 */
#include "refdata/fcc_database.h"

#include "foundation/settings_store.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "refdata/binary_reader.h"
#include "refdata/data_file_path.h"
#include "refdata/data_file_servers.h"
#include "refdata/download/download_http_file.h"

#include <endian.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFccRows = 64;
// Six bits give 0 to 63, exactly the rows of kFccTable, so a masked value can index the table
// without a range check. The order of the rows is therefore part of the file format.
constexpr uint32_t kFccRowMask = 0x3F;
// Far beyond any real block; a larger size is damage.
constexpr int32_t kFccMaxBlockSize = 1 << 20;

// Code, CQ zone, ITU zone, section text.
const char* const kFccTable[kFccRows][4] = {
    {"???", "??", "??", "???"}, {"CT", "05", "08", "CT"},   {"NY", "05", "08", "?NY"}, {"DE", "05", "08", "DE"},
    {"AL", "04", "08", "AL"},   {"AR", "04", "07", "AR"},   {"CA", "03", "06", "CA?"}, {"AZ", "03", "06", "AZ"},
    {"MI", "04", "08", "MI"},   {"IL", "04", "08", "IL"},   {"CO", "04", "07", "CO"},  {"MA", "05", "08", "?MA"},
    {"NJ", "05", "08", "?NJ"},  {"PA", "05", "08", "?PA"},  {"GA", "05", "08", "GA"},  {"LA", "04", "07", "LA"},
    {"ID", "03", "06", "ID"},   {"OH", "04", "08", "OH"},   {"IN", "04", "08", "IN"},  {"IA", "04", "07", "IA"},
    {"ME", "05", "08", "ME"},   {"MD", "05", "08", "MDC"},  {"KY", "04", "08", "KY"},  {"MS", "04", "07", "MS"},
    {"MT", "04", "07", "MT"},   {"WV", "05", "08", "WV"},   {"WI", "04", "08", "WI"},  {"KS", "04", "07", "KS"},
    {"NH", "05", "08", "NH"},   {"DC", "05", "08", "MDC"},  {"NC", "05", "08", "NC"},  {"NM", "04", "07", "NM"},
    {"NV", "03", "06", "NV"},   {"MN", "04", "07", "MN"},   {"RI", "05", "08", "RI"},  {"FL", "05", "08", "?FL"},
    {"TX", "04", "07", "?TX"},  {"OR", "03", "06", "OR"},   {"MO", "04", "07", "MO"},  {"VT", "05", "08", "VT"},
    {"SC", "05", "08", "SC"},   {"OK", "04", "07", "OK"},   {"UT", "03", "06", "UT"},  {"NE", "04", "07", "NE"},
    {"TN", "04", "08", "TN"},   {"WA", "03", "06", "?WA"},  {"ND", "04", "07", "ND"},  {"VA", "05", "08", "VA"},
    {"WY", "04", "07", "WY"},   {"SD", "04", "07", "SD"},   {"NB", "05", "09", "NB"},  {"NS", "05", "09", "NS"},
    {"PE", "05", "09", "PE"},   {"NF", "05", "09", "NF"},   {"LB", "02", "09", "LB"},  {"QC", "05", "04", "QC"},
    {"ON", "04", "04", "ON?"},  {"MB", "04", "03", "MB"},   {"SK", "04", "03", "SK"},  {"AB", "04", "02", "AB"},
    {"BC", "03", "02", "BC"},   {"NT", "01", "03", "TER"},  {"YT", "01", "02", "TER"}, {"NU", "02", "04", "TER"},
};

struct FccState {
    std::vector<uint32_t> keys; // the first key of each block
    // Scratch buffer that each look-up overwrites with the block it reads.
    std::vector<uint32_t> block;
    // Counted in four-byte entries, not in bytes.
    int32_t blockSize = 0;
    int fd = -1;
    // Column of kFccTable that FCC_lookup answers from, 0 to 3.
    int kind = 0;
    int lastRow = 0;
    bool loaded = false;
};

FccState& fcc()
{
    static FccState f;
    return f;
}

bool fccIsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool fccIsDigit(char c) { return c >= '0' && c <= '9'; }

std::string fccFile(const char* name) { return REFDATA_findFile(QxSettings().GetDatabasePath(), name); }

// A temporary file of the databases folder with the prefix; empty when none can be made.
std::string fccTemporary(const char* prefix)
{
    // The descriptor is closed below because the callers work by name; the file itself stays, and
    // they must remove or rename it.
    std::string name = QxSettings().GetDatabasePath() + prefix + "XXXXXX";
    const int fd = platform::makeKeptTemporaryFile(name);
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

} // namespace

// Packs the call into a mixed-radix number: prefix letter, optional second letter (27 values),
// digit (10), first suffix letter (26), then two optional letters (27 each). Only upper-case
// letters are accepted. The tests run left to right and stop at the terminating null, so a short
// call such as "K" is refused without reading past its end.
uint32_t FCC_makeKey(const char* call)
{
    if (!call || std::strchr(call, '/'))
        return 0;
    uint32_t p;
    switch (call[0]) {
    case 'A': p = 0; break;
    case 'K': p = 1; break;
    case 'N': p = 2; break;
    case 'W': p = 3; break;
    case 'V': p = 4; break;
    default: return 0;
    }
    size_t at = 1;
    // 0 stands for no second letter, so "K1A" and "KA1A" get different keys.
    uint32_t l = 0;
    if (!fccIsDigit(call[at])) {
        if (!fccIsLetter(call[at]))
            return 0;
        l = uint32_t(call[at] - 64);
        ++at;
    }
    if (!fccIsDigit(call[at]))
        return 0;
    const uint32_t d = uint32_t(call[at] - '0');
    ++at;
    // The suffix: one to three letters. Anything else would give a key that belongs to
    // another call.
    const size_t suffix = std::strlen(call + at);
    if (suffix < 1 || suffix > 3)
        return 0;
    for (size_t i = 0; i < suffix; ++i)
        if (!fccIsLetter(call[at + i]))
            return 0;
    // The first suffix letter is required and counts from 0; the other two count from 1, leaving 0
    // for an absent letter. "K1A" thus sorts just before "K1AA".
    const uint32_t s1 = uint32_t(call[at] - 65);
    const uint32_t s2 = suffix > 1 ? uint32_t(call[at + 1] - 64) : 0;
    const uint32_t s3 = suffix > 2 ? uint32_t(call[at + 2] - 64) : 0;
    // K1ABC gives 5117580 + 18954 + 2 * 27 + 3 = 5136591, times 64 = 328741824. The factor 64
    // clears the six row bits, and the largest key stays below 1637625600, which fits 32 bits.
    return (p * 5117580 + l * 189540 + d * 18954 + s1 * 729 + s2 * 27 + s3) * 64;
}

// Drops the current database first, so a failure at any later step leaves none loaded. The new
// state is stored only after all the checks have passed.
int FCC_load(int kind)
{
    FCC_free();
    FccState& f = fcc();
    f.kind = kind >= 0 && kind <= 3 ? kind : 0;
    std::string index;
    if (!REFDATA_readWholeFile(fccFile("FCC.IDX"), index))
        return 0;
    CBinaryReader in(index);
    uint32_t count = 0;
    int32_t blockSize = 0;
    if (!in.U32(count) || !in.I32(blockSize) || blockSize <= 0 || blockSize > kFccMaxBlockSize)
        return 0;
    count &= 0xFFFF;
    // With enough bytes proved to be left, the key reads below cannot run short, which is why
    // their results are not tested.
    if (size_t(count) * 4 > in.Left())
        return 0;
    std::vector<uint32_t> keys(count);
    for (uint32_t& key : keys)
        in.U32(key);
    const int fd = ::open(fccFile("FCC.DTA").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st {};
    // With 3 blocks of 256 entries the last one begins at byte 2048, so FCC.DTA needs at least
    // 2049 bytes. The last block may be incomplete.
    const uint64_t blockBytes = uint64_t(blockSize) * 4;
    // Every block the index names must begin inside FCC.DTA.
    if (::fstat(fd, &st) != 0 || (count > 0 && uint64_t(count - 1) * blockBytes >= uint64_t(st.st_size))) {
        ::close(fd);
        return 0;
    }
    f.keys = std::move(keys);
    f.block.assign(size_t(blockSize), 0);
    f.blockSize = blockSize;
    f.fd = fd;
    f.loaded = true;
    return 1;
}

// May be called repeatedly: the descriptor becomes -1 once closed. The kind is not reset.
void FCC_free()
{
    FccState& f = fcc();
    if (f.fd >= 0)
        ::close(f.fd);
    f.fd = -1;
    f.keys.clear();
    f.keys.shrink_to_fit();
    f.block.clear();
    f.block.shrink_to_fit();
    f.blockSize = 0;
    f.lastRow = 0;
    f.loaded = false;
}

int FCC_isLoaded() { return fcc().loaded ? 1 : 0; }

int FCC_getLastRow() { return fcc().lastRow; }

const char* FCC_lookup(const char* callsign)
{
    FccState& f = fcc();
    if (!f.loaded)
        return "";
    const uint32_t key = FCC_makeKey(callsign);
    if (key == 0)
        return "";
    // Cleared before the search so that a keyed call that is not found leaves row 0.
    f.lastRow = 0;
    // The last block whose first key is not above the key. The index's keys may carry a
    // row in their low bits: only the call part is compared.
    int lo = 0, hi = int(f.keys.size()) - 1;
    // Needs first keys in ascending order. Without an exact match the loop ends with hi just below
    // the insertion point: for first keys 64, 640 and 1280 and key 704, lo becomes 2, then hi
    // becomes 1, the block starting at 640.
    while (hi >= lo) {
        const int mid = (lo + hi) / 2;
        const uint32_t first = f.keys[size_t(mid)] & ~kFccRowMask;
        if (key < first)
            hi = mid - 1;
        else if (key > first)
            lo = mid + 1;
        else {
            hi = mid;
            break;
        }
    }
    // The key lies before the first block, or the index is empty.
    if (hi < 0)
        return "";
    const uint64_t bytes = uint64_t(f.blockSize) * 4;
    const ssize_t got = ::pread(f.fd, f.block.data(), size_t(bytes), off_t(uint64_t(hi) * bytes));
    if (got <= 0)
        return "";
    // A short read at the end of the file is accepted; only whole entries are searched.
    const size_t entries = size_t(got) / 4;
    for (size_t i = 0; i < entries; ++i) {
        const uint32_t entry = le32toh(f.block[i]);
        // An entry of 328741835 matches key 328741824 and leaves row 11, which is "MA" for kind 0
        // and "05" for kind 1.
        if ((entry & ~kFccRowMask) == key) {
            f.lastRow = int(entry & kFccRowMask);
            return kFccTable[f.lastRow][f.kind];
        }
    }
    return "";
}

// Matches the code exactly, case included, against column 0. "ON" with kind 3 gives "ON?". The
// text is static, so it outlives FCC_free.
const char* FCC_getTableText(const char* code, int kind)
{
    if (!code || kind < 0 || kind > 3)
        return nullptr;
    for (const auto& row : kFccTable)
        if (std::strcmp(row[0], code) == 0)
            return row[kind];
    return nullptr;
}

int FCC_getStateZone(const char* state, int kind)
{
    if (kind != 1 && kind != 2)
        return 0;
    const char* text = FCC_getTableText(state, kind);
    return text ? std::atoi(text) : 0;
}

int FCC_download()
{
    const std::string server = DATAFILES_fccServer();
    if (server.empty()) {
        platform::messageBox(DATAFILES_notConfiguredText(DATAFILES_FCC), "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
        return 0;
    }
    const std::string dataUrl = server + "/baseFcc/fcc.dta";
    const std::string indexUrl = server + "/baseFcc/fcc.idx";
    const std::string dataTarget = fccFile("fcc.dta");
    const std::string indexTarget = fccFile("fcc.idx");
    CDownloadHttpFile downloader;
    // Only the data file decides whether an update is needed; the index is always fetched along
    // with it.
    if (!downloader.IsUpdateNeeded(dataUrl.c_str(), dataTarget.c_str(), 0))
        return 0;
    std::string host;
    if (!downloader.GetServerName(dataUrl.c_str(), host))
        return 0;
    if (platform::messageBox("Download latest fcc from " + host + "?", "Quoxtera",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return 0;
    // Both files arrive beside the installed pair and replace it only when both came
    // whole: a half-replaced pair would answer with another database's rows.
    const std::string dataTemp = fccTemporary("FCD");
    const std::string indexTemp = fccTemporary("FCI");
    int replaced = 0;
    if (!dataTemp.empty() && !indexTemp.empty() && downloader.Download(dataUrl.c_str(), dataTemp.c_str(), 1, 0, 0) &&
        downloader.Download(indexUrl.c_str(), indexTemp.c_str(), 1, 0, 0)) {
        const int kind = fcc().kind;
        // Closes the old data file before the renames; an open descriptor would go on reading the
        // replaced file.
        FCC_free();
        // If the first rename fails the second is not tried, so the old index stays with the old
        // data.
        replaced = std::rename(dataTemp.c_str(), dataTarget.c_str()) == 0 &&
                   std::rename(indexTemp.c_str(), indexTarget.c_str()) == 0;
        if (!replaced)
            platform::messageBox("[FCC_download]\nThe downloaded files could not replace " + dataTarget + ": " +
                                     std::strerror(errno),
                                 "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        FCC_load(kind);
    }
    // Removes what a failed or partial download left behind; after a successful rename the
    // temporary name no longer exists and the call does nothing.
    if (!dataTemp.empty())
        std::remove(dataTemp.c_str());
    if (!indexTemp.empty())
        std::remove(indexTemp.c_str());
    return replaced;
}
