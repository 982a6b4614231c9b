// Peak memory of sessions of the cadhost program (each a process of its own, so that nothing this
// program holds counts): N intelligent doors inserted into the example drawing with the
// application module loaded, or N lines drawn without it, each a command and so an undo step,
// then saved; and the peak of a session that only opens what the first one saved. Counters:
// both peaks in MB and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

struct Folder {
    Folder() : path(fs::temp_directory_path() / ("cadhost-undo-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(path);
        std::ofstream(path / "profile.ini") << "[Quillmark]\nDoNotShow=1\n";
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

long statusKb(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

bool writeAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Runs the program on the commands, given on its standard input, then on an export of a tiny
// picture; once the picture is there, answers the program's peak resident memory in MB (its
// VmHWM, which counts nothing of this process) and ends it with QUIT. -1 when it failed.
double sessionPeakMB(const Folder& folder, const std::string& commands, bool withModule) {
    const std::string marker = folder.file("marker.png");
    fs::remove(marker);
    std::vector<std::string> args = {CADHOST_PROGRAM};
    if (withModule) args.insert(args.end(), {"--load", QUILLMARK_MODULE});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"CADHOST_PROFILE=" + folder.file("profile.ini")};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("CADHOST_PROFILE=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int input[2];
    if (::pipe(input) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    if (spawned != 0) {
        ::close(input[1]);
        return -1;
    }
    bool ok = writeAll(input[1], commands + "EXPORT\n" + marker + "\nView\n1x1\n");
    long peakKb = -1;
    int status = 0;
    while (ok && !fs::exists(marker)) {
        ok = ::waitpid(pid, &status, WNOHANG) == 0;
        ::usleep(2000);
    }
    if (ok) peakKb = statusKb(pid, "VmHWM:");
    writeAll(input[1], "QUIT\n");
    ::close(input[1]);
    if (ok && (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) peakKb = -1;
    return peakKb < 0 ? -1 : peakKb / 1024.0;
}

std::string doorInsertions(int n) {
    std::string script;
    for (int i = 0; i < n; ++i)
        script += "INSERT\nDOOR\n" + std::to_string(i % 100 * 20) + "," + std::to_string(i / 100 * 20) + "\n1\n0\nD" +
                  std::to_string(i) + "\n";
    return script;
}

std::string lines(int n) {
    std::string script;
    for (int i = 0; i < n; ++i)
        script += "LINE\n" + std::to_string(i) + ",0\n" + std::to_string(i) + ",10\n\n";
    return script;
}

void measure(benchmark::State& state, const std::string& start, const std::string& commands, bool withModule) {
    Folder folder;
    const std::string saved = folder.file("result.dxf");
    double peak = -1;
    for (auto _ : state) peak = sessionPeakMB(folder, start + commands + "SAVEAS\n" + saved + "\n", withModule);
    const double opened = sessionPeakMB(folder, "OPEN\n" + saved + "\n", withModule);
    if (peak < 0 || opened < 0) {
        state.SkipWithError("the cadhost session failed");
        return;
    }
    state.counters["peak_MB"] = peak;
    state.counters["open_MB"] = opened;
    state.counters["ratio"] = peak / opened;
}

// INSERT of the example drawing's intelligent door N times (the module converts each insert).
void UndoMemoryDoorInserts(benchmark::State& state) {
    measure(state, "OPEN\n" CADHOST_EXAMPLE_DRAWING "\n", doorInsertions(static_cast<int>(state.range(0))), true);
}
BENCHMARK(UndoMemoryDoorInserts)->Arg(1000)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);

// LINE N times in a new drawing, without the module.
void UndoMemoryLines(benchmark::State& state) {
    measure(state, "", lines(static_cast<int>(state.range(0))), false);
}
BENCHMARK(UndoMemoryLines)->Arg(1000)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
