#include "db/entities/solid.h"
#include "rx/rxclass.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbSolid, AcDbTrace, "SOLID", ACRX_HOST_CONS(AcDbSolid))

AcDbSolid::AcDbSolid() = default;
AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3)
    : AcDbTrace(p0, p1, p2, p3) {}
AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2)
    : AcDbTrace(p0, p1, p2, p2) {}
AcDbSolid::~AcDbSolid() = default;
