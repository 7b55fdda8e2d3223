/*
 * Builds the messages shown when a data file is missing, using a table that says what each known
 * file is for. DATAFILE_missingText joins the caller's first line, the file's use and the folder
 * to put it in. DATAFILE_missingListText wraps that text, or a problem the caller already
 * describes, and adds what the log does without the file. Both cut the name down to what follows
 * the last slash, so a path may be passed.
 */
#include "foundation/data_file_notes.h"

#include <strings.h>

namespace {

// The use is set between "name: " and ".", so it must read as a phrase and carry no full stop of
// its own.
struct Note {
    const char* file;
    const char* use;
};

constexpr Note kNotes[] = {
    {"CTY.DAT", "the country file every log resolves callsigns with (country-file format, as cty.dat of "
                "country-files.com or of Debian's hamradio-files)"},
    {"CTY_QX.DAT", "the country file every log resolves callsigns with (country-file format)"},
    {"CTY_QX_MOD.DAT", "the country file every log resolves callsigns with (country-file format)"},
    {"CTY_CQM.DAT", "CQ-M, Yuri Gagarin DX: the country file these contests resolve calls with (country-file format)"},
    {"CTY_CMW.DAT", "RSGB Commonwealth: the Commonwealth call areas as entities (country-file format)"},
    {"CTY_CIS.DAT", "CIS DX: the CIS areas (country-file format, each area under the prefix the stations send as their "
                    "exchange)"},
    {"CTY_EEC.DAT", "UBA DX: the countries of the European Union (country-file format)"},
    {"CTY_LUPROV.DAT", "SCC RTTY: the Argentine provinces (country-file format)"},
    {"CTY_OBL.DAT", "IOTA, Asia Pacific Sprint, Russian 160, RDXC, RDA contest, Ukrainian DX, SCC RTTY: the oblasts of "
                    "Russia (country-file format)"},
    {"CTY_IOTA.DAT", "IOTA: the references proposed from the callsign's prefix"},
    {"IOTA.DAT", "IOTA: the island references"},
    {"EU.DAT", "EU DX: the EU countries and the regions proposed from a call"},
    {"TX_CNTY.DAT", "Texas QSO party: the Texas counties (key-to-text list, one KEY text a line)"},
    {"UFT.DAT", "UFT HF: the members' numbers (key-to-text list)"},
    {"RDA.DAT", "RDA contest: the RDA districts (key-to-text list)"},
    {"ARISEC.DAT", "ARI Sezioni: the society's sections (key-to-text list)"},
    {"DOK.DAT", "WAG, DARC 10 m, DARC HSW: the DOKs and their names (key-to-text list)"},
    {"DOK_XMAS.DAT", "DARC Xmas, Easter and RTTY short: the DOKs and their names (key-to-text list)"},
    {"AGCW.DAT", "AGCW Happy New Year: the members' numbers (key-to-text list)"},
};

} // namespace

std::string DATAFILE_missingText(const std::string& firstLine, const std::string& fileName, const std::string& folder)
{
    std::string text = firstLine + "\n\n";
    const size_t slash = fileName.rfind('/');
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // The comparison ignores case, so "cty.dat" finds CTY.DAT, and the message keeps the caller's
    // spelling. A file that is not in the table just gets no line about its use.
    for (const Note& n : kNotes)
        if (::strcasecmp(n.file, name.c_str()) == 0) {
            text += name + ": " + n.use + ".\n";
            break;
        }
    return text + "Put it in " + folder + " (any letter case).";
}

std::string DATAFILE_missingListText(const std::string& fileName, const std::string& folder, const std::string& problem)
{
    const size_t slash = fileName.rfind('/');
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // A given problem replaces the whole standard text, including the folder hint, so it has to
    // say by itself where the file belongs. The closing paragraph is added in both cases.
    const std::string text =
        problem.empty() ? DATAFILE_missingText("Unable to open the file " + name + ".", name, folder) : problem;
    // Not fatal: the log opens, and what stays unknown is said.
    return text + "\n\nThe log opens and QSOs are logged without " + name +
           ": what it lists is not recognised, and counts nothing, until the file is in place and the log is opened "
           "again.";
}
