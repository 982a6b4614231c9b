// The program's command line as a person and a script meet it: messages, aliases (shipped and
// the user's), repeating the last command, HELP, and a terminal's line editor.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include "app/program.h"
#include "db/entities/blockref.h"
#include "db/entities/line.h"
#include "ed/docman.h"
#include "ed/input.h"
#include "program_run.h"

namespace {
const std::string kModule = std::string(CADHOST_BINARY_DIR) + "/bin/edtestmodule.arx";

class CommandLine : public ProgramRunTest {
protected:
    CommandLine() : ProgramRunTest("cadhost-cmdline-") {}
    void SetUp() override {
        ProgramRunTest::SetUp();
        if (const char* p = std::getenv("CADHOST_PROFILE")) m_savedProfile = p;
        ::setenv("CADHOST_PROFILE", file("profile.ini").c_str(), 1);
    }
    void TearDown() override {
        if (m_savedProfile.empty()) ::unsetenv("CADHOST_PROFILE");
        else ::setenv("CADHOST_PROFILE", m_savedProfile.c_str(), 1);
        ProgramRunTest::TearDown();
    }
    bool printed(const std::string& text) const { return out.find(text) != std::string::npos; }
    size_t count(const std::string& text) const {
        size_t n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    }

    // A session in this process answered by a person (the lines given), its output in out.
    int person(const std::string& lines, CadhostOptions options = {}) {
        AcEdLineSource input(true, false);
        input.push(lines);
        testing::internal::CaptureStdout();
        const int status = cadhostRun(options, &input);
        out = testing::internal::GetCapturedStdout();
        return status;
    }

    // The built program on a pseudo-terminal: each step waits for its text in the output (all
    // of it so far), then types its keys. Answers the exit status (-1 when it had to be killed).
    struct Step {
        std::string waitFor, keys;
    };
    int terminal(const std::vector<Step>& steps) {
        int master = -1;
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            ::setenv("TERM", "xterm", 1);
            ::execl(kProgram.c_str(), kProgram.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        out.clear();
        auto readFor = [&](int milliseconds) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
                if (left.count() <= 0) return true;
                pollfd p{master, POLLIN, 0};
                if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return true;
                char buffer[4096];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0) return false;  // the program ended
                out.append(buffer, static_cast<size_t>(n));
            }
        };
        auto waitFor = [&](const std::string& text, size_t from) {
            for (int i = 0; i < 300 && out.find(text, from) == std::string::npos; ++i)
                if (!readFor(50)) return false;
            return out.find(text, from) != std::string::npos;
        };
        size_t from = 0;
        for (const Step& step : steps) {
            EXPECT_TRUE(waitFor(step.waitFor, from)) << "waiting for \"" << step.waitFor << "\"\n" << out;
            from = out.size();
            if (::write(master, step.keys.data(), step.keys.size()) < 0) break;
            readFor(150);  // an Escape alone is told from a key's sequence by a pause
        }
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) ended = !readFor(50);
        int status = 0;
        pid_t done = 0;
        for (int i = 0; ended && i < 200 && done == 0; ++i) {
            done = ::waitpid(pid, &status, WNOHANG);
            if (done == 0) ::usleep(50000);
        }
        if (done != pid) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(master);
            return -1;
        }
        ::close(master);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string m_savedProfile;
};

TEST_F(CommandLine, StartMessagesStandOnTheirOwnLinesAndTheTipsDialogIsExplained) {
    CadhostOptions options;
    options.modules = {QUILLMARK_MODULE};
    ASSERT_EQ(person("click #1\nQUIT\n", options), 0) << out;
    EXPECT_TRUE(printed("The dialog \"Getting Started Tips\" is open and waits for window events")) << out;
    EXPECT_TRUE(printed("\"click #1\" presses OK")) << out;
    EXPECT_TRUE(printed("dockable dialog box.\ncadhost: type a command (HELP lists them), QUIT to end.")) << out;
    EXPECT_EQ(count("Getting Started Tips"), 1u) << "told once\n" << out;
}

