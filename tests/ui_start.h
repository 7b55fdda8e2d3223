// The UI tests' main window: the program's own start-up (qxui::startProgram), with the
// test's temporary data root given by -a as a user would, so a test runs on exactly what
// the program sets up. Message boxes a test records before start-up stay recorded.
#pragma once
#include "app/ui/main_frame.h"
#include "app/ui/program_start.h"

#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

namespace qxtest {

// The data root a test passes with -a, and its folders the test fills before start-up
// (the program makes the rest).
inline std::string dataFolder(const std::string& root, const char* folder = "")
{
    const std::string path = root + folder;
    std::filesystem::create_directories(path);
    return path;
}

// Starts the program as main() does, with "-a ROOT" and the further options (by default
// -n: no log opened on its own).
inline std::unique_ptr<qxui::CQxFrame> startQx(const std::string& root, const QStringList& options = {QStringLiteral("-n")})
{
    QStringList arguments{QStringLiteral("qx"), QStringLiteral("-a"), QString::fromStdString(root)};
    arguments += options;
    return qxui::startProgram(arguments);
}

} // namespace qxtest
