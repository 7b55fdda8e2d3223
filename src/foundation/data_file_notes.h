// What each reference file a contest reads is for: a missing file is reported with its
// name, its use and the folder it goes in, so that the user knows what to fetch and where
// to put it, not only that a file could not be opened.
#pragma once
#include <string>

// The message's first line, then a blank line, what the file is for (when known) and
// where it goes ("Put it in <folder> (any letter case).").
std::string DATAFILE_missingText(const std::string& firstLine, const std::string& fileName, const std::string& folder);

// The message of a list file that a contest reads at the log's opening and that is missing
// (or, with `problem`, unreadable for that reason): every such file is reported alike, the
// file and what it is for, where it goes, and that the log opens without it.
std::string DATAFILE_missingListText(const std::string& fileName, const std::string& folder,
                                     const std::string& problem = std::string());
