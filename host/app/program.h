#pragma once
// The cadhost program: cadhost [drawing] [--script FILE] [--load MODULE]... [--window]
#include <string>
#include <vector>
#include "ed/input.h"

struct CadhostOptions {
    std::string drawing;
    std::string script;
    std::vector<std::string> modules;
    bool help = false;
    bool window = false;  // the main window on the X display (DISPLAY)
};

// False with a message for arguments the program does not take.
bool cadhostParseArguments(int argc, const char* const* argv, CadhostOptions& options, std::string& error);
std::string cadhostUsage();

// Command aliases: the file beside the program, then the user's (the profile's entry "Aliases"
// of section "Command Line"), which wins.
std::string cadhostShippedAliasFile();
std::string cadhostUserAliasFile();

// One session: loads the modules, opens the drawing (else a new one), then runs commands from
// input (when null: the script, else standard input) until it ends or QUIT. Non-interactive
// input stops at the first failed command. Closes every document and unloads the modules at
// the end. With window, the main window and the dialogs show on the X display and a person
// works in them while standard input (or the script) goes on as well; the session ends with
// QUIT, the end of the script, or when the main window is closed. Answers the exit status: 0,
// or 1 when the drawing, the script, a module or the display cannot be opened or a command of
// non-interactive input failed; 1 at once for a name holding a NUL.
int cadhostRun(const CadhostOptions& options, AcEdInputSource* input = nullptr);
