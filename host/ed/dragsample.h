#pragma once
// A drag sample leaves no trace: what it changes in the drawing is rolled back, text it queues
// on the document is dropped and what it prints is not shown. Grip drags sample the entity's
// clone with it, on the command line and under the mouse.
#include <cstddef>
#include "db/undo/undolog.h"
#include "rx/export.h"
#include "rx/print.h"

class AcApDocument;
class AcDbDatabase;

class CADHOST_API AcEdDragSample {
public:
    explicit AcEdDragSample(AcDbDatabase* db);
    ~AcEdDragSample();
    AcEdDragSample(const AcEdDragSample&) = delete;
    AcEdDragSample& operator=(const AcEdDragSample&) = delete;

private:
    AcDbUndoPreviewScope m_scope;
    AcApDocument* m_doc;
    size_t m_queued;
    AcutPrintSink m_sink;
};
