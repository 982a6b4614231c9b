#pragma once
// Picking entities of the current space by point, and object selection for commands.
//
// A pick at a point takes the entity whose outline (AcDbEntity::getOutline) passes nearest to
// it in plan view, within the pick box: PICKBOX pixels of a view VIEWSIZE high on a screen
// SCREENSIZE high. On equal distance the later entity (drawn on top) wins.
#include "db/core/objectid.h"
#include "db/entities/entity.h"
#include "ge/vector.h"
#include "rx/ads.h"
#include "rx/export.h"

// Asks for an object: RTNORM with its name and the pick point; RTERROR with ERRNO 7 when the
// point hits nothing, with ERRNO 52 for an empty answer; RTKWORD, RTCAN as for other prompts.
CADHOST_API int acedEntSel(const char* prompt, ads_name entity, ads_point point);

// ---- Host side ----

// Half the side of the pick box in drawing units.
CADHOST_API double acedHostPickTolerance();
// Half a box of that many pixels' side in drawing units (the view VIEWSIZE high on a screen
// SCREENSIZE high).
CADHOST_API double acedHostPixelTolerance(double pixels);
// The entities of the current space whose outline passes within tolerance of the point.
CADHOST_API AcDbObjectIdArray acedHostEntitiesNear(const AcGePoint3d& point, double tolerance);
// How far the entity's outline passes from the point (in plan); infinity when it has none.
CADHOST_API double acedHostOutlineDistance(const AcDbEntity* entity, const AcGePoint3d& point, double tolerance);
// The entity picked at the point (null id when none); tolerance < 0 takes the pick box.
CADHOST_API AcDbObjectId acedHostPickEntity(const AcGePoint3d& point, double tolerance = -1.0);
// The last entity of the current space that is not erased (null id when none).
CADHOST_API AcDbObjectId acedHostLastEntity();
// "Select objects:" until an empty answer: points pick, "ALL", "Last", "Window" and "Crossing"
// (two corners), "WPolygon" and "CPolygon" (a polygon's points), "Fence" (points of a line)
// and "Previous" (the last selection of the drawing, erased entities left out) take entities
// of the current space; after "Remove" they are taken out instead, until "Add". RTNORM with at
// least one id (they become the previous selection), RTNONE when nothing was selected, RTCAN
// / RTERROR as for prompts.
CADHOST_API int acedHostSelectObjects(const char* prompt, AcDbObjectIdArray& ids);
// What the object selection that runs has chosen so far (null outside one), and a count that
// changes whenever that does: the drawing highlights them.
CADHOST_API const AcDbObjectIdArray* acedHostSelectionInProgress();
CADHOST_API unsigned acedHostSelectionSerial();
