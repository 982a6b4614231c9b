// The classes section: the classes of objects whose type number is 500 or more.
#include <cstring>
#include "db/dwg/dwgsections.h"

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

}  // namespace cadhost::db::dwg
