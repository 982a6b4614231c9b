#include "db/dwg/dwgcommonpartwriter.h"
#include "db/dwg/dwgsections.h"
#include "db/entities/entity.h"

namespace cadhost::db::dwg {

unsigned dwgLineWeightIndex(int weight) {
    if (weight == -1) return 29;
    if (weight == -2) return 30;
    for (unsigned i = 0; i < 24; ++i)
        if (dwgLineWeight(i) == weight) return i;
    return 31;
}

Acad::ErrorStatus DwgCommonPartWriter::operator()(DwgFileOutFiler& filer, const AcDbObject* object) {
    if (const auto* entity = AcDbEntity::cast(object)) writeEntity(filer, entity);
    else writeObject(filer, object);
    return filer.filerStatus();
}

void DwgCommonPartWriter::writeOwnership(DwgFileOutFiler& filer, const AcDbObject* object, bool ownerGiven) {
    if (ownerGiven) filer.writeId(object->ownerId(), 4);
    for (const AcDbObjectId& r : object->persistentReactors()) filer.writeId(r, 4);
    if (filer.handleOf(object->extensionDictionary()) || !filer.data().atLeast(DwgVersion::R2004))
        filer.writeId(object->extensionDictionary(), 3);
}

namespace {
int32_t reactorCount(const AcDbObject* object) { return static_cast<int32_t>(object->persistentReactors().length()); }
}  // namespace

void DwgCommonPartWriter::writeObject(DwgFileOutFiler& filer, const AcDbObject* object) {
    DwgBitWriter& d = filer.data();
    d.BL(reactorCount(object));
    if (d.atLeast(DwgVersion::R2004)) d.B(filer.handleOf(object->extensionDictionary()) == 0);
    writeOwnership(filer, object, true);
}

void DwgCommonPartWriter::writeEntity(DwgFileOutFiler& filer, const AcDbEntity* entity) {
    DwgBitWriter& d = filer.data();
    std::vector<uint8_t> graphics = std::move(m_graphics);
    m_graphics.clear();
    d.B(!graphics.empty());
    if (!graphics.empty()) {
        d.RL(static_cast<int32_t>(graphics.size()));
        d.bytes(graphics.data(), graphics.size());
    }
    const uint64_t owner = filer.handleOf(entity->ownerId());
    const int mode = owner && owner == m_model ? 2 : owner && owner == m_paper ? 1 : 0;
    d.BB(static_cast<uint8_t>(mode));
    d.BL(reactorCount(entity));
    if (d.atLeast(DwgVersion::R2004)) d.B(filer.handleOf(entity->extensionDictionary()) == 0);
    const auto link = m_links.find(filer.objectHandle());
    const bool linked = !d.atLeast(DwgVersion::R2004) && link != m_links.end();
    if (!d.atLeast(DwgVersion::R2004)) d.B(!linked);
    const unsigned index = entity->colorIndex();
    d.BS(static_cast<int16_t>(index <= 256 ? index : 256));
    d.BD(entity->linetypeScale());
    const uint64_t linetype = filer.handleOf(entity->linetypeId());
    uint8_t linetypeFlags = 3;
    for (uint8_t i = 0; i < 3; ++i)
        if (linetype == m_standardLinetypes[i]) linetypeFlags = i;
    d.BB(linetypeFlags);
    d.BB(0);  // plot style by layer
    d.BS(entity->visibility() == AcDb::kInvisible ? 1 : 0);
    d.RC(static_cast<uint8_t>(dwgLineWeightIndex(entity->lineWeight())));

    writeOwnership(filer, entity, mode == 0);
    if (linked) {
        filer.handles().H({4, link->second.first});
        filer.handles().H({4, link->second.second});
    }
    filer.writeId(entity->layerId(), 5);
    if (linetypeFlags == 3) filer.writeId(entity->linetypeId(), 5);
}

}  // namespace cadhost::db::dwg
