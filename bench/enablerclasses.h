#pragma once
// The object enabler's classes registered once, for benchmarks that make its objects directly.
#include "ZEFTAttribute.h"
#include "ZEFTAttributeDefinition.h"
#include "ZEFTBlockReference.h"
#include "ZEFTGripPoint.h"
#include "db/core/database.h"
#include "db/tables/symtab.h"
#include "rx/rxclass.h"

inline void registerEnablerClasses() {
    static const bool done = [] {
        ZEFTAttribute::rxInit();
        ZEFTAttributeDefinition::rxInit();
        ZEFTBlockReference::rxInit();
        ZEFTGripPoint::rxInit();
        acrxBuildClassHierarchy();
        return true;
    }();
    (void)done;
}

// A new block definition of the name, open for write (the caller closes it), its id in id.
inline AcDbBlockTableRecord* addOpenBlock(AcDbDatabase& db, const char* name, AcDbObjectId& id) {
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForWrite);
    auto* block = new AcDbBlockTableRecord();
    block->setName(name);
    table->add(id, block);
    table->close();
    return block;
}

// An intelligent reference to the block appended to model space, open for write (the caller
// closes it), its id in id.
inline ZEFTBlockReference* appendOpenReference(AcDbDatabase& db, AcDbObjectId blockId, AcDbObjectId& id) {
    auto* ref = new ZEFTBlockReference();
    ref->setBlockTableRecord(blockId);
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite);
    space->appendAcDbEntity(id, ref);
    space->close();
    return ref;
}
