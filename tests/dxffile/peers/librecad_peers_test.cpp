// OPEN and SAVEAS of every drawing of the LibreCAD library keep every entity and object as ezdxf
// reads them: the program saves the drawings in parallel chunks, one script a chunk, and
// compare_entities.py compares each copy with its original, entity by entity.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include "dxftestutil.h"

using namespace dxftest;

namespace {

constexpr int kChunks = 8;
const std::string kProgram = std::string(CADHOST_BINARY_DIR) + "/bin/cadhost";
const std::string kCompare = std::string(CADHOST_SOURCE_DIR) + "/tests/dxffile/peers/compare_entities.py";

std::vector<std::string> libraryDrawings(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (entry.is_regular_file() && ext == ".dxf") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs one shell command per chunk at once; the exit status of each.
std::vector<int> runChunks(const TempDir& dir, const std::string& stage, const std::vector<std::string>& commands) {
    std::string all = "(";
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string rc = dir.file(stage + std::to_string(i) + ".rc");
        all += "(" + commands[i] + "; echo $? > '" + rc + "') & ";
    }
    all += "wait)";
    EXPECT_EQ(std::system(all.c_str()), 0) << all;
    std::vector<int> status;
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string text = readText(dir.file(stage + std::to_string(i) + ".rc"));
        status.push_back(text.empty() ? -1 : std::atoi(text.c_str()));
    }
    return status;
}

TEST(LibreCadPeers, OpenAndSaveAsKeepEveryEntity) {
    const std::filesystem::path root = "/usr/share/librecad/library";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "librecad-data is not installed";
    if (!haveEzdxf()) GTEST_SKIP() << "no /usr/bin/python3 with ezdxf";
    const std::vector<std::string> files = libraryDrawings(root);
    ASSERT_GT(files.size(), 1000u);
    for (const std::string& f : files)
        ASSERT_EQ(f.find_first_of(" \t\n'"), std::string::npos) << "a name the script cannot carry: " << f;

    TempDir dir;
    std::vector<std::string> scripts(kChunks), pairs(kChunks);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string copy = dir.file(std::to_string(i) + ".dxf");
        scripts[i % kChunks] += "OPEN " + files[i] + "\nSAVEAS " + copy + "\nCLOSE\n";
        pairs[i % kChunks] += files[i] + "\t" + copy + "\n";
    }
    std::vector<std::string> saves, compares;
    // Kinds left out of the comparison, as --skip options (for runs that look at the others).
    std::string skip;
    if (const char* kinds = std::getenv("CADHOST_PEER_SKIP")) {
        std::istringstream in(kinds);
        for (std::string kind; in >> kind;) skip += " --skip " + kind;
    }
    for (int i = 0; i < kChunks; ++i) {
        const std::string n = std::to_string(i);
        writeText(dir.file("save" + n + ".scr"), scripts[i]);
        writeText(dir.file("pairs" + n + ".txt"), pairs[i]);
        saves.push_back("'" + kProgram + "' --script '" + dir.file("save" + n + ".scr") + "' > '" +
                        dir.file("save" + n + ".log") + "' 2>&1");
        compares.push_back("/usr/bin/python3 '" + kCompare + "'" + skip + " < '" + dir.file("pairs" + n + ".txt") +
                           "' > '" + dir.file("compare" + n + ".log") + "' 2>&1");
    }
    const std::vector<int> saved = runChunks(dir, "save", saves);
    for (int i = 0; i < kChunks; ++i) {
        const std::string log = readText(dir.file("save" + std::to_string(i) + ".log"));
        EXPECT_EQ(saved[static_cast<size_t>(i)], 0) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    }
    for (size_t i = 0; i < files.size(); ++i)
        ASSERT_TRUE(std::filesystem::exists(dir.file(std::to_string(i) + ".dxf"))) << files[i] << " was not saved";

    const std::vector<int> compared = runChunks(dir, "compare", compares);
    size_t entities = 0, differences = 0, drawings = 0;
    std::string report;
    for (int i = 0; i < kChunks; ++i) {
        const std::string log = readText(dir.file("compare" + std::to_string(i) + ".log"));
        const size_t last = log.rfind("files ");
        size_t f = 0, e = 0, d = 0;
        ASSERT_NE(last, std::string::npos) << log;
        ASSERT_EQ(std::sscanf(log.c_str() + last, "files %zu entities %zu differences %zu", &f, &e, &d), 3) << log;
        drawings += f;
        entities += e;
        differences += d;
        EXPECT_EQ(compared[static_cast<size_t>(i)], d ? 1 : 0) << log.substr(last);
        if (report.size() < 20000) report += log.substr(0, last);
    }
    EXPECT_EQ(drawings, files.size());
    EXPECT_GT(entities, 50000u);
    EXPECT_EQ(differences, 0u) << report.substr(0, 20000);
}

}  // namespace
