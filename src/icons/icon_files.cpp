// Writes the programs' icons into an icon-theme folder at build time:
// icon_files FOLDER  ->  FOLDER/<size>x<size>/apps/{qx,qxRotators}.png
#include "icons/program_icons.h"

#include <QDir>
#include <cstdio>

// Ends with 2 on a wrong argument count, 1 at the first folder or file that cannot be made, 0 when
// every size is written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const int size : qxicons::themeSizes()) {
        // The size fills %2 in both places: 48 gives FOLDER/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(folder))
            return 1;
        // These must be names drawProgramIcon knows; another gives a null image, which cannot be
        // saved.
        for (const char* program : {"qx", "qxRotators"})
            if (!qxicons::drawProgramIcon(program, size).save(folder + '/' + QString::fromLatin1(program) + ".png")) {
                std::fprintf(stderr, "cannot write %s in %s\n", program, qPrintable(folder));
                return 1;
            }
    }
    return 0;
}
