#pragma once
// The common part of every object record (R13-R2004): for objects the owner, reactors and
// extension dictionary; for entities also the graphics, the entity mode, the links to the
// previous and next entity, colour, linetype scale, linetype and plot style flags, visibility,
// lineweight and the layer, linetype and plot style handles. Set on a DwgFileFiler as its
// CommonPartReader; it sets the object's members and keeps what the database's assembly needs.
#include <cstdint>
#include <vector>
#include "db/dwg/dwgfilefiler.h"

class AcDbEntity;

namespace cadhost::db::dwg {

struct DwgCommonData {
    bool read = false;
    bool entity = false;
    int entityMode = 0;  // 0 owner handle given, 1 paper space, 2 model space
    uint64_t owner = 0, extensionDictionary = 0, previous = 0, next = 0;
    bool noLinks = true;
    std::vector<uint64_t> reactors;
    std::vector<uint8_t> graphics;
    uint64_t layer = 0, linetype = 0, plotStyle = 0;
    size_t dataEnd = 0;  // the bit of the data stream after the common part
};

class CADHOST_API DwgCommonPart {
public:
    // What the last object read through it had.
    const DwgCommonData& data() const { return m_data; }
    void reset() { m_data = {}; }
    // The handles of the linetypes ByLayer, ByBlock and Continuous, which entities name by flags.
    void setStandardLinetypes(uint64_t byLayer, uint64_t byBlock, uint64_t continuous) {
        m_standardLinetypes[0] = byLayer;
        m_standardLinetypes[1] = byBlock;
        m_standardLinetypes[2] = continuous;
    }
    Acad::ErrorStatus operator()(DwgFileFiler& filer, AcDbObject* object);

private:
    Acad::ErrorStatus readObject(DwgFileFiler& filer, AcDbObject* object);
    Acad::ErrorStatus readEntity(DwgFileFiler& filer, AcDbEntity* entity);
    // The R13/R14 size of the data in bits, which ends the data stream.
    void readBitSize(DwgFileFiler& filer);
    void readOwnership(DwgFileFiler& filer, AcDbObject* object, int reactorCount, bool xdicMissing,
                       bool ownerGiven);

    DwgCommonData m_data;
    uint64_t m_standardLinetypes[3] = {};
};

}  // namespace cadhost::db::dwg
