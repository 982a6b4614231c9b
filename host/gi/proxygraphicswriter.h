// Proxy graphics of entities being saved: what an entity's saveAs draws, recorded in the
// proxy-graphics format (proxygraphicsformat.h) so that readers without its class draw it.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>
#include "db/core/objectid.h"
#include "db/core/types.h"
#include "gi/recorder.h"

class AcDbEntity;
class AcDbDatabase;

namespace cadhost::gi {

// One writer serves one save of a drawing: its layers and linetypes are numbered once, in the
// order of their tables.
class CADHOST_API ProxyGraphicsWriter {
public:
    explicit ProxyGraphicsWriter(AcDbDatabase* db);

    // The graphics a file keeps with the entity (open for read): a proxy's own, as it was
    // read; for an entity whose class a module registered, its saveAs drawing, recorded now.
    // False, with out empty, when the file keeps none (host classes, proxies without any).
    bool graphicsOf(const AcDbEntity* entity, AcDb::SaveType type, std::vector<uint8_t>& out);
    // Primitives (world coordinates) as commands; traits are written where a primitive's
    // differ from those in force, starting from start.
    std::vector<uint8_t> encode(const std::vector<AcGiPrimitive>& primitives, const AcGiTraitsState& start);

private:
    int64_t layerIndex(AcDbObjectId id);
    int64_t linetypeIndex(AcDbObjectId id);
    std::string fontOf(const AcGiPrimitive& text);

    AcDbDatabase* m_db;
    bool m_numbered = false;
    std::unordered_map<AcDbObjectId, int64_t> m_layers, m_linetypes;
};

// Whether the entity's class is one a module registered (its files keep proxy graphics).
CADHOST_API bool acgiKeepsProxyGraphics(const AcDbEntity* entity);

}  // namespace cadhost::gi