TEST_F(CommandLine, OpenSaysWhichDrawingIsCurrentAndWhichStayOpen) {
    ASSERT_EQ(program("", "SAVEAS " + file("first.dxf") + "\nNEW\nOPEN " + file("first.dxf") + "\n"), 0) << out;
    EXPECT_TRUE(printed("New drawing Drawing2.dwg.\nDrawing2.dwg is the current drawing.\nAlso open: first.dxf")) << out;
    EXPECT_TRUE(printed("first.dxf is already open.\nfirst.dxf is the current drawing.\nAlso open: Drawing2.dwg")) << out;
}

TEST_F(CommandLine, QuitNamesTheUnsavedDrawingsButNotOneJustSavedUnderAnotherName) {
    ASSERT_EQ(person("LINE 0,0 1,1\n\nSAVEAS " + file("a.dxf") + "\nLINE 2,2 3,3\n\nSAVEAS " + file("b.dxf") +
                     "\nQUIT\n"),
              0)
        << out;
    EXPECT_FALSE(printed("Unsaved changes")) << out;
    EXPECT_FALSE(printed("Discard")) << out;
    ASSERT_EQ(person("LINE 0,0 1,1\n\nNEW\nLINE 0,0 1,1\n\nNEW\nQUIT\nYes\nNo\n"), 0) << out;
    EXPECT_TRUE(printed("Unsaved changes: Drawing")) << out;
    EXPECT_EQ(count("Discard the changes to Drawing"), 2u) << out;
    EXPECT_TRUE(printed("Command: ")) << "No keeps the session\n" << out;
}

TEST_F(CommandLine, ShippedAliasesReachTheirCommands) {
    ASSERT_EQ(program("", "L 0,0 10,0\n\nCO L\n\n0,0\n5,5\n\nC 20,20 3\nLI ALL\n\nE ALL\n\nLS ALL\n\n"), 0) << out;
    EXPECT_TRUE(printed("Command: L\nSpecify first point:")) << out;
    EXPECT_TRUE(printed("3 found")) << out;
    EXPECT_TRUE(printed("CIRCLE    Layer")) << out;
    EXPECT_FALSE(printed("names no command")) << "the shipped aliases name commands that exist\n" << out;
}

TEST_F(CommandLine, TheUsersAliasesWinAndOnesWithoutACommandAreToldOnce) {
    std::ofstream(file("mine.pgp")) << "; my aliases\nQQ, *LINE ; a line\nL, *LIST\nNOPE, *NOSUCHCOMMAND\n"
                                       "CATALOG, DIR /W, 8, Files to list: ,\nbroken\n";
    std::ofstream(file("profile.ini")) << "[Command Line]\nAliases=" << file("mine.pgp") << "\n";
    ASSERT_EQ(program("", "QQ 0,0 10,0\n\nL ALL\n\nNEW\n"), 0) << out;
    EXPECT_TRUE(printed("1 found")) << "L lists now\n" << out;
    EXPECT_EQ(count("The alias NOPE names no command (NOSUCHCOMMAND)."), 1u) << out;
    EXPECT_TRUE(printed("mine.pgp:6: no comma between alias and command")) << out;
    EXPECT_EQ(program("", "NOPE\n"), 1) << out;
    EXPECT_TRUE(printed("Unknown command \"NOPE\"")) << out;
}

TEST_F(CommandLine, EnterOrSpaceRepeatsTheLastCommand) {
    ASSERT_EQ(program("", "LINE 0,0 10,0\n\n\n0,5 10,5\n\n 0,9 10,9\n\nLIST ALL\n\n"), 0) << out;
    EXPECT_TRUE(printed("3 found")) << out;
    // Nothing to repeat at the start.
    ASSERT_EQ(program("", "\n\nLIST ALL\n\n"), 0) << out;
    EXPECT_TRUE(printed("0 found")) << out;
}

