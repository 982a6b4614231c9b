#pragma once
// The writing side of DwgCommonPart: the common part of every object record as DwgCommonPart
// reads it back. Set on a DwgFileOutFiler as its CommonPartWriter.
#include <cstdint>
#include <unordered_map>
#include <vector>
#include "db/dwg/dwgfileoutfiler.h"
#include "db/dwg/dwgsectionwriters.h"

class AcDbEntity;

namespace cadhost::db::dwg {

class CADHOST_API DwgCommonPartWriter {
public:
    // The block records of model and paper space (entities there are named by the entity mode)
    // and the linetypes ByLayer, ByBlock and Continuous (named by flags).
    void setSpaces(uint64_t model, uint64_t paper) {
        m_model = model;
        m_paper = paper;
    }
    void setStandardLinetypes(uint64_t byLayer, uint64_t byBlock, uint64_t continuous) {
        m_standardLinetypes[0] = byLayer;
        m_standardLinetypes[1] = byBlock;
        m_standardLinetypes[2] = continuous;
    }
    // R13-R2000: the previous and next entity of each entity of a block, by handle.
    void setLinks(uint64_t handle, uint64_t previous, uint64_t next) { m_links[handle] = {previous, next}; }
    // The graphics the next entity written carries (proxy graphics), taken by that entity.
    void setGraphics(std::vector<uint8_t> graphics) { m_graphics = std::move(graphics); }

    Acad::ErrorStatus operator()(DwgFileOutFiler& filer, const AcDbObject* object);

private:
    void writeObject(DwgFileOutFiler& filer, const AcDbObject* object);
    void writeEntity(DwgFileOutFiler& filer, const AcDbEntity* entity);
    void writeOwnership(DwgFileOutFiler& filer, const AcDbObject* object, bool ownerGiven);

    uint64_t m_model = 0, m_paper = 0;
    uint64_t m_standardLinetypes[3] = {};
    std::unordered_map<uint64_t, std::pair<uint64_t, uint64_t>> m_links;
    std::vector<uint8_t> m_graphics;
};

}  // namespace cadhost::db::dwg
