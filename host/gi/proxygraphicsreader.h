// Reading proxy graphics (proxygraphicsformat.h): checking them and drawing them again.
#pragma once
#include <cstddef>
#include <cstdint>
#include "rx/export.h"

class AcDbDatabase;
class AcGiWorldDraw;

namespace cadhost::gi {

// Whether the bytes are proxy graphics this host draws: the size they declare is theirs, every
// command is one of the format's and lies inside them, and the command count matches.
CADHOST_API bool proxyGraphicsValid(const uint8_t* data, size_t size);

// Draws proxy graphics through the context; layer and linetype indexes name records of db's
// tables. Graphics that are not valid draw nothing and answer false.
CADHOST_API bool drawProxyGraphics(const uint8_t* data, size_t size, AcGiWorldDraw* mode, AcDbDatabase* db);

}  // namespace cadhost::gi
