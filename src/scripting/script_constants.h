// The embedded "constants" script: the API's numeric constants (window indexes, contest
// ids, categories, modes, key bits, radio ids, script results...) as Lua globals, each
// taken from the program's own definition so that script and program cannot disagree.
#pragma once
#include <string>

// The script text: a header comment, then one group per kind of id, CR LF line ends.
std::string SCRIPTCONST_buildText();
int SCRIPTCONST_getCount();
