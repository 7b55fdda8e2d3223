// Where the program keeps its data: the base folder that stands for the common
// application-data folder ($XDG_DATA_HOME, else ~/.local/share), the user's documents
// folder, the files that ship with the program, and folder creation.
#pragma once
#include <string>

namespace platform {

// The application-data base with a trailing '/'; the data root is this + "Quoxtera/".
std::string applicationDataBase();

// The user's documents folder with a trailing '/': XDG_DOCUMENTS_DIR of the user-dirs.dirs
// file in $XDG_CONFIG_HOME (default ~/.config), else of the environment, else ~/Documents
// when it exists. Empty when there is none, or when it names the home folder itself (the
// user-dirs way of saying "no documents folder").
std::string documentsFolder();

// True when the path, or the nearest folder above it that exists, lies in a git work tree
// (a folder on the way up to / holds a ".git").
bool insideGitWorkTree(const std::string& path);

// The folder new logs are proposed in, without a trailing '/': "quoxtera" in the documents
// folder, else "logs" in the data root. A folder inside a git work tree is passed over (a
// checkout's "git clean" would take the logs with it) unless no other is left.
std::string defaultLogFolder(const std::string& documents, const std::string& dataRoot);

// The running program's file path (from /proc/self/exe).
std::string programFile();

// The folder of the files that ship with the program (the manual in en/, the Lua API
// reference), with a trailing '/', from the program's own folder: docs/ beside the program
// where it was built, else the share folder of the prefix it was installed into, wherever
// that prefix now lies.
std::string shippedFilesFolder(const std::string& programFolder);

// Creates a folder and all its parents. True when the folder exists afterwards.
bool createFolderPath(const std::string& path);

} // namespace platform
