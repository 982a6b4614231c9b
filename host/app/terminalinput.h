#pragma once
// Input from a terminal with a line editor: history (up and down arrows), editing of the line,
// Escape that cancels at once, F1 that asks for HELP, and Space that ends a word answer as
// Enter does (not inside a LISP expression or a text answer). Without the editor in the build,
// lines are read plainly.
#include <cstdio>
#include "ed/input.h"

class CadhostTerminalSource : public AcEdInputSource {
public:
    // The streams are the terminal's; neither is closed here.
    CadhostTerminalSource(std::FILE* in, std::FILE* out);
    ~CadhostTerminalSource() override;
    CadhostTerminalSource(const CadhostTerminalSource&) = delete;
    CadhostTerminalSource& operator=(const CadhostTerminalSource&) = delete;

    bool readLine(std::string& line) override;
    bool interactive() const override { return true; }
    bool echoes() const override { return false; }
    // Whether lines are edited (the build has the line editor).
    static bool editing();

private:
    AcEdStreamSource m_plain;  // without the editor
    std::FILE* m_out;
};
