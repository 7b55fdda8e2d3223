// Merging the station's copies of one log: every QSO of every file once in the first file,
// the master, sorted by time. A QSO is the same QSO in two files when its unique id, log
// id and station name agree; when such copies differ in what the contest checks (day,
// minute, band, mode, callsign, reports, exchanges) the pair is a conflict, written to
// "<master>.merge" for the operator to settle. The master is copied to its ".BAK" first
// and replaced whole by the merged file; its header is kept as it was. The merge dialog
// (src/log/ui/merge_dlg.h) gathers the files and shows the progress.
#pragma once
#include "log/store/qso_record.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What a conflict line shows of a QSO, zero-filled before it is filled, so that two
// summaries are equal exactly when all their bytes are.
struct tagCONFLICT_QSO {
    char szStationName[16];
    int64_t lgmtTime;
    char szTime[8];
    int32_t nBandID;
    int32_t nModeID;
    char szLoggedCall[14];
    char szRstSent[4];
    char szRcvd[11];
    char szRcvd2[11];
};
static_assert(sizeof(tagCONFLICT_QSO) == 80, "no padding: equal summaries are equal bytes");

struct tagCONFLICT {
    std::string fileName;   // the file whose QSO was not taken, without its folder
    tagCONFLICT_QSO kept;   // the QSO already merged (from the master or an earlier file)
    tagCONFLICT_QSO other;  // the differing copy of the file being merged
};

class CLogMerge {
public:
    using Comparison = int (*)(const tagCONFLICT&, const tagCONFLICT&);

    // The whole merge of the files into the first one; step is called after each file, the
    // sort and the write. True when the master was rewritten (and the conflicts, if any,
    // written and announced); false when it was left alone or a later write failed, with
    // the reason shown.
    bool Run(const std::vector<std::string>& files, const std::function<void()>& step = {});

    // Adds one file's QSOs. 1 when the file was read, 0 when it could not be (reported).
    int Merge(const std::string& path);
    // 1 when the merged QSOs hold the same QSO already (a differing copy is recorded as a
    // conflict), 0 when the QSO is new.
    int FindSameQso(const tagQSO_v4& qso);
    // Records the pair unless the same pair is recorded already.
    void AddConflict(const tagQSO_v4& other, const tagQSO_v4& kept);
    // Stable: conflicts that compare equal keep the order they were found in.
    void SortConflicts();
    void SetComparison(Comparison comparison) { m_compare = comparison; }
    static int CompareConflictsByTime(const tagCONFLICT& a, const tagCONFLICT& b);
    static int CompareConflictsByStation(const tagCONFLICT& a, const tagCONFLICT& b);
    // By time, then serial number sent, callsign, band and mode; stable.
    void SortQsos();
    // Replaces the master with its header and the merged QSOs. False when reported.
    bool WriteMaster(const std::string& master, const void* header);
    // Appends both blocks (by time, then by station) to the conflicts file. False when
    // reported.
    bool SaveMergeConflicts(const std::string& path);

    // The master's path without its last four characters, then ".merge".
    static std::string ConflictsPath(const std::string& master);
    // One QSO line of the conflicts file, source being "MASTER" or the file's name.
    static std::string QsoLine(const tagCONFLICT_QSO& qso, const std::string& source);
    static tagCONFLICT_QSO Summary(const tagQSO_v4& qso);

    const std::vector<tagQSO_v4>& Qsos() const { return m_qsos; }
    const std::vector<tagCONFLICT>& Conflicts() const { return m_conflicts; }
    const std::string& ConflictsFilePath() const { return m_conflictsPath; }
    void Clear();

private:
    struct Identity {
        uint32_t unique;
        uint16_t logId;
        char station[sizeof(tagQSO_v4::szStationName)];
        bool operator==(const Identity& o) const;
    };
    struct IdentityHash {
        size_t operator()(const Identity& id) const;
    };
    static Identity identityOf(const tagQSO_v4& qso);

    std::vector<tagQSO_v4> m_qsos;
    std::unordered_map<Identity, size_t, IdentityHash> m_byIdentity;
    std::vector<tagCONFLICT> m_conflicts;
    std::unordered_set<std::string> m_conflictPairs;
    std::string m_fileName;
    std::string m_conflictsPath;
    Comparison m_compare = CompareConflictsByTime;
};
