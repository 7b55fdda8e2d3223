/*
 * Drives an export from opening the files to putting them in place. Each chosen format gets an
 * open file or a null pointer, and the writers are called for every format and pass over a null
 * one. Headers come first, then one pass hands each QSO to the writers in turn, merged by time
 * with the QTC lines where the rules use them. Whether that pass reached the end decides between
 * closing all files and discarding them all. The steps that need finished files, such as the
 * submission and the archive, come after the closing.
 */
#include "output/makelog.h"

#include "foundation/last_error.h"
#include "foundation/string_table.h"
#include "log/housekeeping/archive.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "output/adif_writer.h"
#include "output/cabrillo_writer.h"
#include "output/logsearch_writer.h"
#include "output/output_fields.h"
#include "output/output_file.h"
#include "output/output_text.h"
#include "output/reg1test_writer.h"
#include "output/scp_submit.h"
#include "platform/message_box.h"
#include "qtc/qtc_store.h"
#include "rules/output_facts.h"

#include <minizip/zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char kOpenProblem[] = "[MAKELOG_do]\nProblem opening file, cause:";
const char kWriteProblem[] = "[MAKELOG_do]\nProblem writing file, cause:";

// Null means either not chosen or not opened. The user has been told in the second case, and the
// export goes on with the other formats. The returned pointer refers to the caller's object, which
// must outlive it.
COutputFile* openOutput(COutputFile& file, const std::string& path, bool wanted, bool binary = false)
{
    if (wanted == false)
        return nullptr;
    if (file.Open(path, binary) == false) {
        CLastError error;
        error.Show(kOpenProblem, path.c_str());
        return nullptr;
    }
    return &file;
}

// Null is accepted, so the caller can run through all formats without asking which are open. A
// failed close is reported here and does not stop the closing of the others.
void closeOutput(COutputFile* file)
{
    if (file && file->Close() == false) {
        CLastError error;
        error.Show(kWriteProblem, file->Path().c_str());
    }
}

// Pairs each format's file with its options for the pass. It owns neither: the files are locals of
// MAKELOG_do and the options belong to its caller or are its own copy.
struct Outputs {
    COutputFile* adif = nullptr;
    COutputFile* cabrillo = nullptr;
    COutputFile* text = nullptr;
    COutputFile* csv = nullptr;
    COutputFile* logSearch = nullptr;
    COutputFile* dump = nullptr;
    const tagADIF_OPTIONS* adifOptions = nullptr;
    const tagCABRILLO_OPTIONS* cabrilloOptions = nullptr;
    const tagTEXT_OPTIONS* textOptions = nullptr;
    const tagCSV_OPTIONS* csvOptions = nullptr;
    const tagLOGSEARCH_OPTIONS* logSearchOptions = nullptr;
};

// The QSO's received text split into its report and the rest.
void splitReceived(const tagQSO_v4* qso, char* rst, char* exchange)
{
    int n = MODE_getDefaultRstLength(qso->nModeID);
    // The limit of 19 keeps the report and its terminator inside the 24 characters writeQso gives
    // it.
    n = n < 0 ? 0 : n > 19 ? 19 : n;
    // strnlen stops at the end of the field, so a text that fills it without a terminator is still
    // read within bounds.
    const size_t length = strnlen(qso->szRcvd, sizeof qso->szRcvd);
    // A text shorter than the report length goes to the report whole. With length 3, "59914" gives
    // "599" and "14", while "59" gives "59" and an empty exchange.
    const size_t cut = std::min(size_t(n), length);
    std::memcpy(rst, qso->szRcvd, cut);
    rst[cut] = '\0';
    std::memcpy(exchange, qso->szRcvd + cut, length - cut);
    exchange[length - cut] = '\0';
}

// 1 when a writer asks to stop.
int writeQso(const Outputs& o, const tagQSO_v4* qso, int index, const tagLOG_HEADER* header, bool withDump)
{
    char rst[24], exchange[24];
    splitReceived(qso, rst, exchange);
    // The first writer that returns nonzero ends the chain, so those after it do not see this QSO
    // and the caller stops the pass.
    if (MAKELOG_writeAdifQso(o.adif, o.adifOptions, qso, index, rst, exchange, header))
        return 1;
    if (MAKELOG_writeCabrilloQso(o.cabrillo, o.cabrilloOptions, qso, rst, exchange, header))
        return 1;
    if (MAKELOG_writeTextQso(o.text, o.textOptions, qso, index, rst, exchange, header))
        return 1;
    if (MAKELOG_writeCsvQso(o.csv, o.csvOptions, qso, index, rst, exchange, header))
        return 1;
    if (MAKELOG_writeLogSearchQso(o.logSearch, o.logSearchOptions, qso, index, rst, exchange, header))
        return 1;
    if (withDump && MAKELOG_writeDumpQso(o.dump, qso))
        return 1;
    return 0;
}

