#include "app/windowinput.h"
#include <cctype>
#include "ed/commandline.h"
#include "ed/drawingview.h"
#include "rx/print.h"
#include "win/display.h"
#include "win/windowscript.h"
#include "win/winstyles.h"
#include "win/winuser.h"

CadhostSharedInput::CadhostSharedInput(AcEdInputSource* source, const CadhostLiveInput* live)
    : m_source(source), m_live(live != nullptr) {
    if (live) m_liveInput = *live;
    cadhostSetInputDescriptor(m_live ? m_liveInput.fd : -1);
    startWindowInput();
}

CadhostSharedInput::~CadhostSharedInput() {
    cadhostResetInput();
    cadhostSetInputDescriptor(-1);
}

bool CadhostSharedInput::sourceLine(std::string& line) {
    if (!m_live) return m_source->readLine(line);
    if (m_sourceEnded) return false;
    if (m_source->readLine(line)) return true;
    m_sourceEnded = true;
    // Message loops stop waiting for the descriptor of a source that ended and goes on.
    if (m_live && m_liveInput.keepAfterEnd) cadhostSetInputDescriptor(-1);
    return false;
}

bool CadhostSharedInput::nextLine(std::string& line) {
    m_fromWindow = false;
    AcEdCommandLine& commandLine = AcEdCommandLine::instance();
    if (!m_live) {
        // Lines typed into the main window by window events come first.
        if (commandLine.takeTypedLine(line)) {
            m_fromWindow = true;
            return true;
        }
        return sourceLine(line);
    }
    for (;;) {
        cadhostPumpMessages(false);
        // What the last line changed in the drawing shows before the next is awaited.
        if (AcEdDrawingView* view = AcEdDrawingView::current()) view->refresh();
        if (commandLine.takeTypedLine(line)) {
            m_fromWindow = true;
            return true;
        }
        if (m_lost || commandLine.quitRequested()) return false;
        // Text a window event queued (a module's LISP) is read before any further line; the
        // command line takes it when the source answers none.
        if (commandLine.queuedTextWaiting()) return false;
        if (m_sourceEnded && !m_liveInput.keepAfterEnd) return false;
        // A source without a descriptor (lines given in advance) is read as it is.
        if (m_liveInput.fd < 0 && sourceLine(line)) return true;
        switch (cadhostWaitForDisplay(m_sourceEnded ? -1 : m_liveInput.fd)) {
        case CadhostDisplay::Wake::Lost: m_lost = true; break;
        case CadhostDisplay::Wake::Input: cadhostPumpQueuedInput(); break;
        case CadhostDisplay::Wake::Fd:
            if (sourceLine(line)) return true;
            break;
        case CadhostDisplay::Wake::Time: break;
        }
    }
}

void CadhostSharedInput::startWindowInput() {
    cadhostResetInput();
    cadhostRunWindowScript([this](std::string& line) { return readWindowLine(line); },
                           [](const std::string& error) { acutPrintf("\nWindow event skipped: %s", error.c_str()); });
}

bool CadhostSharedInput::readLine(std::string& line) {
    for (;;) {
        // A window event may have closed the main window: the input ends with the session.
        if (AcEdCommandLine::instance().quitRequested()) return false;
        startWindowInput();
        if (m_hasBack) {
            m_hasBack = false;
            line = std::move(m_back);
        } else if (!nextLine(line)) {
            return false;
        }
        if (!cadhostIsPromptWindowEventLine(line)) return true;
        runPromptWindowEvents(line);
    }
}

bool cadhostIsPromptWindowEventLine(const std::string& line) {
    const AcEdCommandLine& commandLine = AcEdCommandLine::instance();
    if (commandLine.commandDepth() > 0 || commandLine.activityDepth() > 0) return false;
    const size_t start = line.find_first_not_of(" \t\r\n\v\f");
    if (start == std::string::npos || line[start] == ';') return false;
    const size_t end = line.find_first_of(" \t\r\n\v\f\"", start);
    std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // MOVE is a command; a mouse move is no event at the Command prompt.
    return word != "move" && cadhostIsWindowEventLine(line);
}

void CadhostSharedInput::runPromptWindowEvents(const std::string& line) {
    if (m_source->echoes()) acutPrintf("%s", line.c_str());
    std::string error;
    if (!cadhostQueueWindowEventLine(line, error)) acutPrintf("\nWindow event skipped: %s", error.c_str());
    cadhostPumpQueuedInput();
    acutPrintf("\nCommand: ");
}

bool CadhostSharedInput::readWindowLine(std::string& line) {
    if (m_hasBack) return false;  // window input has ended until the command line reads
    if (m_source->interactive()) {
        tellHowToAnswer();
        acutPrintf("\nWindow event: ");
    }
    m_fromWindow = false;
    if (!sourceLine(line)) return false;
    if (!cadhostIsWindowEventLine(line)) {
        acutPrintf("\nNot a window event, the dialog is cancelled: %s", line.c_str());
        m_back = line;
        m_hasBack = true;
        return false;
    }
    if (m_source->echoes()) acutPrintf("\n%s", line.c_str());
    return true;
}

// A person sees no window: once for each dialog that waits, the command line says what it is
// and how to answer it.
void CadhostSharedInput::tellHowToAnswer() {
    HWND active = GetActiveWindow();
    if (!active || active == m_told) return;
    m_told = active;
    char title[256] = {0};
    GetWindowText(active, title, sizeof title);
    std::string buttons;
    if (GetDlgItem(active, IDOK)) buttons += "\"click #1\" presses OK, ";
    acutPrintf("\nThe dialog \"%s\" is open and waits for window events, one a line: %s"
               "\"key escape\" cancels it, \"click #<id>\" clicks a control, \"type \\\"text\\\"\" types. "
               "Any other line cancels the dialog and goes to the command line.",
               title, buttons.c_str());
}
