// The bindings of user scripts to keys and text commands, kept in [ScriptKeys] of the
// settings: load, save, the operations of the script manager and qxScript, and the runs
// a key or a typed text command starts. Loaded when the main window is made, before any
// log; without an open log a bound key counts as unbound.
#pragma once
#include <string>

// Key codes and modifier bits as the main window routes them (foundation/key_codes.h).
void SCRIPTS_load();
void SCRIPTS_save();
// The bound script's result (QX_LUA_*); 0 when the key has no binding or no log is open.
int SCRIPTS_runForKey(int key, int modifiers);
// "CMD" or "CMD/argument": true when a bound script ran. from: the station that sent a
// remote command, else null.
bool SCRIPTS_runForTextCommand(const char* text, const char* from);

int SCRIPTS_getCount();
int SCRIPTS_findByName(const std::string& name);
// The binding at a valid index.
void SCRIPTS_getBinding(int index, std::string& argument, int& key, int& modifiers, std::string& textCommand);
std::string SCRIPTS_getName(int index);
bool SCRIPTS_addBinding(const std::string& name, int key, int modifiers, const std::string& argument,
                        const std::string& textCommand);
// keepMask: 1 keeps key and modifiers, 2 the argument, 4 the text command.
bool SCRIPTS_updateBinding(int index, int key, int modifiers, const std::string& argument,
                           const std::string& textCommand, int keepMask);
int SCRIPTS_renameBinding(int index, const std::string& name);
int SCRIPTS_deleteBinding(int index);
bool SCRIPTS_compact();

// A script step inside a keyer message: "name(argument)", "@name" keeps the keyer waiting.
// True when the keyer may go on.
bool SCRIPTS_runKeyerCall(const std::string& call);

