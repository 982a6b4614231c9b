// The browser's drawing list filled from a folder of small drawing files with previews, beside
// the reading of those files' preview bytes alone (what showing every thumbnail would read).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include "browser/DwgDirList.h"
#include "browser/PreviewImage.h"
#include "win/winuser.h"

namespace {
namespace fs = std::filesystem;

void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// A drawing file's leading bytes with the image-data block at 0x40 holding one 8-bit 32 x 32 DIB.
std::string drawingWithPreview() {
    std::string dib(40 + 256 * 4 + 32 * 32, '\0');
    put32(dib, 0, 40);
    put32(dib, 4, 32);
    put32(dib, 8, 32);
    dib[12] = 1;
    dib[14] = 8;
    for (size_t i = 0; i < 32 * 32; ++i) dib[40 + 256 * 4 + i] = static_cast<char>(i % 7);
    std::string f(0x40, 'x');
    put32(f, 13, 0x40);
    f.append(16, 's');
    f.append(4, '\0');
    f.push_back(1);
    std::string record(9, '\0');
    record[0] = 2;
    put32(record, 1, static_cast<uint32_t>(f.size() + record.size()));
    put32(record, 5, static_cast<uint32_t>(dib.size()));
    return f + record + dib;
}

// A folder of that many drawings (names in no particular order, mixed case, a few subfolders),
// made once per size and removed at exit.
struct DrawingFolder {
    explicit DrawingFolder(int count)
        : path(fs::temp_directory_path() / ("cadhost-dirlist-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count))) {
        fs::remove_all(path);
        fs::create_directories(path);
        for (const char* sub : {"Doors", "windows", "Stairs"}) fs::create_directories(path / sub);
        const std::string bytes = drawingWithPreview();
        for (int i = 0; i < count; ++i) {
            const unsigned scrambled = static_cast<unsigned>(i) * 2654435761u % 1000003u;
            const std::string name = std::string(i % 3 == 0 ? "Part-" : i % 3 == 1 ? "part_" : "DOOR ") + std::to_string(scrambled) + ".dwg";
            std::ofstream(path / name, std::ios::binary) << bytes;
            files.push_back(path / name);
        }
    }
    ~DrawingFolder() { fs::remove_all(path); }
    std::string windowsPath() const {
        std::string p = "C:" + path.string();
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }
    fs::path path;
    std::vector<fs::path> files;
};

const DrawingFolder& folderOf(int count) {
    static std::map<int, std::unique_ptr<DrawingFolder>> folders;
    auto& f = folders[count];
    if (!f) f = std::make_unique<DrawingFolder>(count);
    return *f;
}

void DrawingListFill(benchmark::State& state) {
    const DrawingFolder& folder = folderOf(static_cast<int>(state.range(0)));
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DirListBench";
    RegisterClass(&wc);
    HWND parent = CreateWindowEx(0, "DirListBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 400, nullptr, nullptr, nullptr, nullptr);
    CDwgDirList list;
    list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                CRect(0, 0, 180, 400), CWnd::FromHandle(parent), 202);
    const CString shown(folder.windowsPath().c_str());
    for (auto _ : state) {
        list.showFolder(shown);
        benchmark::DoNotOptimize(list.GetCount());
    }
    if (list.GetCount() != state.range(0) + 3) state.SkipWithError("the list does not hold the folder");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    list.DestroyWindow();
    DestroyWindow(parent);
}
BENCHMARK(DrawingListFill)->Arg(2000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void DrawingPreviewBytes(benchmark::State& state) {
    const DrawingFolder& folder = folderOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t bytes = 0;
        for (const fs::path& file : folder.files) {
            std::FILE* f = std::fopen(file.c_str(), "rb");
            if (!f) continue;
            PreviewDib dib;
            if (readPreviewDib(f, dib) == PreviewRead::kRead) bytes += dib.bytes.size();
            std::fclose(f);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DrawingPreviewBytes)->Arg(2000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
