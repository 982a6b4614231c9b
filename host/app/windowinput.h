#pragma once
// The program's input shared by the command line and the windows: while a modal dialog waits,
// the next lines are window events (win/windowscript.h). A line that is no event ends the
// window input: the waiting dialogs are cancelled as by Escape and the line goes back to the
// command line. The end of input cancels them too. Wrong events are reported and skipped.
// At the Command prompt, a line that starts with an event word (but move, which stays the MOVE
// command) is a window event too: it drives the windows that are open (docked bars, floating
// windows) and the Command prompt waits for the next line.
#include <string>
#include "ed/input.h"
#include "win/windef.h"

// True for a line that is a window event at the Command prompt (see above), when no command
// or LISP evaluation runs.
bool cadhostIsPromptWindowEventLine(const std::string& line);

// With a live window (a display), the wait for a line keeps the windows alive: the display's
// input, timers and paints are taken while the source's descriptor has nothing to read, and the
// lines that windows type (ed/commandline.h) come first. A person answers, so a wrong answer is
// asked again. When the source ends, the window goes on if keepAfterEnd says so (standard
// input), else the input ends (a script); closing the main window ends it too.
struct CadhostLiveInput {
    int fd = -1;               // the source's descriptor
    bool keepAfterEnd = true;
};

class CadhostSharedInput : public AcEdInputSource {
public:
    // The source is not owned; the windows take their input from this object until it goes.
    // live: null without a display.
    explicit CadhostSharedInput(AcEdInputSource* source, const CadhostLiveInput* live = nullptr);
    ~CadhostSharedInput() override;
    CadhostSharedInput(const CadhostSharedInput&) = delete;
    CadhostSharedInput& operator=(const CadhostSharedInput&) = delete;

    // The command line's read: a line given back first. Window input starts afresh with it,
    // so what a closed dialog left unread does not reach the next one.
    bool readLine(std::string& line) override;
    bool interactive() const override { return m_live || m_source->interactive(); }
    bool echoes() const override { return m_fromWindow || m_source->echoes(); }

private:
    // The next line of the windows or of the source.
    bool nextLine(std::string& line);
    // The source's next line; false at its end.
    bool sourceLine(std::string& line);
    bool readWindowLine(std::string& line);
    void runPromptWindowEvents(const std::string& line);
    void startWindowInput();
    void tellHowToAnswer();

    AcEdInputSource* m_source;
    std::string m_back;
    bool m_hasBack = false;
    HWND m_told = nullptr;  // the last dialog the person was told about
    bool m_live = false;
    CadhostLiveInput m_liveInput;
    bool m_fromWindow = false;  // the last line was typed by a window
    bool m_sourceEnded = false;
    bool m_lost = false;  // the display went away
};
