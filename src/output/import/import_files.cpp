/*
 * Holds the steps around writing a converted file: naming the new log, refusing a target that is
 * also the source or the open log, asking before a file is replaced, and working out the record
 * count from a file size. The functions keep no state between calls. The refusals for a bad target
 * or a short file are shown here, so a caller only has to stop.
 */
#include "output/import/import_files.h"

#include "foundation/string_table.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/output_text.h"
#include "platform/message_box.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

std::string IMPORT_logPathOf(const std::string& target)
{
    // Only the copy is lower-cased: "Test.QX4" comes back in its own case, while "test" becomes
    // "test.qx4".
    std::string lower = target;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(".qx4") == std::string::npos ? target + ".qx4" : target;
}

bool IMPORT_isSameFile(const std::string& a, const std::string& b)
{
    // An empty path names no file, so even two empty paths do not match.
    if (a.empty() || b.empty())
        return false;
    std::error_code error;
    // This fails when a file does not exist yet, as a new target may not; the normalised paths are
    // compared then.
    if (std::filesystem::equivalent(a, b, error))
        return true;
    const auto left = std::filesystem::weakly_canonical(a, error);
    if (error)
        return a == b;
    const auto right = std::filesystem::weakly_canonical(b, error);
    return error ? a == b : left == right;
}

bool IMPORT_checkTarget(const std::string& source, const std::string& target)
{
    if (!IMPORT_isSameFile(source, target) && !IMPORT_isSameFile(LOG_getFilePath(), target))
        return true;
    platform::messageBox(OUTPUT_format("The file to write is the file to convert or the log open in Quoxtera:\n%s\n\n"
                                       "Nothing was written.",
                                       target.c_str()),
                         "Quoxtera",
                         platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

bool IMPORT_confirmOverwrite(const std::string& target)
{
    std::error_code error;
    if (!std::filesystem::exists(target, error))
        return true;
    const std::string format = APP_string(57630, "The target file already exists:\n%s\nWould you like to continue "
                                                 "anyway?\nIf you click on YES, the data of the old file will be lost.");
    return platform::messageBox(OUTPUT_format(format.c_str(), target.c_str()), "Quoxtera",
                                platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES;
}

int64_t IMPORT_recordCountOfLog(int64_t fileSize, const std::string& path)
{
    // Whole records only: 1,100 bytes after the header give 1100 / 544 = 2, and the rest is not
    // counted.
    const int64_t body = fileSize - int64_t(LOG_HEADER_SIZE);
    if (fileSize >= 0 && body >= 0)
        return body / int64_t(QSO_RECORD_SIZE);
    platform::messageBox(OUTPUT_format("%s is too short to be a Quoxtera log file.\n\nNothing was written.", path.c_str()), "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
    return -1;
}

int64_t IMPORT_fileSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    // Readers start with the header, so the position must go back to 0.
    std::rewind(file);
    return size;
}