// False when the pass stopped before the end of the log (a writer refused a QSO, or the
// user cancelled).
bool plainPass(const Outputs& o, const tagLOG_HEADER* header)
{
    const int count = LOG_getQsoCount();
    if (count <= 0)
        return true;
    // The scope is given one step per 50 QSOs, and the loop below must step at the same rate: 120
    // QSOs give 2 steps, before the QSOs with index 50 and 100.
    CProgressScope progress(APP_string(58866, "Log Export"), APP_string(57628, "In progress..."), count / 50);
    for (int i = 0; i < count; ++i) {
        if (i && i % 50 == 0 && progress.Step() == false)
            return false;
        if (writeQso(o, LOG_getQso(i), i, header, true))
            return false;
    }
    return true;
}

bool mergedPass(const Outputs& o, const tagLOG_HEADER* header)
{
    // The merge compares only the heads of both lists, so the lines must be in time order before
    // it starts.
    QTC_sortByTime();
    const int qsoCount = std::max(LOG_getQsoCount(), 0);
    const int lineCount = QTC_getLineCount();
    int q = 0, l = 0;
    std::string lastSeries;
    bool finished = true;
    for (;;) {
        // Lines without a time have no place in the merge and are passed over before the next head
        // is chosen.
        while (l < lineCount && QTC_getRecord(l)->szQtcTime[0] == '\0')
            ++l;
        // A QSO without a time goes to the writers like any other, which refuse it: taken
        // for the end of the log, it would silently drop every QSO after it.
        const tagQSO_v4* qso = q < qsoCount ? LOG_getQso(q) : nullptr;
        const tagQTC_LINE* line = l < lineCount ? QTC_getRecord(l) : nullptr;
        if (qso == nullptr && line == nullptr)
            break;
        // On equal times the QSO goes first. When one list has run out, the other is written to
        // its end.
        if (qso && (line == nullptr || qso->lgmtTime <= line->lgmtTime)) {
            if (writeQso(o, qso, q, header, false)) {
                finished = false;
                break;
            }
            ++q;
        } else {
            // A line may leave its series empty; it then belongs to the last series named before
            // it, which is handed to the writer beside the line.
            if (line->szSeries[0])
                lastSeries = std::string(line->szSeries, strnlen(line->szSeries, sizeof line->szSeries));
            if (MAKELOG_writeCabrilloQtc(o.cabrillo, line, lastSeries, header)) {
                finished = false;
                break;
            }
            ++l;
        }
    }
    // The loop is left with break, not return, so that this reload follows the sort on a stopped
    // pass too.
    QTC_reload();
    return finished;
}

// Packs the LogSearch file into its archive and deletes it, under the very name it was
// written with; on any failure the file stays and the user is told why.
void zipLogSearch(const std::string& basePath, const std::string& written)
{
    const std::string archive = basePath + ".LGS" + ".ZIP";
    // The archive holds the bare file name: "/logs/test.lgs" is stored as "test.lgs". Without a
    // slash, npos + 1 wraps to 0 and the whole name is kept.
    const std::string inner = written.substr(written.find_last_of('/') + 1);
    std::string problem;
    CZipWriter zip;
    if (!zip.Create(archive)) {
        problem = "Cannot create the archive " + archive + ": " + zip.ErrorText(ZIP_ERRNO);
    } else {
        const int added = zip.AddFile(written, inner);
        if (added != ZIP_OK)
            problem = "Cannot add " + inner + " to the archive: " + zip.ErrorText(added);
        // The archive is closed even when adding failed, and the first problem is the one kept for
        // the message.
        const int closed = zip.Close();
        if (closed != ZIP_OK && problem.empty())
            problem = "Cannot write the archive " + archive + ": " + zip.ErrorText(closed);
    }
    // The source may go only after the close has succeeded too, since until then the archive is
    // not complete on disk.
    if (problem.empty()) {
        std::remove(written.c_str());
        return;
    }
    platform::messageBox(problem.substr(0, 127), "Quoxtera", platform::MB_ICONERROR);
}

} // namespace

// The column names must stay in the order of the values in MAKELOG_writeDumpQso.
void MAKELOG_writeDumpHeader(COutputFile* file)
{
    if (file)
        file->Write("nBandID;nModeID;szTime;lgmtTime;szLoggedCall;szStationName;dwUniqueID\n");
}

int MAKELOG_writeDumpQso(COutputFile* file, const tagQSO_v4* qso)
{
    if (file)
        file->Write(OUTPUT_format("%d;%d;%s;%llu;%s;%s;%d\n", qso->nBandID, qso->nModeID, qso->szTime,
                                  (unsigned long long)qso->lgmtTime, qso->szLoggedCall, qso->szStationName,
                                  int(qso->dwUniqueID)));
    return 0;
}

