// Where the program keeps its data: the base folder that stands for the common
// application-data folder ($XDG_DATA_HOME, else ~/.local/share), the user's documents
// folder, the files that ship with the program, and folder creation.
#pragma once
#include <string>

namespace platform {

// The application-data base with a trailing '/'; the data root is this + "Quoxtera/".
std::string applicationDataBase();

// The user's documents folder with a trailing '/' ($XDG_DOCUMENTS_DIR, else ~/Documents
// when it exists, else the home folder).
std::string documentsFolder();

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
