/*
 * Gathers the QSOs of several log files in memory and writes them back as one sorted log. Run
 * reads the files in order, the master first, and an index from identity to position in m_qsos
 * tells whether a QSO is already there. The copy met first is kept, and a later one that differs
 * only adds a conflict. Because the index holds positions, it has to be rebuilt whenever the
 * vector is reordered. The conflicts are written after the master has been replaced.
 */
#include "log/housekeeping/log_merge.h"

#include "foundation/file_utils.h"
#include "foundation/last_error.h"
#include "foundation/string_table.h"
#include "log/housekeeping/log_file_check.h"
#include "log/store/log_header.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Dividing a time by this gives its day number: 86399 gives 0 and 86400 gives 1. Copies stamped
// 23:59:58 and 00:00:03 thus fall on different days and conflict, though only five seconds apart.
constexpr int64_t kMergeSecondsPerDay = 86400;

// Copies a text field into a zero-filled one of another size, cut to fit with its NUL.
template <size_t To, size_t From>
void mergeCopyText(char (&to)[To], const char (&from)[From])
{
    // No NUL is written here; it is the zero left in the target. An 8-byte target takes at most 7
    // characters.
    const size_t length = std::min(strnlen(from, From), To - 1);
    std::memcpy(to, from, length);
}

template <size_t N>
bool mergeSameText(const char (&a)[N], const char (&b)[N])
{
    return std::strncmp(a, b, N) == 0;
}

template <size_t N>
int mergeCompareText(const char (&a)[N], const char (&b)[N])
{
    return std::strncmp(a, b, N);
}

void mergeShowError(const char* firstLine, const std::string& path)
{
    const CLastError error;
    error.Show(firstLine, path.c_str(), platform::MB_OK | platform::MB_ICONERROR);
}

// "/logs/a.log" gives "a.log"; a path without a slash is returned whole.
std::string mergeFileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Comparing all station bytes works only because identityOf fills the unused ones with zeros.
bool CLogMerge::Identity::operator==(const Identity& o) const
{
    return unique == o.unique && logId == o.logId && std::memcmp(station, o.station, sizeof station) == 0;
}

// Each byte is folded in by xor and multiply. The fields are mixed one by one rather than as a
// whole struct, because padding bytes could differ between equal identities, which must have equal
// hashes.
size_t CLogMerge::IdentityHash::operator()(const Identity& id) const
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(&id.unique, sizeof id.unique);
    mix(&id.logId, sizeof id.logId);
    mix(id.station, sizeof id.station);
    return size_t(h);
}

CLogMerge::Identity CLogMerge::identityOf(const tagQSO_v4& qso)
{
    Identity id {};
    id.unique = qso.dwUniqueID;
    id.logId = qso.wLogId;
    // Bytes after the name's end are not part of it.
    mergeCopyText(id.station, qso.szStationName);
    // The copy above gives up the last byte for a NUL. A name that fills its field is copied whole
    // instead, or two names differing only in that byte would count as one station.
    if (strnlen(qso.szStationName, sizeof qso.szStationName) == sizeof qso.szStationName)
        std::memcpy(id.station, qso.szStationName, sizeof id.station);
    return id;
}

// The chosen comparison stays; SaveMergeConflicts sets it anew for each block.
void CLogMerge::Clear()
{
    m_qsos.clear();
    m_byIdentity.clear();
    m_conflicts.clear();
    m_conflictPairs.clear();
    m_fileName.clear();
    m_conflictsPath.clear();
}

tagCONFLICT_QSO CLogMerge::Summary(const tagQSO_v4& qso)
{
    tagCONFLICT_QSO s;
    // AddConflict uses the raw bytes as a key, so stray bytes behind a text would make equal pairs
    // look different.
    std::memset(&s, 0, sizeof s);
    mergeCopyText(s.szStationName, qso.szStationName);
    s.lgmtTime = qso.lgmtTime;
    mergeCopyText(s.szTime, qso.szTime);
    s.nBandID = qso.nBandID;
    s.nModeID = qso.nModeID;
    mergeCopyText(s.szLoggedCall, qso.szLoggedCall);
    mergeCopyText(s.szRstSent, qso.szRstSent);
    mergeCopyText(s.szRcvd, qso.szRcvd);
    mergeCopyText(s.szRcvd2, qso.szRcvd2);
    return s;
}

