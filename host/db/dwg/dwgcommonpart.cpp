#include "db/dwg/dwgcommonpart.h"
#include "db/dwg/dwgsections.h"
#include <cmath>
#include "db/core/database.h"
#include "db/entities/entity.h"
#include "db/entities/proxyentity.h"

namespace cadhost::db::dwg {

namespace {
AcDbObjectId idOf(DwgFileFiler& filer, uint64_t handle) {
    AcDbObjectId id;
    if (handle && filer.database()) filer.database()->getAcDbObjectId(id, true, AcDbHandle(handle));
    return id;
}
}  // namespace

Acad::ErrorStatus DwgCommonPart::operator()(DwgFileFiler& filer, AcDbObject* object) {
    m_data = {};
    m_data.read = true;
    Acad::ErrorStatus es = Acad::eOk;
    if (auto* entity = AcDbEntity::cast(object)) es = readEntity(filer, entity);
    else es = readObject(filer, object);
    if (es == Acad::eOk) es = filer.filerStatus();
    if (es != Acad::eOk && filer.filerStatus() == Acad::eOk) filer.setFilerStatus(es);
    m_data.dataEnd = filer.data().bitPosition();
    return es;
}

void DwgCommonPart::readBitSize(DwgFileFiler& filer) {
    if (filer.version() > DwgVersion::R14) return;
    const auto bits = static_cast<uint32_t>(filer.data().RL());
    if (filer.data().ok()) filer.setHandleStart(bits);
}

void DwgCommonPart::readOwnership(DwgFileFiler& filer, AcDbObject* object, int reactorCount, bool xdicMissing,
                                  bool ownerGiven) {
    DwgBitReader& h = filer.handles();
    if (ownerGiven) m_data.owner = filer.resolve(h.H());
    for (int i = 0; i < reactorCount && h.ok(); ++i) {
        const uint64_t reactor = filer.resolve(h.H());
        if (reactor) m_data.reactors.push_back(reactor);
    }
    if (!xdicMissing) m_data.extensionDictionary = filer.resolve(h.H());
    if (!h.ok()) return;
    object->internalSetOwner(idOf(filer, m_data.owner));
    AcDbObjectIdArray reactors;
    for (uint64_t r : m_data.reactors) reactors.append(idOf(filer, r));
    object->internalSetPersistentReactors(reactors);
    object->internalSetExtensionDictionary(idOf(filer, m_data.extensionDictionary));
}

Acad::ErrorStatus DwgCommonPart::readObject(DwgFileFiler& filer, AcDbObject* object) {
    DwgBitReader& d = filer.data();
    readBitSize(filer);
    const int32_t reactors = d.BL();
    const bool xdicMissing = d.atLeast(DwgVersion::R2004) && d.B();
    if (!d.ok()) return Acad::eEndOfFile;
    if (reactors < 0 || size_t(reactors) > filer.handles().bitsLeft() / 8) return Acad::eFilerError;
    readOwnership(filer, object, reactors, xdicMissing, true);
    return filer.filerStatus();
}

Acad::ErrorStatus DwgCommonPart::readEntity(DwgFileFiler& filer, AcDbEntity* entity) {
    m_data.entity = true;
    DwgBitReader& d = filer.data();
    if (d.B()) {
        const auto size = static_cast<uint32_t>(d.RL());
        if (!d.ok() || size > d.bitsLeft() / 8) return Acad::eFilerError;
        m_data.graphics.resize(size);
        d.bytes(m_data.graphics.data(), size);
    }
    readBitSize(filer);
    m_data.entityMode = d.BB();
    const int32_t reactors = d.BL();
    const bool xdicMissing = d.atLeast(DwgVersion::R2004) && d.B();
    const bool old = !d.atLeast(DwgVersion::R2000);
    const bool byLayerLinetype = old && d.B();
    m_data.noLinks = d.atLeast(DwgVersion::R2004) || d.B();
    bool bookHandle = false;
    const DwgColor color = d.entityColor(&bookHandle);
    const double linetypeScale = d.BD();
    const int linetypeFlags = old ? (byLayerLinetype ? 0 : 3) : d.BB();
    const int plotStyleFlags = old ? 0 : d.BB();
    const int invisible = d.BS();
    const int weight = d.atLeast(DwgVersion::R2000) ? dwgLineWeight(d.RC()) : -1;
    if (!d.ok()) return Acad::eEndOfFile;
    if (reactors < 0 || size_t(reactors) > filer.handles().bitsLeft() / 8 || m_data.entityMode == 3)
        return Acad::eFilerError;

    readOwnership(filer, entity, reactors, xdicMissing, m_data.entityMode == 0);
    DwgBitReader& h = filer.handles();
    if (old) {
        m_data.layer = filer.resolve(h.H());
        if (!byLayerLinetype) m_data.linetype = filer.resolve(h.H());
    }
    if (!m_data.noLinks) {
        m_data.previous = filer.resolve(h.H());
        m_data.next = filer.resolve(h.H());
    }
    if (bookHandle) h.H();
    if (!old) {
        m_data.layer = filer.resolve(h.H());
        if (linetypeFlags == 3) m_data.linetype = filer.resolve(h.H());
        if (plotStyleFlags == 3) m_data.plotStyle = filer.resolve(h.H());
    }
    if (!h.ok()) return Acad::eEndOfFile;

    if (linetypeFlags < 3) m_data.linetype = m_standardLinetypes[linetypeFlags];
    entity->internalSetSymbolIds(idOf(filer, m_data.layer), idOf(filer, m_data.linetype));
    const int index = std::abs(int(color.index));
    entity->setColorIndex(static_cast<Adesk::UInt16>(index <= 256 ? index : 256), false);
    entity->setLinetypeScale(std::isfinite(linetypeScale) && linetypeScale > 0.0 ? linetypeScale : 1.0, false);
    entity->setLineWeight(static_cast<AcDb::LineWeight>(weight), false);
    entity->setVisibility(invisible & 1 ? AcDb::kInvisible : AcDb::kVisible, false);
    if (auto* proxy = AcDbProxyEntity::cast(entity); proxy && !m_data.graphics.empty())
        proxy->setGraphicsData(m_data.graphics);
    return Acad::eOk;
}

}  // namespace cadhost::db::dwg
