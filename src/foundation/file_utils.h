// Stateless helpers on files and paths: splitting paths, checking file names and log
// extensions, creating folders, copying and backing up files, the release line of data
// files, dated lines appended to text logs, and finding a data file whatever the case of
// its name (data files are named in capitals by the program, in lower case by Debian).
#pragma once
#include <cstdint>
#include <string>

void TOOLS_getFileName(const std::string& path, std::string& out);
void TOOLS_getFolder(const std::string& path, std::string& out);
void TOOLS_splitPath(const std::string& path, std::string& folder, std::string& fileName);
// Cuts after the last '.' (the dot stays) unless that dot is the first character.
void TOOLS_truncateExtension(std::string& text);
int TOOLS_hasLogExtension(const std::string& path);
// 1 when a file or folder matches the path (wildcards allowed).
int TOOLS_fileExists(const std::string& path);
// 1 when the path (with takeFolder, its folder part) is an existing folder; a path that
// ends in '/' does not match.
int TOOLS_isDirectory(const std::string& path, int takeFolder);
// Size in bytes, -1 when the file cannot be opened for reading.
int32_t TOOLS_getFileSize(const std::string& path);
void TOOLS_createFileIfMissing(const std::string& path);
// Creates each missing folder of a path that ends in '/' (text after the last '/' is a
// file name and is not created).
void TOOLS_createDirectoryPath(const std::string& path);
// Creates every folder of the path; true when the folder (with lastIsFile, the folder
// before the last separator) exists afterwards.
bool TOOLS_makePath(const std::string& path, bool lastIsFile);
// Copies count bytes from offset of the source into a new destination file.
void TOOLS_copyFileRange(const std::string& source, const std::string& destination, long offset, long count);
// The file's ".BAK" copy: its name's extension replaced by ".BAK" (appended to a name
// without one; a dot in a folder name is not an extension).
std::string TOOLS_getBackupPath(const std::string& file);
// Copies the file onto the backup path, or onto its ".BAK" path (".BAK" appended to the
// whole name with keepExtension); tells the user and returns false on failure.
bool TOOLS_copyFileToBackup(const std::string& file, const char* backup, bool keepExtension);
// 0 when the name may be used as a file name; -1 for an empty or too long name, the
// offending character's code, or -2 to -6 and 42 - c / 33 - c for device names.
int TOOLS_checkFileName(const char* name);
// 1 for a ".qx4" log (or a ".qxb" one unless refused); 0 otherwise, with an error box when
// asked.
int TOOLS_checkLogFileExtension(const std::string& path, bool showMessage, bool refuseBackup);

struct tagDATA_FILE_RELEASE {
    int32_t dated;   // the release was made from the file's modification date
    int32_t custom;  // the file says "# CUSTOM"
    char release[16];
};
// The release of a data file: its "# RELEASE yyyy.mm.dd.nn" line (the tag in any case when
// asked), else its date; a "# CUSTOM" line before any release line marks the file custom
// and leaves the date as its release.
bool TOOLS_readDataFileRelease(const std::string& path, tagDATA_FILE_RELEASE& out, bool tagInAnyCase = false);
// Appends "yyyy/mm/dd-hh:mm:ss: message\n" (UTC) to a text file.
void TOOLS_appendToLogFile(const std::string& path, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Letters and digits of the text, '/' as '_', at most size - 1 characters.
char* TOOLS_makeFileNameFromCall(const char* text, char* buffer, int size);
// The path of the file in the folder whose name equals name ignoring case (an exact match
// wins); false when there is none.
bool TOOLS_findFileNoCase(const std::string& folder, const std::string& name, std::string& path);
