// The log output driver: one pass over the open log writes every output file the caller
// chose (Cabrillo, ADIF, text, CSV, LogSearch, dump), then the summary sheet, the
// check-partial submission, the REG1TEST files and the LogSearch archive. The option
// records travel with the call; each is read only by the writer of its format.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum : uint32_t {
    MAKELOG_CABRILLO = 0x001,
    MAKELOG_ADIF = 0x002,
    MAKELOG_REG1TEST = 0x004,
    MAKELOG_DUMP = 0x008,
    MAKELOG_SUMMARY = 0x010,
    MAKELOG_TEXT = 0x020,
    MAKELOG_CSV = 0x040,
    MAKELOG_LOGSEARCH = 0x080,
    MAKELOG_SCP_SUBMIT = 0x100,
};

struct tagADIF_OPTIONS {
    int32_t bContestNameInNotes = 0;
    int32_t bSwapFreq = 0;
    int32_t bRestrict = 0;
    int32_t nFirst = 1;
    int32_t nLast = 0;
};

struct tagCABRILLO_OPTIONS {
    const std::vector<int>* pExcludedBands = nullptr;
    const std::vector<int>* pExcludedModes = nullptr;
    int32_t bCheckLog = 0;
    int32_t bNoClub = 0;
    int32_t bAltFreqRadio1 = 0;
    int32_t bAltFreqRadio2 = 0;
    int32_t bCertificate = 0;
    int32_t bExcludeOwnCall = 0;
    int32_t bExcludeDupes = 0;
    int32_t bExcludeZeroPoints = 0;
    int32_t bRemoveQrp = 0;
    int32_t bZeroClaimedScore = 0;
};

struct tagREG1TEST_OPTIONS {
    int32_t bIgnoreMode = 0;
    int32_t bZeroClaimedScore = 0;
};

struct tagTEXT_OPTIONS {
    const std::vector<int>* pFields = nullptr;
    int32_t bDontTagEmpty = 0;
    int32_t bCommaDecimal = 0;
};

struct tagCSV_OPTIONS {
    const std::vector<int>* pFields = nullptr;
    int32_t bHeaderRow = 0;
    int32_t bCommaDecimal = 0;
};

struct tagLOGSEARCH_OPTIONS {
    int32_t bRange = 0;
    int32_t nFirst = 0;
    int32_t nLast = 0;
    int32_t bZip = 0;
    std::map<std::string, int>* pOperators = nullptr;
    std::map<std::string, int>* pStations = nullptr;
    int64_t tBase = 0;
};

// Writes the open log. basePath is a full path without extension ('/' separated); the
// option pointers of outputs not chosen may be null.
void MAKELOG_do(const std::string& basePath, uint32_t flags, const tagADIF_OPTIONS* adif,
                const tagREG1TEST_OPTIONS* reg1test, const std::string* summary, const tagCABRILLO_OPTIONS* cabrillo,
                const tagTEXT_OPTIONS* text, const tagCSV_OPTIONS* csv, tagLOGSEARCH_OPTIONS* logSearch);

class COutputFile;
struct tagQSO_v4;
struct tagLOG_HEADER;

// The dump file's header line and QSO lines.
void MAKELOG_writeDumpHeader(COutputFile* file);
int MAKELOG_writeDumpQso(COutputFile* file, const tagQSO_v4* qso);
