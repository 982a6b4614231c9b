#pragma once
// The object types of .dwg records below 500: their DXF names, whether they are entities, and
// the host's class for those it has one for.
#include "rx/export.h"

namespace cadhost::db::dwg {

struct DwgFixedType {
    const char* dxfName = "";
    const char* className = "";  // empty: the host has no class; kept as a proxy
    bool entity = false;
};

// Answers false for numbers that are no fixed type.
CADHOST_API bool dwgFixedType(int type, DwgFixedType& out);
// The fixed type of a host class by its name (the first that names it); 0 for none.
CADHOST_API int dwgFixedTypeOf(const char* className);

// The block's start and end entities: the block record stands for them, they are not kept.
enum DwgStructuralType { kDwgBlock = 4, kDwgEndBlock = 5 };

}  // namespace cadhost::db::dwg