int CLogMerge::Merge(const std::string& path)
{
    m_fileName = mergeFileNameOf(path);
    tagLOG_HEADER header;
    const int read = HOUSEKEEPING_readLogHeader(path, header);
    // When the header could not be read the file is not opened a second time, and both cases share
    // one report.
    FILE* f = read < 0 ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) {
        mergeShowError("[CMergeDlg::Merge]\nProblem opening file, cause:", path);
        return 0;
    }
    if (read == 0 || std::fseek(f, long(sizeof header), SEEK_SET) != 0) {
        std::fclose(f);
        HOUSEKEEPING_reportNotCurrentLog(path);
        return 0;
    }
    tagQSO_v4 q;
    while (std::fread(&q, sizeof q, 1, f) == 1) {
        if (q.lgmtTime == 0)
            continue; // never stored
        // The check also works within a single file: a second record with the same identity is
        // dropped, and recorded as a conflict if it differs.
        if (!FindSameQso(q)) {
            // The size before push_back is the position the QSO is about to take.
            m_byIdentity.emplace(identityOf(q), m_qsos.size());
            m_qsos.push_back(q);
        }
    }
    std::fclose(f);
    return 1;
}

int CLogMerge::FindSameQso(const tagQSO_v4& qso)
{
    const auto found = m_byIdentity.find(identityOf(qso));
    if (found == m_byIdentity.end())
        return 0;
    // The reference holds because nothing is added to m_qsos while it is in use.
    const tagQSO_v4& kept = m_qsos[found->second];
    // The seconds of a time are not compared: copies of one QSO may be stamped a few
    // seconds apart on two computers; the minute the log shows is.
    const bool differs = qso.lgmtTime / kMergeSecondsPerDay != kept.lgmtTime / kMergeSecondsPerDay ||
                         qso.nBandID != kept.nBandID || qso.nModeID != kept.nModeID ||
                         !mergeSameText(qso.szLoggedCall, kept.szLoggedCall) || !mergeSameText(qso.szTime, kept.szTime) ||
                         !mergeSameText(qso.szRstSent, kept.szRstSent) || !mergeSameText(qso.szRcvd, kept.szRcvd) ||
                         !mergeSameText(qso.szRcvd2, kept.szRcvd2);
    // The kept QSO is not changed by a conflict; the operator decides later from the list.
    if (differs)
        AddConflict(qso, kept);
    return 1;
}

void CLogMerge::AddConflict(const tagQSO_v4& other, const tagQSO_v4& kept)
{
    tagCONFLICT conflict;
    conflict.kept = Summary(kept);
    conflict.other = Summary(other);
    // The key is the bytes of both summaries, without the file name. The same pair met again in a
    // third file is therefore listed once, under the file where it was first found.
    std::string pair(reinterpret_cast<const char*>(&conflict.kept), sizeof conflict.kept);
    pair.append(reinterpret_cast<const char*>(&conflict.other), sizeof conflict.other);
    if (!m_conflictPairs.insert(std::move(pair)).second)
        return;
    conflict.fileName = m_fileName;
    m_conflicts.push_back(std::move(conflict));
}

// Compares instead of subtracting, since the difference of two 64-bit times may not fit an int.
// The time is that of the copy not taken.
int CLogMerge::CompareConflictsByTime(const tagCONFLICT& a, const tagCONFLICT& b)
{
    return a.other.lgmtTime < b.other.lgmtTime ? -1 : a.other.lgmtTime > b.other.lgmtTime ? 1 : 0;
}

int CLogMerge::CompareConflictsByStation(const tagCONFLICT& a, const tagCONFLICT& b)
{
    // Both names are zero-filled summaries, so comparing whole fields orders them as text.
    if (const int byName = std::memcmp(a.other.szStationName, b.other.szStationName, sizeof a.other.szStationName))
        return byName;
    return CompareConflictsByTime(a, b);
}

void CLogMerge::SortConflicts()
{
    const Comparison compare = m_compare;
    std::stable_sort(m_conflicts.begin(), m_conflicts.end(),
                     [compare](const tagCONFLICT& a, const tagCONFLICT& b) { return compare(a, b) < 0; });
}

void CLogMerge::SortQsos()
{
    // Each field decides only when those before it are equal: at the same time, serial 12 comes
    // before 13 whatever the callsigns are.
    std::stable_sort(m_qsos.begin(), m_qsos.end(), [](const tagQSO_v4& a, const tagQSO_v4& b) {
        if (a.lgmtTime != b.lgmtTime)
            return a.lgmtTime < b.lgmtTime;
        if (a.nSerialSent != b.nSerialSent)
            return a.nSerialSent < b.nSerialSent;
        if (const int byCall = mergeCompareText(a.szLoggedCall, b.szLoggedCall))
            return byCall < 0;
        if (a.nBandID != b.nBandID)
            return a.nBandID < b.nBandID;
        return a.nModeID < b.nModeID;
    });
    // The positions changed: the identity index now points at the wrong records.
    m_byIdentity.clear();
    // Rebuilt so that a Merge or FindSameQso after the sort still finds the right record.
    for (size_t i = 0; i < m_qsos.size(); ++i)
        m_byIdentity.emplace(identityOf(m_qsos[i]), i);
}

