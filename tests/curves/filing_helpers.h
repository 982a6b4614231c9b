// Copies of an entity through its .dwg and DXF fields, and the groups it writes.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include "db/core/dwgmemfiler.h"
#include "db/dxf/dxffiler.h"

namespace curvetest {
template <class T>
std::unique_ptr<T> dwgCopy(const T& source) {
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler, nullptr);
    EXPECT_EQ(source.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    auto copy = std::make_unique<T>();
    EXPECT_EQ(copy->dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(filer.remaining(), 0u);
    return copy;
}

template <class T>
std::unique_ptr<T> dxfCopy(const T& source, AcDbDxfMemoryFiler& mem) {
    mem.clear();
    EXPECT_EQ(source.dxfOutFields(&mem), Acad::eOk);
    mem.rewind();
    auto copy = std::make_unique<T>();
    EXPECT_EQ(copy->dxfInFields(&mem), Acad::eOk) << mem.errorMessage();
    EXPECT_TRUE(mem.atEOF()) << "groups left unread";
    return copy;
}

inline const AcDbDxfGroup* group(const AcDbDxfMemoryFiler& mem, int code, int nth = 0) {
    for (const AcDbDxfGroup& g : mem.groups())
        if (g.code == code && nth-- == 0) return &g;
    return nullptr;
}
}  // namespace curvetest
using namespace curvetest;