TEST_F(CommandLine, HelpListsTheCommandsAndTellsWhatOneAsks) {
    ASSERT_EQ(program("--load '" + kModule + "'", "HELP\n\n?\nHELP CIRCLE\nHELP C\nHELP NOSUCH\n"), 0) << out;
    EXPECT_EQ(count("Commands of cadhost:"), 2u) << out;
    EXPECT_TRUE(printed("drawing    LINE CIRCLE ARC PLINE TEXT ATTDEF")) << out;
    EXPECT_TRUE(printed("Commands of the loaded modules:")) << out;
    EXPECT_TRUE(printed("CIRCLE: Draws a circle.\n  Specify center point for circle or [3P/2P]")) << out;
    EXPECT_TRUE(printed("C (alias of CIRCLE): Draws a circle.")) << out;
    EXPECT_TRUE(printed("Unknown command \"NOSUCH\". HELP lists the commands.")) << out;
    // Inside a command, 'HELP tells about that command.
    ASSERT_EQ(program("", "LINE 'HELP\n\n0,0 1,1\n\n"), 0) << out;
    EXPECT_TRUE(printed("Enter a command name <LINE>: ")) << out;
    EXPECT_TRUE(printed("LINE: Draws lines.")) << out;
    EXPECT_TRUE(printed("Resuming LINE command.")) << out;
}

TEST_F(CommandLine, TerminalHasHistoryEscapeAndF1) {
    const int status = terminal({
        {"Command: ", "NEW\r"},
        {"Command: ", "\x1b[A"},      // the line before comes back ...
        {"NEW", "\r"},                // ... and runs again
        {"Drawing3.dwg", "LINE\r"},
        {"first point: ", "\x1b"},    // Escape cancels without Enter
        {"*Cancel*", "\x1bOP"},       // F1 asks for help
        {"command name or <list>: ", "\r"},
        {"Commands of cadhost:", "QUIT\r"},
    });
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(printed("New drawing Drawing2.dwg.")) << out;
    EXPECT_TRUE(printed("New drawing Drawing3.dwg.")) << "the up arrow recalled NEW\n" << out;
    EXPECT_FALSE(printed("Unknown command")) << out;
}

const std::string kDoors = std::string(CADHOST_BINARY_DIR) + "/examples/doors.dxf";

// Answers computed when they are asked for, from the drawing as it is then.
class ComputedInput : public AcEdInputSource {
public:
    std::vector<std::function<std::string()>> lines;
    bool readLine(std::string& line) override {
        if (m_next >= lines.size()) return false;
        line = lines[m_next++]();
        return true;
    }
    bool interactive() const override { return false; }
    bool echoes() const override { return true; }

private:
    size_t m_next = 0;
};

template <class Fn>
void forEachEntity(Fn&& fn) {
    AcDbDatabase* db = acDocManager->curDocument()->database();
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        fn(entity);
        entity->close();
    }
    space->close();
}

TEST_F(CommandLine, IntelligentBlocksSnapThroughTheEnabler) {
    CadhostOptions options;
    options.modules = {TAMSELDBX4_MODULE};
    options.drawing = kDoors;
    AcGePoint3d insertion, pick, start(-1e9, 0, 0);
    std::string kind;
    ComputedInput input;
    input.lines = {[] { return std::string("ZOOM E"); },
                   [&] {
                       // A point on an intelligent block's outline.
                       forEachEntity([&](AcDbEntity* e) {
                           auto* reference = AcDbBlockReference::cast(e);
                           if (!reference || !kind.empty()) return;
                           kind = e->isA()->name();
                           insertion = reference->position();
                           AcArray<AcGePoint3dArray> paths;
                           e->getOutline(paths, 0.01);
                           if (!paths.isEmpty() && !paths[0].isEmpty()) pick = paths[0][0];
                       });
                       char text[200];
                       std::snprintf(text, sizeof text, "LINE INS %.12g,%.12g 0,0", pick.x, pick.y);
                       return std::string(text);
                   },
                   [] { return std::string(); },
                   [&] {
                       forEachEntity([&](AcDbEntity* e) {
                           if (auto* l = AcDbLine::cast(e)) start = l->startPoint();
                       });
                       return std::string("QUIT");
                   }};
    testing::internal::CaptureStdout();
    const int status = cadhostRun(options, &input);
    out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(kind, "ZEFTBlockReference") << out;
    EXPECT_NEAR(start.x, insertion.x, 1e-9) << out;
    EXPECT_NEAR(start.y, insertion.y, 1e-9) << out;
}
}  // namespace