// The header must point to at least LOG_HEADER_SIZE bytes. The vector's records lie side by side,
// so they go out in one write.
bool CLogMerge::WriteMaster(const std::string& master, const void* header)
{
    CAtomicFile out;
    bool ok = out.Open(master) && out.Write(header, LOG_HEADER_SIZE);
    // With no QSOs the file is the header alone; data() of an empty vector may be null.
    if (ok && !m_qsos.empty())
        ok = out.Write(m_qsos.data(), m_qsos.size() * sizeof(tagQSO_v4));
    if (!ok || !out.Commit()) {
        mergeShowError("[CMergeDlg::OnOK]\nProblem opening file, cause:", master);
        return false;
    }
    return true;
}

std::string CLogMerge::ConflictsPath(const std::string& master)
{
    // "/logs/cq.log" gives "/logs/cq.merge". The last four characters go whatever they are, and a
    // shorter path is kept whole.
    return (master.size() >= 4 ? master.substr(0, master.size() - 4) : master) + ".merge";
}

std::string CLogMerge::QsoLine(const tagCONFLICT_QSO& q, const std::string& source)
{
    const time_t t = time_t(q.lgmtTime);
    std::tm utc {};
    gmtime_r(&t, &utc);
    // The mode text may be null, which "%s" must not be given; an empty text is printed instead.
    const char* mode = RULES_getModeTextOf(q.nModeID, -1);
    char line[512];
    // The "%s" fields need their NUL, which Summary provides by cutting each text to fit. Output
    // beyond 511 characters is cut.
    std::snprintf(line, sizeof line, "QSO: %-10s %04d/%02d/%02d %s %5s %4s %-14s %-10s %-10s %s [%s]\n",
                  q.szStationName, utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, q.szTime,
                  RULES_getBandName(q.nBandID), mode ? mode : "", q.szLoggedCall, q.szRstSent, q.szRcvd, q.szRcvd2,
                  source.c_str());
    return line;
}

bool CLogMerge::SaveMergeConflicts(const std::string& path)
{
    std::string text;
    // Both blocks sort the same vector. The sort by station starts from time order and leaves the
    // conflicts in station order.
    auto block = [this, &text](unsigned titleId, const char* title, Comparison compare) {
        SetComparison(compare);
        SortConflicts();
        text += APP_string(titleId, title) + "\n\n";
        for (const tagCONFLICT& c : m_conflicts)
            text += QsoLine(c.kept, "MASTER") + QsoLine(c.other, c.fileName) + "\n";
    };
    block(58875, "Conflicts ordered by time", CompareConflictsByTime);
    block(58876, "Conflicts ordered by station", CompareConflictsByStation);
    // Appended: every merge of the master adds its own blocks to the same file.
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        mergeShowError("[CMergeDlg::SaveMergeConflicts]\nProblem opening file, cause:", path);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The close counts as part of the write, because buffered bytes may reach the disk only then
    // and fail there.
    if (std::fclose(f) != 0 || !written) {
        mergeShowError("[CMergeDlg::SaveMergeConflicts]\nProblem writing file, cause:", path);
        return false;
    }
    return true;
}

// The master's header is read here and its QSOs later by Merge, like those of the other files.
bool CLogMerge::Run(const std::vector<std::string>& files, const std::function<void()>& step)
{
    Clear();
    if (files.empty())
        return false;
    const std::string& master = files.front();
    // The master keeps its header: it must be a log of this version.
    tagLOG_HEADER header;
    if (!HOUSEKEEPING_prepareRewrite(master, "CMergeDlg::OnOK", header, [&master] {
            mergeShowError("[CMergeDlg::OnOK]\nProblem opening file, cause:", master);
        }))
        return false;
    if (!TOOLS_copyFileToBackup(master, nullptr, false))
        return false;
    m_conflictsPath = ConflictsPath(master);
    // The master has to come first: its copies then become the kept ones, which QsoLine marks
    // "MASTER".
    for (size_t i = 0; i < files.size(); ++i) {
        const int merged = Merge(files[i]);
        if (step)
            step();
        if (merged)
            continue;
        platform::messageBox("Unexpected error in CMergeDlg::OnOK()", "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        // Without the master's own QSOs the rewrite would lose them: nothing is written.
        if (i == 0)
            return false;
        // A later file that fails ends the reading, but what was merged up to then is still sorted
        // and written to the master.
        break;
    }
    SortQsos();
    if (step)
        step();
    const bool written = WriteMaster(master, &header);
    if (step)
        step();
    if (!written)
        return false;
    if (m_conflicts.empty())
        return true;
    // The master is already replaced at this point, so false here means only that the conflicts
    // file was not written.
    if (!SaveMergeConflicts(m_conflictsPath))
        return false;
    const std::string message = HOUSEKEEPING_formatText(
        32801, "Merging log reveals one or more conflicts,\n which were consigned in the file\n%s", m_conflictsPath);
    platform::messageBox(message, "Quoxtera", platform::MB_OK);
    return true;
}
