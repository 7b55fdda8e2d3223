// Where the program keeps its data: the base folder that stands for the common
// application-data folder ($XDG_DATA_HOME, else ~/.local/share), the user's documents
// folder, and folder creation.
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

// Creates a folder and all its parents. True when the folder exists afterwards.
bool createFolderPath(const std::string& path);

} // namespace platform
