#include "db/entities/proxygraphicsgroups.h"
#include "db/entities/proxyentity.h"

namespace cadhost::db {

void ProxyGraphicsGroups::add(const resbuf& group) {
    m_any = true;
    if (group.restype == 92) {
        m_declared = group.resval.rlong;
    } else if (group.restype == 160) {
        m_declared = group.resval.rlname[0];
    } else if (group.restype == 310) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(group.resval.rbinary.buf);
        if (bytes && group.resval.rbinary.clen > 0) m_bytes.insert(m_bytes.end(), bytes, bytes + group.resval.rbinary.clen);
    }
}

void ProxyGraphicsGroups::keepWith(AcDbEntity* entity) {
    if (!m_any) return;
    auto* proxy = AcDbProxyEntity::cast(entity);
    if (!proxy) return;
    const bool whole = m_declared >= 0 && static_cast<uint64_t>(m_declared) == m_bytes.size();
    proxy->setGraphicsData(whole ? std::move(m_bytes) : std::vector<uint8_t>());
}

}  // namespace cadhost::db
