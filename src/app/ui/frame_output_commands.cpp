/*
 * Turns the operator's choices in the output dialog into one MAKELOG_do call, and makes the backup
 * copies of a log. FRAME_createLogFiles goes from the dialog to the saved header and then to the
 * writers, and compares the folder before and after to tell which files were written.
 * FRAME_backupContest starts the copy through BACKUP_start and, when a setting wants it, writes a
 * LogSearch file to the same folder. Both do nothing without an open log.
 */
#include "app/ui/frame_output_commands.h"

#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "foundation/band_utils.h"
#include "foundation/file_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/string_table.h"
#include "log/housekeeping/backup.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "output/makelog.h"
#include "output/output_text.h"
#include "output/ui/log_output_configuration_dlg.h"
#include "platform/message_box.h"
#include "rules/output_facts.h"
#include "windows/summary/summary_text.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <strings.h>

namespace qxui {

namespace {

// Qt stacks override cursors, so each set needs its own restore; the destructor gives it on
// whatever way the scope is left.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// "/logs/cq.qx4" gives "/logs", without the slash; a path with no slash has no folder and gives an
// empty string.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// 0 stands for no submission. Another value is taken as time_t seconds and shown in local time,
// which is why the UTC offset is added to the text.
std::string submissionStatus(int64_t submitted)
{
    if (submitted == 0)
        return "(" + APP_string(59052, "not yet submitted") + ")";
    const time_t t = time_t(submitted);
    std::tm local {};
    localtime_r(&t, &local);
    char offset[8];
    TOOLS_formatUtcOffset(offset);
    return OUTPUT_format("(%s %04d-%02d-%02d %02d:%02d:%02d %s)", APP_string(59053, "already submitted on:").c_str(),
                         local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec, offset);
}

using FileTimes = std::map<std::string, std::filesystem::file_time_type>;

// The files of the folder whose names begin with the base name (the writers add their
// extensions, per band files and archives to it), with their modification times.
FileTimes filesOf(const std::string& folder, const std::string& baseName)
{
    // With the error code given, a folder that cannot be opened yields an empty map and no
    // exception.
    FileTimes files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, baseName.size(), baseName) == 0 && entry.is_regular_file(error))
            files[name] = entry.last_write_time(error);
    }
    return files;
}

// Says which files the command wrote and where, so that nobody has to look for them.
void reportWrittenFiles(const std::string& folder, const std::string& baseName, const FileTimes& before,
                        const std::string& logPath)
{
    // A file counts as written when it was not in the earlier list or its modification time
    // differs. The log itself is left out, since "cq.qx4" also begins with the base name "cq." and
    // may change in the meantime.
    std::string list;
    for (const auto& [name, time] : filesOf(folder, baseName)) {
        const auto it = before.find(name);
        if ((it == before.end() || it->second != time) && folder + "/" + name != logPath)
            list += "    " + name + "\n";
    }
    if (list.empty()) {
        platform::messageBox("No log file was written in " + folder + ".", "Quoxtera", platform::MB_ICONWARNING);
        return;
    }
    platform::messageBox("Log files written in " + folder + ":\n\n" + list, "Quoxtera", platform::MB_ICONINFORMATION);
}

} // namespace

std::string FRAME_logFilesBaseName(const std::string& logFileName)
{
    // The length test keeps the pointer n - 4 inside the string. "CQ.QX4" gives "CQ", while
    // "cq.txt" comes back whole.
    const size_t n = logFileName.size();
    if (n >= 4 && strcasecmp(logFileName.c_str() + n - 4, ".qx4") == 0)
        return logFileName.substr(0, n - 4);
    return logFileName;
}

