#pragma once
// R2004 (AC1018) drawing files as their named sections: the container's headers, page map,
// section map and data pages (dwgr2004layout.h) are read and every check the format offers is
// made; the sections' contents are left to their readers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "rx/export.h"

namespace cadhost::db::dwg {

// A section, e.g. "AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects",
// "AcDb:Preview", "AcDb:SummaryInfo", "AcDb:AuxHeader", as its pages put it together.
struct DwgSection {
    std::string name;
    std::vector<uint8_t> data;
    // How the file keeps it.
    uint32_t id = 0;
    uint32_t pageSize = 0x7400;  // the largest page's data
    bool compressed = true;
    uint32_t encrypted = 0;      // 1: encrypted (password protected); 0 and 2: plain
};

struct CADHOST_API DwgR2004File {
    // The plain file header.
    std::string version = "AC1018";
    uint8_t maintenanceVersion = 0;
    uint8_t zeroOneOrThree = 3;
    uint32_t previewAddress = 0;
    uint8_t appVersion = 0;
    uint8_t appMaintenanceVersion = 0;
    uint16_t codePage = 30;
    uint32_t securityFlags = 0;
    uint32_t summaryInfoAddress = 0;
    uint32_t vbaProjectAddress = 0;
    // The encrypted header.
    uint32_t rootTreeNodeGap = 0;
    uint32_t lowermostLeftTreeNodeGap = 0;
    uint32_t lowermostRightTreeNodeGap = 0;
    uint32_t lastSectionPageId = 0;
    uint64_t lastSectionPageEndAddress = 0;
    uint64_t secondHeaderAddress = 0;
    uint32_t gapAmount = 0;
    uint32_t sectionPageAmount = 0;
    uint32_t sectionPageMapId = 0;
    uint64_t sectionPageMapAddress = 0;  // as stored: the file offset less 0x100
    uint32_t sectionMapId = 0;
    uint32_t sectionPageArraySize = 0;
    uint32_t gapArraySize = 0;
    uint32_t headerCrc = 0;

    std::vector<DwgSection> sections;  // in the order of the section map

    // The section of that name; null when the file has none.
    const DwgSection* find(std::string_view name) const;
};

// Reads the bytes of an AC1018 file. False, with out empty and the reason in error, when they
// are no AC1018 file ("not an R2004 drawing file"), when any check fails ("damaged drawing file
// (file header)", "... (encrypted header)", "... (page map)", "... (section map)", "... (data
// page)", each with details), or when a section is encrypted. Memory taken grows no faster than the file's size.
CADHOST_API bool readDwgR2004File(const uint8_t* data, size_t size, DwgR2004File& out, std::string& error);

// The bytes of an AC1018 file holding the sections, each cut into pages of its page size
// (compressed pages padded with zeros to that size), the section map and the page map after
// them; the header fields that give addresses and counts are worked out, the others written as
// given. The entries of an uncompressed preview section, laid out for previewAddress, move
// with it. Deterministic. False, with the reason in error, for a section the format cannot hold:
// a name of 64 bytes or more, an encrypted one, data without a page size or with pages over
// 1 MiB.
CADHOST_API bool writeDwgR2004File(const DwgR2004File& file, std::vector<uint8_t>& out, std::string& error);

}  // namespace cadhost::db::dwg
