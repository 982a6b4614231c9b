#pragma once
// A test that runs the built program (and peers) as commands, with a folder of its own for files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ProgramRunTest : public ::testing::Test {
protected:
    static inline const std::string kProgram = std::string(CADHOST_BINARY_DIR) + "/bin/cadhost";
    static inline const std::string kCoverage = std::string(CADHOST_SOURCE_DIR) + "/tests/program/peers/ezdxf_coverage.py";

    explicit ProgramRunTest(const char* prefix) : m_prefix(prefix) {}
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / (m_prefix + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    // CADHOST_KEEP_PICTURES keeps the folder to look at.
    void TearDown() override {
        if (!::getenv("CADHOST_KEEP_PICTURES")) std::filesystem::remove_all(folder);
    }

    std::string file(const std::string& name) const { return (folder / name).string(); }

    // Runs a command line with its output kept in out; answers the exit status.
    int run(const std::string& command) {
        const int rc = std::system((command + " > '" + file("out.txt") + "' 2>&1").c_str());
        std::ifstream in(file("out.txt"));
        out.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // The program with the arguments and a script of the text.
    int program(const std::string& arguments, const std::string& scriptText) {
        std::ofstream(file("run.scr")) << scriptText;
        return run(kProgram + " " + arguments + " --script '" + file("run.scr") + "'");
    }

    std::filesystem::path folder;
    std::string out;

private:
    std::string m_prefix;
};
