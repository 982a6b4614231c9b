// Helpers of the R2004 container tests: the sample drawings and the pages of a file.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include "db/dwg/dwgcompression.h"
#include "db/dwg/dwgr2004layout.h"
#include "dwgtest.h"

namespace r2004test {

// The AC1018 drawings beside the project (../shared/data/dwg) and under /usr/share/z88.
inline std::vector<std::string> sampleFiles() {
    std::vector<std::string> out;
    const std::string source = CADHOST_SOURCE_DIR;
    std::vector<std::string> dirs = {"/usr/share/z88"};
    std::error_code ec;
    // The project's checkout or a worktree of it one level further down.
    for (const std::string& shared : {source + "/../shared/data/dwg", source + "/../../shared/data/dwg"})
        if (std::filesystem::is_directory(shared, ec)) {
            dirs.push_back(shared);
            break;
        }
    for (const std::string& dir : dirs) {
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".dwg") continue;
            const std::vector<uint8_t> head = dwgtest::readBytes(e.path().string());
            if (head.size() >= 6 && std::memcmp(head.data(), "AC1018", 6) == 0) out.push_back(e.path().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

#define R2004_SAMPLES_OR_SKIP(files)                                              \
    const std::vector<std::string> files = r2004test::sampleFiles();              \
    if (files.empty()) GTEST_SKIP() << "no AC1018 sample drawings found"

// The decrypted 0x6C-byte header of a file.
inline std::vector<uint8_t> encryptedHeader(const std::vector<uint8_t>& file) {
    using namespace cadhost::db::dwg::r2004;
    std::vector<uint8_t> h(file.begin() + kEncryptedHeaderAt, file.begin() + kEncryptedHeaderAt + kEncryptedHeaderSize);
    applyHeaderMask(h.data(), h.size());
    return h;
}

// The file address of every page by id, from the page map.
inline std::map<uint32_t, uint64_t> pageAddresses(const std::vector<uint8_t>& file) {
    using namespace cadhost::db::dwg::r2004;
    const std::vector<uint8_t> h = encryptedHeader(file);
    const uint64_t mapAt = get64(h.data() + 0x54) + kPagesStart;
    std::vector<uint8_t> map;
    std::string error;
    EXPECT_TRUE(cadhost::db::dwg::dwgDecompress(file.data() + mapAt + kSystemPageHeaderSize, get32(file.data() + mapAt + 8),
                                                get32(file.data() + mapAt + 4), map, error))
        << error;
    std::map<uint32_t, uint64_t> out;
    uint64_t address = kPagesStart;
    for (size_t at = 0; at + 8 <= map.size(); at += 8) {
        out[get32(map.data() + at)] = address;
        address += get32(map.data() + at + 4);
    }
    return out;
}

// The id of the page map and of the section map.
inline uint32_t pageMapId(const std::vector<uint8_t>& file) { return cadhost::db::dwg::r2004::get32(encryptedHeader(file).data() + 0x50); }
inline uint32_t sectionMapId(const std::vector<uint8_t>& file) { return cadhost::db::dwg::r2004::get32(encryptedHeader(file).data() + 0x5C); }

}  // namespace r2004test
