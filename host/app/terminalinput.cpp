#include "app/terminalinput.h"
#include <cstdlib>
#include <cstring>
#include "app/windowinput.h"
#include "ed/commandline.h"
#ifdef CADHOST_HAVE_READLINE
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace {
constexpr int kHistoryLength = 500;

#ifdef CADHOST_HAVE_READLINE
// What a key asked for instead of the line typed.
enum class KeyAnswer { kNone, kCancel, kHelp };
KeyAnswer g_keyAnswer = KeyAnswer::kNone;

int finishWith(KeyAnswer answer) {
    g_keyAnswer = answer;
    rl_done = 1;
    return 0;
}

int escapeKey(int, int) { return finishWith(KeyAnswer::kCancel); }
int helpKey(int, int) { return finishWith(KeyAnswer::kHelp); }

// Space ends a word answer, as Enter does; inside LISP, text answers and window events it is a
// space.
int spaceKey(int count, int key) {
    const AcEdCommandLine& line = AcEdCommandLine::instance();
    const std::string typed = rl_line_buffer ? std::string(rl_line_buffer, static_cast<size_t>(rl_end)) : std::string();
    const bool lisp = typed.find('(') != std::string::npos;
    if (!line.readingInput() || !line.spaceEndsAnswer() || lisp || cadhostIsPromptWindowEventLine(typed))
        return rl_insert(count, key);
    rl_done = 1;
    return 0;
}

void setUpEditor(std::FILE* in, std::FILE* out) {
    rl_instream = in;
    rl_outstream = out;
    rl_readline_name = "cadhost";
    rl_variable_bind("enable-bracketed-paste", "off");
    // Escape alone cancels; the arrows and function keys that start with it still arrive whole.
    rl_variable_bind("keyseq-timeout", "80");
    rl_bind_keyseq("\\e", escapeKey);
    for (const char* f1 : {"\\eOP", "\\e[11~", "\\e[[A", "\\e[1P"}) rl_bind_keyseq(f1, helpKey);
    rl_bind_key(' ', spaceKey);
    stifle_history(kHistoryLength);
}
#endif
}  // namespace

CadhostTerminalSource::CadhostTerminalSource(std::FILE* in, std::FILE* out)
    : m_plain(in, true, false), m_out(out) {
#ifdef CADHOST_HAVE_READLINE
    setUpEditor(in, out);
#endif
}

CadhostTerminalSource::~CadhostTerminalSource() {
#ifdef CADHOST_HAVE_READLINE
    clear_history();
#endif
}

bool CadhostTerminalSource::editing() {
#ifdef CADHOST_HAVE_READLINE
    return true;
#else
    return false;
#endif
}

bool CadhostTerminalSource::readLine(std::string& line) {
    line.clear();
#ifdef CADHOST_HAVE_READLINE
    // The command line has printed the prompt; the editor redraws it when the line changes.
    const std::string prompt = AcEdCommandLine::instance().currentOutputLine();
    rl_already_prompted = 1;
    g_keyAnswer = KeyAnswer::kNone;
    char* text = readline(prompt.c_str());
    if (!text) return false;
    line = text;
    std::free(text);
    switch (g_keyAnswer) {
    case KeyAnswer::kCancel:
        line = "\x1b";
        std::fputc('\n', m_out);
        break;
    case KeyAnswer::kHelp:
        // Inside a command the help of that command, transparently.
        line = AcEdCommandLine::instance().commandDepth() > 0 ? "'HELP" : "HELP";
        std::fprintf(m_out, "%s\n", line.c_str());
        break;
    case KeyAnswer::kNone:
        if (!line.empty() && line.find_first_not_of(' ') != std::string::npos) add_history(line.c_str());
        break;
    }
    std::fflush(m_out);
    return true;
#else
    return m_plain.readLine(line);
#endif
}
