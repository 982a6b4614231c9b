#pragma once
#include "db/entities/trace.h"

// A filled quadrilateral or triangle (SOLID): a trace under another name.
class CADHOST_API AcDbSolid : public AcDbTrace {
public:
    ACRX_DECLARE_MEMBERS(AcDbSolid);
    AcDbSolid();
    AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2);
    ~AcDbSolid() override;
    CADHOST_COPIES_DATA(AcDbSolid)
};
