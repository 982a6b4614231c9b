// The classes section: the classes of objects whose type number is 500 or more.
#include <algorithm>
#include <cstring>
#include "db/dwg/dwgsectionwriters.h"

namespace cadhost::db::dwg {

namespace {
// The fewest bits a class takes (numbers, three empty texts, the flag, the item class).
constexpr size_t kLeastClassBits = 2 + 2 + 3 * 2 + 1 + 2;
}  // namespace

bool parseDwgClasses(const DwgSpan& bytes, DwgVersion version, std::vector<DwgClass>& classes) {
    classes.clear();
    DwgSpan body;
    if (!dwgFramedSection(bytes, sentinel::kClassesStart, sentinel::kClassesEnd, body)) return false;

    DwgBitReader r(body.data, body.size, version);
    if (r.atLeast(DwgVersion::R2004)) {
        r.BS();  // the highest class number
        r.RC();
        r.RC();
        r.B();
    }
    while (r.ok() && r.bitsLeft() >= kLeastClassBits) {
        DwgClass c;
        c.number = r.BS();
        c.proxyFlags = r.BS();
        c.appName = r.TV();
        c.cppName = r.TV();
        c.dxfName = r.TV();
        c.wasZombie = r.B();
        const int itemClass = r.BS();
        if (r.atLeast(DwgVersion::R2004))
            for (int i = 0; i < 5; ++i) r.BL();
        if (!r.ok()) return false;
        if (c.number < 500 || (itemClass != 0x1F2 && itemClass != 0x1F3)) return false;
        c.isEntity = itemClass == 0x1F2;
        classes.push_back(std::move(c));
    }
    return r.ok();
}

std::vector<uint8_t> writeDwgClasses(const std::vector<DwgClass>& classes, DwgVersion version) {
    DwgBitWriter w(version);
    if (w.atLeast(DwgVersion::R2004)) {
        int highest = 499;
        for (const DwgClass& c : classes) highest = std::max(highest, c.number);
        w.BS(static_cast<int16_t>(highest));
        w.RC(0);
        w.RC(0);
        w.B(true);
    }
    for (const DwgClass& c : classes) {
        w.BS(static_cast<int16_t>(c.number));
        w.BS(static_cast<int16_t>(c.proxyFlags));
        w.TV(c.appName);
        w.TV(c.cppName);
        w.TV(c.dxfName);
        w.B(c.wasZombie);
        w.BS(c.isEntity ? 0x1F2 : 0x1F3);
        if (w.atLeast(DwgVersion::R2004))
            for (int i = 0; i < 5; ++i) w.BL(0);
    }
    std::vector<uint8_t> out;
    dwgFrameSection(sentinel::kClassesStart, sentinel::kClassesEnd, w.bytes(), out);
    return out;
}

}  // namespace cadhost::db::dwg
