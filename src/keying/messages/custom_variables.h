// Custom variables: up to ten named texts of the station ([CustomVariables] of the
// settings, not the log) that CW and RTTY messages use as "$NAME" macros. The module keeps
// them in memory while a log is open and answers the expanders' lookups; the dialog that
// defines, renames and deletes them edits the module's arrays in place and is run by the
// main window through the runner it installs.
#pragma once
#include <array>
#include <functional>
#include <string>

constexpr int CUSTOMVARS_COUNT = 10;
using CustomVarArray = std::array<std::string, CUSTOMVARS_COUNT>;

// Log open: the arrays are made when missing and loaded; log close frees them.
void CUSTOMVARS_init();
void CUSTOMVARS_free();
// Reads Name%d / Value%d for 0..9 (a value only for a named entry).
void CUSTOMVARS_load();
// Writes the defined entries and deletes both keys of the undefined ones.
void CUSTOMVARS_save();
// 1 and the value when a defined name equals the token exactly, highest entry first.
int CUSTOMVARS_lookup(const std::string& name, std::string& value);
// Runs the dialog on that entry (-1: the first defined one); OK saves, Cancel reloads.
void CUSTOMVARS_editDialog(int index);
// 1 when "$" + text names a defined entry; the dialog then opens on it.
int CUSTOMVARS_editByName(const char* text);
// Whether the text names a custom variable (without its "$").
bool CUSTOMVARS_isName(const char* text);

// The arrays the dialog edits (made when missing).
CustomVarArray& CUSTOMVARS_names();
CustomVarArray& CUSTOMVARS_values();
// A name as the dialog keeps it: "$" in front, upper case, no blank; "" for an empty entry.
std::string CUSTOMVARS_normaliseName(const std::string& typed);

// The dialog: edits the arrays in place with the entry focused; true on OK. By default (no
// window) it answers as cancelled, so the arrays are read back as saved.
using CustomVarsDialogRunner = std::function<bool(CustomVarArray& names, CustomVarArray& values, int focus)>;
void CUSTOMVARS_setDialogRunner(CustomVarsDialogRunner runner);
