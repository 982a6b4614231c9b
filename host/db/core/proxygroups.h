// The DXF groups a proxy (entity or object) keeps for an unknown class: code and the text its
// value has in a file. Shared by AcDbProxyEntity and AcDbProxyObject.
#pragma once
#include <string>
#include <utility>
#include "db/core/filer.h"
#include "rx/acarray.h"

namespace cadhost::db {

using ProxyDxfGroup = std::pair<int, std::string>;
using ProxyDxfGroups = AcArray<ProxyDxfGroup>;

// A group read from a filer, appended as the text its value has in a file.
void keepGroup(const resbuf& rb, ProxyDxfGroups& groups);
// Every group up to the end of the object (extended data excepted), values as text (numbers
// in the shortest form that reads back the same, a point as its 3 groups).
Acad::ErrorStatus readProxyGroups(AcDbDxfFiler* filer, ProxyDxfGroups& groups);
// A file gets every text as it is; other filers get values typed by their codes, so that they
// read them back as they would from a file.
Acad::ErrorStatus writeProxyGroups(AcDbDxfFiler* filer, const ProxyDxfGroups& groups);
// The groups through a DWG filer. A filer that is not a file (copy, undo, clone) gets the
// handles of pointer and ownership groups (330-369, 390-399, 480, 481) that name objects of db
// as ids, so that clones name the clones of those objects; a file gets every value as text.
// Reading gives such ids back as handles of their database, which it answers in handles.
void writeProxyGroups(AcDbDwgFiler* filer, const ProxyDxfGroups& groups, AcDbDatabase* db = nullptr);
Acad::ErrorStatus readProxyGroups(AcDbDwgFiler* filer, ProxyDxfGroups& groups, AcDbDatabase** handles = nullptr);
// The database whose handles a proxy's groups hold: the one a copy's groups were read from
// while that database lives (a clone before its ids are translated), else the proxy's own.
AcDbDatabase* handleDatabase(AcDbDatabase* readFrom, AcDbDatabase* own);

}  // namespace cadhost::db
