#pragma once
// The container of R2004 (AC1018) drawing files, as its reader and writer share it. Numbers are
// little-endian; addresses of pages are file offsets.
//
//   0x00  plain file header: "AC1018", maintenance release (0x0B), a byte 0/1/3 (0x0C), preview
//         address (0x0D), writer version and maintenance release (0x11, 0x12), code page (0x13),
//         security flags (0x18), summary info address (0x20), VBA project address (0x24), 0x80
//         (0x28); the preview and summary addresses point past their data page's header
//   0x80  0x6C bytes XORed with the header mask (below):
//           0x00 "AcFssFcAJMB\0"; 0x0C 0; 0x10 0x6C; 0x14 4; 0x18 root tree node gap;
//           0x1C lowermost left and 0x20 lowermost right tree node gap; 0x24 1;
//           0x28 last section page id; 0x2C int64 last section page end address;
//           0x34 int64 address of the header's second copy; 0x3C gap amount;
//           0x40 section page amount; 0x44 0x20; 0x48 0x80; 0x4C 0x40;
//           0x50 section page map id; 0x54 int64 section page map address - 0x100;
//           0x5C section map id; 0x60 section page array size; 0x64 gap array size;
//           0x68 CRC-32 of these 0x6C bytes with this field zero
//   0xEC  0x14 bytes that every writer puts there (kHeaderPadding)
//   0x100 pages, one after the other, each as long as the page map says
//
// System pages (the page map, the section map): a 0x14-byte header {type, decompressed size,
// compressed size, compression type (2), checksum}, then the compressed data. The checksum is
// pageChecksum over the header with the checksum zero, seeded with pageChecksum of the data.
// The page map: {int32 page id, int32 page size} per page, in file order from 0x100; a negative
// id marks a gap and four int32 follow it. The section map: {count, 2, 0x7400, 0, count}, then
// per section {int64 size, page count, largest page size, 1, compressed (1 no, 2 yes), id,
// encrypted (1 yes), 64-byte name} and per page {page id, compressed size, int64 start offset}.
//
// Data pages: a 0x20-byte header {type, section id, compressed size, page size in the file,
// int64 start offset in the section, header checksum, data checksum}, each int32 XORed with
// kDataPageMask ^ the page's address; then the data, compressed or not, padded to 0x20 bytes.
// The data checksum is pageChecksum of the stored data seeded 0; the header checksum is
// pageChecksum of the plain header with the header checksum zero, seeded with the data checksum.
#include <cstddef>
#include <cstdint>
#include "db/dwg/dwglayout.h"
#include "rx/export.h"

namespace cadhost::db::dwg::r2004 {

constexpr size_t kPagesStart = 0x100;
constexpr size_t kEncryptedHeaderAt = 0x80;
constexpr size_t kEncryptedHeaderSize = 0x6C;
constexpr size_t kSystemPageHeaderSize = 0x14;
constexpr size_t kDataPageHeaderSize = 0x20;
constexpr size_t kPageAlignment = 0x20;
constexpr uint32_t kPageMapType = 0x41630E3B;
constexpr uint32_t kSectionMapType = 0x4163003B;
constexpr uint32_t kDataPageType = 0x4163043B;
constexpr uint32_t kDataPageMask = 0x4164536B;
constexpr uint32_t kCompressed = 2;
constexpr uint32_t kNotCompressed = 1;
constexpr uint32_t kDefaultPageSize = 0x7400;
constexpr uint32_t kLargestPageSize = 0x100000;  // far more than any writer uses
constexpr size_t kSectionMapHeaderSize = 20;
constexpr size_t kSectionNameSize = 64;
constexpr size_t kSectionEntrySize = 32 + kSectionNameSize;
constexpr size_t kSectionPageEntrySize = 16;
constexpr char kFileId[12] = "AcFssFcAJMB";
constexpr uint8_t kHeaderPadding[0x14] = {0xF8, 0x46, 0x6A, 0x04, 0x96, 0x73, 0x0E, 0xD9, 0x16, 0x2F,
                                          0x67, 0x68, 0xD4, 0xF7, 0x4A, 0x4A, 0xD0, 0x57, 0x68, 0x76};

// Offsets in the plain file header.
constexpr size_t kMaintenanceAt = 0x0B, kZeroOneOrThreeAt = 0x0C, kPreviewAt = 0x0D, kAppVersionAt = 0x11,
                 kAppMaintenanceAt = 0x12, kCodePageAt = 0x13, kSecurityAt = 0x18, kSummaryInfoAt = 0x20,
                 kVbaProjectAt = 0x24, kHeaderMarkAt = 0x28;

// The Adler-like checksum of pages, continuing from seed.
CADHOST_API uint32_t pageChecksum(uint32_t seed, const uint8_t* data, size_t size);

// XORs the encrypted header's bytes with the format's pseudo-random sequence (seeded 1).
CADHOST_API void applyHeaderMask(uint8_t* header, size_t size);

using cadhost::dwg::get32;
using cadhost::dwg::put32;
inline uint64_t get64(const uint8_t* p) { return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32; }
inline void put64(uint8_t* p, uint64_t v) {
    put32(p, uint32_t(v));
    put32(p + 4, uint32_t(v >> 32));
}

}  // namespace cadhost::db::dwg::r2004