void FRAME_createLogFiles(CQxFrame& frame)
{
    // Points at the open log's own header: the comments are written into it below, and
    // LOG_saveHeader then stores them.
    tagLOG_HEADER* header = LOG_getHeader();
    if (!frame.IsLogOpen() || header == nullptr)
        return;
    if (CChildWnd* summary = frame.GetChildWindow(QX_WND_SUMMARY))
        summary->update();
    const std::string logPath = LOG_getFilePath();
    // The dialog gets pointers to these lists, and the option structs below point at them again,
    // so they have to live until MAKELOG_do returns.
    std::vector<int> excludedBands, excludedModes, textFields, csvFields;
    std::map<std::string, int> operators, stations;
    CLogOutputConfigurationDlg dialog(&excludedBands, &excludedModes, &textFields, &csvFields, &frame);
    // strnlen stops at the end of the array, so a text that fills the field without a terminator
    // is still read within bounds.
    dialog.strComments = std::string(header->szSoapbox, strnlen(header->szSoapbox, sizeof header->szSoapbox));
    dialog.strLocation = folderOf(logPath);
    dialog.strFileName = FRAME_logFilesBaseName(nameOf(logPath));
    dialog.nQsoCount = LOG_getQsoCount();
    dialog.strSubmissionStatus = submissionStatus(header->lgmtLastSubmission);
    if (dialog.DoModal() != 1)
        return;

    // Held by pointer so that the cursor can be given back before the closing message box and not
    // only at the end of the function.
    auto wait = std::make_unique<WaitCursor>();
    // The header field keeps the comments on one line: carriage returns are dropped and line feeds
    // become spaces, so "Good\r\nfun" is stored as "Good fun".
    std::string soapbox;
    for (char c : dialog.strComments)
        if (c != '\r')
            soapbox += c == '\n' ? ' ' : c;
    // Cuts a longer text to the field's size less one and terminates it. Saved before any file is
    // written, so the comments are kept whatever the writers do.
    std::snprintf(header->szSoapbox, sizeof header->szSoapbox, "%s", soapbox.c_str());
    LOG_saveHeader();

    uint32_t flags = 0;
    const std::pair<int, uint32_t> chosen[] = {
        {dialog.bCabrillo, MAKELOG_CABRILLO}, {dialog.bAdif, MAKELOG_ADIF}, {dialog.bReg1Test, MAKELOG_REG1TEST},
        {dialog.bText, MAKELOG_TEXT},         {dialog.bCsv, MAKELOG_CSV},   {dialog.bLogSearch, MAKELOG_LOGSEARCH},
        {dialog.bScpSubmit, MAKELOG_SCP_SUBMIT}};
    for (const auto& [on, flag] : chosen)
        if (on)
            flags |= flag;
    // The summary is flagged only when its text could be built; a failure leaves out this one
    // output and the others go on.
    std::string summaryText;
    if (dialog.bSummary && SUMMARY_buildText(summaryText))
        flags |= MAKELOG_SUMMARY;

    // The writers get a path without extension: "/logs" and "cq" give "/logs/cq", and a slash
    // already at the end is not doubled.
    std::string base = dialog.strLocation;
    if (base.empty() || base.back() != '/')
        base += '/';
    base += dialog.strFileName;

    tagCABRILLO_OPTIONS cabrillo = dialog.cabrillo;
    // An empty list is passed as a null pointer, here and for the text and CSV fields below.
    cabrillo.pExcludedBands = excludedBands.empty() ? nullptr : &excludedBands;
    cabrillo.pExcludedModes = excludedModes.empty() ? nullptr : &excludedModes;
    tagTEXT_OPTIONS text = dialog.text;
    text.pFields = textFields.empty() ? nullptr : &textFields;
    tagCSV_OPTIONS csv = dialog.csv;
    csv.pFields = csvFields.empty() ? nullptr : &csvFields;
    tagLOGSEARCH_OPTIONS logSearch = dialog.logSearch;
    logSearch.pOperators = &operators;
    logSearch.pStations = &stations;
    logSearch.tBase = 0;
    // filesOf and the report add their own slash, so "/logs//" becomes "/logs"; a lone "/" is
    // kept.
    std::string folder = dialog.strLocation;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Must be taken before MAKELOG_do, or nothing would look new. The dot keeps a base name "cq"
    // from also matching "cq2.adi".
    const FileTimes before = filesOf(folder, dialog.strFileName + ".");
    MAKELOG_do(base, flags, &dialog.adif, &dialog.reg1test, &summaryText, &cabrillo, &text, &csv, &logSearch);
    wait.reset();
    reportWrittenFiles(folder, dialog.strFileName + ".", before, logPath);
}

void FRAME_backupContest(CQxFrame& frame, bool asked)
{
    if (!frame.IsLogOpen())
        return;
    // The file names are appended directly, so the folder has to come with its trailing slash.
    const std::string folder = BACKUP_getFolder();
    std::string stamp;
    // With the option on, each backup gets a UTC stamp of year to second and so a name of its own;
    // with it off the stamp is empty and "cq.qx4" is always copied to "cq.qx4.bak".
    if (APP_readSettingInt("Options", "OneFilePerBackup", 0)) {
        const time_t now = time(nullptr);
        std::tm utc {};
        gmtime_r(&now, &utc);
        stamp = OUTPUT_format("_%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                              utc.tm_hour, utc.tm_min, utc.tm_sec);
    }
    const std::string logName = nameOf(LOG_getFilePath());
    const std::string backup = folder + logName + stamp + ".bak";
    const std::string qtcBackup = folder + logName + ".qtc" + stamp + ".bak";
    // The QTC copy is requested only in contests that use QTCs. A refused start is reported only
    // when the operator asked; the automatic backup passes over it in silence.
    if (!BACKUP_start(backup.c_str(), RULES_usesQtcs() ? qtcBackup.c_str() : nullptr, asked) &&
        asked) {
        frame.SetStatusText(4,
                            BACKUP_isRunning() ? "No backup: the last one is still being written"
                                               : "No backup: not enough memory for the copy",
                            1);
        if (frame.EntryWindow())
            frame.EntryWindow()->update();
    }

    // The export depends on its own setting alone and is reached whether or not the copy above
    // could start.
    if (APP_readSettingInt("Options", "BackupLogSearchExport", 0) == 0)
        return;
    WaitCursor wait;
    // The LOCK file stands in the folder while the export is being written: it is created before
    // MAKELOG_do and removed after it.
    const std::string lock = folder + "LOCK";
    TOOLS_createFileIfMissing(lock);
    std::map<std::string, int> operators, stations;
    tagLOGSEARCH_OPTIONS logSearch;
    logSearch.bZip = APP_readSettingInt("Files", "LogLogSearchZip", 0) ? 1 : 0;
    logSearch.pOperators = &operators;
    logSearch.pStations = &stations;
    // Cuts the four characters of the extension, so "cq.qx4" gives "cq" plus the stamp; the length
    // test keeps the subtraction from wrapping on a shorter name.
    const std::string base = folder + logName.substr(0, logName.size() >= 4 ? logName.size() - 4 : 0) + stamp;
    MAKELOG_do(base, MAKELOG_LOGSEARCH, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &logSearch);
    std::remove(lock.c_str());
}

} // namespace qxui
