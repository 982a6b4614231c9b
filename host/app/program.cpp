#include "app/program.h"
#include <unistd.h>
#include <cstdio>
#include <memory>
#include "app/terminalinput.h"
#include "app/windowinput.h"
#include "ed/commandaliases.h"
#include "ed/commandline.h"
#include "ed/docman.h"
#include "ed/drawingfiles.h"
#include "ed/modules.h"
#include "ed/winapp.h"
#include "rx/print.h"
#include "win/display.h"
#include "win/profile.h"
#include "win/resources.h"
#include "win/x11display.h"

bool cadhostParseArguments(int argc, const char* const* argv, CadhostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--script" || arg == "-s") {
            if (!value(options.script)) return false;
        } else if (arg == "--load" || arg == "-l") {
            std::string module;
            if (!value(module)) return false;
            options.modules.push_back(module);
        } else if (arg == "--window" || arg == "-w") {
            options.window = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.drawing.empty()) {
            options.drawing = arg;
        } else {
            error = "only one drawing can be given (" + arg + ")";
            return false;
        }
    }
    return true;
}

std::string cadhostUsage() {
    return "usage: cadhost [drawing] [--script FILE] [--load MODULE]... [--window]\n"
           "  drawing         a .dxf or .dwg drawing to open (else a new drawing)\n"
           "  --script FILE   run the commands of FILE, then end; the first failure ends it\n"
           "  --load MODULE   load a module (.arx/.dbx) before the drawing opens\n"
           "  --window        show the main window on the X display (DISPLAY); closing it ends\n"
           "Without a script the commands come from standard input; HELP lists them, QUIT ends the session.\n";
}

namespace {
// Sets up and takes down the command line, the window input and the main frame around a
// session, on every path.
class Session {
public:
    Session(AcEdInputSource* input, const CadhostLiveInput* live) : m_input(input, live) {
        AcEdCommandLine& line = AcEdCommandLine::instance();
        line.reset();
        // What is printed goes to standard output and to the main window's command line.
        line.setOutput([](const std::string& text) {
            std::fputs(text.c_str(), stdout);
            std::fflush(stdout);
            acedGetAcadDockCmdLine()->appendOutput(text);
        });
        line.setInput(&m_input);
        CWnd* frame = acedHostCreateAcadFrame();
        if (!frame) acutPrintf("\nThe main window cannot be made; dialogs have no parent.");
        else if (CadhostDisplay* display = cadhostDisplay()) display->setMainWindow(frame->GetSafeHwnd());
        acedHostInstallModuleDispatcher();
    }
    ~Session() {
        acDocManager->closeAllDocuments();
        acedHostUnloadAllModules();
        acedHostDestroyAcadFrame();
        AcEdCommandLine& line = AcEdCommandLine::instance();
        acutPrintf("\n");
        line.setInput(nullptr);
        line.setOutput(nullptr);
        line.reset();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    CadhostSharedInput m_input;
};
}  // namespace

extern "C" const unsigned char cadhostModuleResources[];
extern "C" const std::size_t cadhostModuleResourcesSize;

namespace {
// The program's compiled resources under its own module handle, once a process.
void registerProgramResources() {
    static const bool registered = [] {
        std::string error;
        if (cadhostRegisterModuleResources(GetModuleHandleA(nullptr), cadhostModuleResources,
                                           cadhostModuleResourcesSize, &error))
            return true;
        std::fprintf(stderr, "cadhost: the program's resources are malformed: %s\n", error.c_str());
        return false;
    }();
    (void)registered;
}
}  // namespace

std::string cadhostShippedAliasFile() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "cadhost.pgp";
    std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/cadhost.pgp";
}

std::string cadhostUserAliasFile() { return AcEdProfile::getString("Command Line", "Aliases"); }