void MAKELOG_do(const std::string& basePath, uint32_t flags, const tagADIF_OPTIONS* adif,
                const tagREG1TEST_OPTIONS* reg1test, const std::string* summary, const tagCABRILLO_OPTIONS* cabrillo,
                const tagTEXT_OPTIONS* text, const tagCSV_OPTIONS* csv, tagLOGSEARCH_OPTIONS* logSearch)
{
    // Lives until the function returns, so the passes, the submission and the REG1TEST step all
    // run inside this scope.
    const CStoredQsoScope storedOnly;
    const tagLOG_HEADER* header = LOG_getHeader();
    COutputFile adifFile, cabrilloFile, textFile, csvFile, logSearchFile, dumpFile;
    Outputs o;
    o.adifOptions = adif;
    o.cabrilloOptions = cabrillo;
    o.textOptions = text;
    o.csvOptions = csv;

    // The LogSearch maps live in the caller's record; a caller without them gets ours.
    std::map<std::string, int> operators, stations;
    // The copy keeps the caller's range and zip settings and replaces only the map that is
    // missing. The maps are declared in this function because the header fills them and every QSO
    // line reads them later.
    tagLOGSEARCH_OPTIONS logSearchCopy;
    tagLOGSEARCH_OPTIONS* lgs = logSearch;
    if (lgs == nullptr || lgs->pOperators == nullptr || lgs->pStations == nullptr) {
        if (lgs)
            logSearchCopy = *lgs;
        logSearchCopy.pOperators = lgs && lgs->pOperators ? lgs->pOperators : &operators;
        logSearchCopy.pStations = lgs && lgs->pStations ? lgs->pStations : &stations;
        lgs = &logSearchCopy;
    }
    o.logSearchOptions = lgs;

    // A text or CSV output without any field would hold only empty lines, so its file is not even
    // opened.
    const bool textFields = text && text->pFields && text->pFields->empty() == false;
    const bool csvFields = csv && csv->pFields && csv->pFields->empty() == false;
    o.adif = openOutput(adifFile, basePath + ".adi", flags & MAKELOG_ADIF);
    o.cabrillo = openOutput(cabrilloFile, basePath + ".log", flags & MAKELOG_CABRILLO);
    o.text = openOutput(textFile, basePath + ".txt", (flags & MAKELOG_TEXT) && textFields);
    o.csv = openOutput(csvFile, basePath + ".csv", (flags & MAKELOG_CSV) && csvFields);
    o.logSearch = openOutput(logSearchFile, basePath + ".lgs", flags & MAKELOG_LOGSEARCH);
    o.dump = openOutput(dumpFile, basePath + ".DUMP", flags & MAKELOG_DUMP);

    // The headers must come before the pass, not only for their place in the file: the LogSearch
    // one also fills the maps and the base time that its QSO lines use.
    MAKELOG_writeAdifHeader(o.adif, adif);
    MAKELOG_writeCabrilloHeader(o.cabrillo, cabrillo);
    MAKELOG_writeDumpHeader(o.dump);
    MAKELOG_writeCsvHeader(o.csv, csv);
    MAKELOG_writeLogSearchHeader(o.logSearch, lgs);
    // The header set the base time in the copy, so it is carried back to the caller's record.
    if (logSearch && lgs != logSearch)
        logSearch->tBase = lgs->tBase;

    const bool finished = RULES_usesQtcs() ? mergedPass(o, header) : plainPass(o, header);

    if (finished) {
        // The end of the Cabrillo file must be written while the file is still open.
        MAKELOG_writeCabrilloEnd(o.cabrillo, cabrillo);
        for (COutputFile* file : {o.adif, o.cabrillo, o.dump, o.text, o.csv, o.logSearch})
            closeOutput(file);
    } else {
        // A file that holds only the first part of the log, closed by an end line and the
        // whole log's score, would be taken for the log: it is not put in place at all.
        std::string list;
        for (COutputFile* file : {o.adif, o.cabrillo, o.text, o.csv, o.logSearch, o.dump})
            if (file) {
                list += "    " + file->Path() + "\n";
                file->Discard();
            }
        if (list.empty() == false)
            platform::messageBox("The export stopped before the end of the log, so these files were not written (a "
                                 "file of the same name from an earlier export is left as it was):\n\n" + list,
                                 "Quoxtera", platform::MB_ICONWARNING);
    }
    // The archive step must not pack a LogSearch file left by an earlier export when this one was
    // stopped or could not open its own.
    const bool logSearchWritten = finished && o.logSearch != nullptr;

    // The submission sends the Cabrillo file: not an earlier one in place of the unfinished.
    if ((flags & MAKELOG_SCP_SUBMIT) && finished)
        MAKELOG_scpSubmit(basePath);
    // This step and the summary sheet do not depend on how the pass ended and also run after a
    // stopped one.
    if (flags & MAKELOG_REG1TEST)
        REG1TEST_do(basePath, reg1test);
    if ((flags & MAKELOG_SUMMARY) && summary) {
        COutputFile summaryFile;
        if (COutputFile* file = openOutput(summaryFile, basePath + ".sum", true, true)) {
            file->Write(*summary);
            closeOutput(file);
        }
    }
    // Runs after the closing above, because the archive reads the file by its path. The archive
    // flag is taken from the caller's record, so without one there is no archive.
    if ((flags & MAKELOG_LOGSEARCH) && logSearch && logSearch->bZip && logSearchWritten)
        zipLogSearch(basePath, basePath + ".lgs");
}
