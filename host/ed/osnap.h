#pragma once
// Object snaps of point prompts. Before a point a person may type an override (END, MID, CEN,
// QUA, INT, INS, NOD, PER, TAN, NEA; NON for none), which takes the next point to the nearest
// snap point of that kind; without one the running snaps of OSMODE apply (16384: off). The
// entities whose outline passes within the aperture (APERTURE pixels, as PICKBOX) of the point
// answer through their getOsnapPoints; block references also through the entities they
// explode into, so that the geometry inside a block snaps; intersections are those of the
// entities near the point with each other.
#include <string>
#include "ge/vector.h"
#include "rx/export.h"

enum AcEdOsnapBit {
    kOsnapEnd = 1,
    kOsnapMid = 2,
    kOsnapCen = 4,
    kOsnapNod = 8,
    kOsnapQua = 16,
    kOsnapInt = 32,
    kOsnapIns = 64,
    kOsnapPer = 128,
    kOsnapTan = 256,
    kOsnapNea = 512,
    kOsnapOff = 16384,
};

// The bits of an override word ("END", "ENDP", ...; "NON" answers 0); false for no override.
CADHOST_API bool acedHostOsnapOverride(const std::string& word, int& bits);
// The running snaps: OSMODE unless its off bit is set.
CADHOST_API int acedHostRunningOsnaps();
// Half the side of the aperture in drawing units.
CADHOST_API double acedHostApertureTolerance();
// The snap point of the kinds in bits nearest to pick; false when the entities near it have
// none. last is the point perpendicular and tangent snaps start from.
CADHOST_API bool acedHostOsnapPoint(int bits, const AcGePoint3d& pick, const AcGePoint3d& last, AcGePoint3d& snapped);
// What the kinds are called in messages ("endpoint").
CADHOST_API std::string acedHostOsnapName(int bits);
