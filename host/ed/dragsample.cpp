#include "ed/dragsample.h"
#include "ed/docman.h"

namespace {
void discardOutput(const char*) {}
}  // namespace

AcEdDragSample::AcEdDragSample(AcDbDatabase* db)
    : m_scope(db), m_doc(acDocManager->curDocument()), m_queued(m_doc ? m_doc->pendingInput().size() : 0),
      m_sink(acutHostPrintSink()) {
    acutSetPrintSink(&discardOutput);
}

AcEdDragSample::~AcEdDragSample() {
    acutSetPrintSink(m_sink);
    if (!m_doc) return;
    auto& queue = m_doc->pendingInput();
    while (queue.size() > m_queued) queue.pop_back();
}
