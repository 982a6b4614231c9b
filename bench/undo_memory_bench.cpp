// Peak memory of sessions of the cadhost program (each a process of its own, so that nothing this
// program holds counts): N intelligent doors inserted into the example drawing with the
// application module loaded, or N lines drawn without it, each a command and so an undo step;
// then the peak of a session that only opens what the first one saved. Counters: both peaks in
// MB and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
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

// Runs the program on the script; answers its peak resident memory in MB, or -1.
double sessionPeakMB(const Folder& folder, const std::string& script, bool withModule) {
    const std::string scriptFile = folder.file("session.scr");
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args = {CADHOST_PROGRAM, "--script", scriptFile};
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss / 1024.0;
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
    for (auto _ : state) peak = sessionPeakMB(folder, start + commands + "SAVEAS\n" + saved + "\nQUIT\n", withModule);
    const double opened = sessionPeakMB(folder, "OPEN\n" + saved + "\nQUIT\n", withModule);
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
