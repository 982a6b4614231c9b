// Shared helpers of the curve tests: comparisons and a drawing to put entities in.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "db/core/database.h"

constexpr double kPi = 3.14159265358979323846;

inline void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected, double tol = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

inline void expectVector(const AcGeVector3d& actual, const AcGeVector3d& expected, double tol = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class CurveDbTest : public ::testing::Test {
protected:
    // Appends an entity to model space and closes it.
    AcDbObjectId addToModel(AcDbEntity* entity) {
        AcDbBlockTableRecord* space = nullptr;
        AcDbObjectId id;
        EXPECT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        if (!space) {
            delete entity;
            return id;
        }
        if (space->appendAcDbEntity(id, entity) == Acad::eOk)
            entity->close();
        else
            delete entity;
        space->close();
        return id;
    }
    // The drawing saved in the host's drawing file (".dwg") or DXF (".dxf") and read into back;
    // the entities of back's model space.
    ::testing::AssertionResult savedAndRead(const char* kind, AcDbDatabase& back, std::vector<AcDbObjectId>& ids) {
        const std::string path = ::testing::TempDir() + "curves_" + std::to_string(::getpid()) + kind;
        const bool dxf = std::string(kind) == ".dxf";
        if ((dxf ? db.dxfOut(path.c_str()) : db.saveAs(path.c_str())) != Acad::eOk)
            return ::testing::AssertionFailure() << "not saved: " << db.lastError();
        const Acad::ErrorStatus read = dxf ? back.readDxfFile(path.c_str()) : back.readDwgFile(path.c_str());
        std::remove(path.c_str());
        if (read != Acad::eOk) return ::testing::AssertionFailure() << "not read: " << back.lastError();
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, back.modelSpaceId(), AcDb::kForRead) != Acad::eOk)
            return ::testing::AssertionFailure() << "no model space";
        ids = space->entityIds();
        space->close();
        return ::testing::AssertionSuccess();
    }
    AcDbDatabase db{true, true};
};