namespace {
// The shipped aliases, then the user's; what cannot be read is said.
void loadAliases() {
    AcEdCommandAliases& aliases = AcEdCommandAliases::instance();
    aliases.clear();
    std::vector<std::string> problems;
    const std::string shipped = cadhostShippedAliasFile();
    if (!aliases.load(shipped, problems)) acutPrintf("\nThe command aliases %s cannot be read.", shipped.c_str());
    const std::string own = cadhostUserAliasFile();
    if (!own.empty() && !aliases.load(own, problems))
        acutPrintf("\nYour command aliases %s cannot be read.", own.c_str());
    for (const std::string& problem : problems) acutPrintf("\nAlias skipped: %s", problem.c_str());
}

// Once the modules have registered their commands.
void reportAliasesWithoutCommand() {
    for (const auto& [alias, command] : AcEdCommandAliases::instance().all())
        if (acedHostResolveCommand(command).kind == AcEdResolvedCommand::kNone)
            acutPrintf("\nThe alias %s names no command (%s).", alias.c_str(), command.c_str());
}
}  // namespace

int cadhostRun(const CadhostOptions& options, AcEdInputSource* input) {
    registerProgramResources();
    std::vector<std::string> names = options.modules;
    names.push_back(options.drawing);
    names.push_back(options.script);
    for (const std::string& name : names) {
        std::string why;
        if (!acedHostCheckFileName(name, why)) {
            std::fprintf(stderr, "cadhost: %s\n", why.c_str());
            return 1;
        }
    }
    std::FILE* script = nullptr;
    std::unique_ptr<AcEdInputSource> owned;
    CadhostLiveInput live;
    if (options.window) {
        std::string error;
        std::unique_ptr<CadhostDisplay> display = cadhostOpenX11Display(nullptr, error);
        if (!display) {
            std::fprintf(stderr, "cadhost: --window: %s\n", error.c_str());
            return 1;
        }
        cadhostSetDisplay(std::move(display));
    }
    // The display goes when the run ends, whichever way.
    struct DisplayEnd {
        ~DisplayEnd() { cadhostSetDisplay(nullptr); }
    } displayEnd;
    if (!input) {
        if (!options.script.empty()) {
            script = std::fopen(options.script.c_str(), "r");
            if (!script) {
                std::fprintf(stderr, "cadhost: cannot open the script %s\n", options.script.c_str());
                return 1;
            }
            owned = std::make_unique<AcEdStreamSource>(script, false, true);
            live.fd = fileno(script);
            live.keepAfterEnd = false;
        } else {
            const bool terminal = isatty(fileno(stdin)) != 0;
            if (terminal && !options.window) {
                // The line editor reads the terminal itself.
                owned = std::make_unique<CadhostTerminalSource>(stdin, stdout);
            } else {
                // With a window, standard input is read a character at a time, so that what waits
                // to be read is always seen by the wait on its descriptor.
                if (options.window) std::setvbuf(stdin, nullptr, _IONBF, 0);
                owned = std::make_unique<AcEdStreamSource>(stdin, terminal, !terminal);
            }
            live.fd = fileno(stdin);
        }
        input = owned.get();
    }
    int status = 0;
    {
        Session session(input, cadhostDisplay() ? &live : nullptr);
        AcEdCommandLine& line = AcEdCommandLine::instance();
        loadAliases();
        bool ready = true;
        // The modules come first, so that the drawing's objects of their classes are theirs.
        for (size_t i = 0; ready && i < options.modules.size(); ++i) {
            std::string error;
            if (!acedHostLoadModule(options.modules[i].c_str(), &error)) {
                acutPrintf("\n%s", error.c_str());
                ready = false;
            }
        }
        if (ready && !options.drawing.empty()) {
            std::string error;
            if (!acDocManager->openDocument(options.drawing.c_str(), &error)) {
                acutPrintf("\n%s", error.c_str());
                ready = false;
            }
        } else if (ready) {
            acDocManager->newDocument();
        }
        if (ready) reportAliasesWithoutCommand();
        if (!ready) {
            status = 1;
        } else {
            // A person at the window answers even when standard input is no terminal.
            const bool person = input->interactive() || (options.window && options.script.empty());
            if (person) acutPrintf("\ncadhost: type a command (HELP lists them), QUIT to end.");
            const bool stopOnFailure = !person;
            int failures = line.run(stopOnFailure);
            if (stopOnFailure && failures > 0) {
                acutPrintf("\n*** Stopped: a command failed. ***");
                status = 1;
            }
        }
    }
    if (script) std::fclose(script);
    return status;
}
