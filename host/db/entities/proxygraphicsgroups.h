// Proxy graphics in an entity's DXF groups: 92 (160 in later files) the byte count, then 310
// groups holding the bytes.
#pragma once
#include <cstdint>
#include <vector>
#include "rx/ads.h"

class AcDbEntity;

namespace cadhost::db {

class ProxyGraphicsGroups {
public:
    // A group 92, 160 or 310 read from the entity's common part.
    void add(const resbuf& group);
    // Gives the graphics to the entity when it is a proxy and they are whole (as many bytes as
    // the count says) and valid; other graphics are ignored, the entity is read all the same.
    void keepWith(AcDbEntity* entity);
    static bool isGraphicsCode(int code) { return code == 92 || code == 160 || code == 310; }

private:
    int64_t m_declared = -1;
    std::vector<uint8_t> m_bytes;
    bool m_any = false;
};

}  // namespace cadhost::db
