#include "db/core/eventreactor.h"
#include <algorithm>

ACRX_HOST_DEFINE_MEMBERS(AcRxEventReactor, AcRxObject, "", ACRX_NO_CONS)
ACRX_HOST_DEFINE_MEMBERS(AcRxEvent, AcRxObject, "", ACRX_NO_CONS)

// Never destroyed: reactors of static lifetime may take themselves out at exit.
AcRxEvent* acrxEventPtr() {
    static AcRxEvent* events = new AcRxEvent;
    return events;
}

// A reactor deleted while still added takes itself out, so nobody calls a dead one.
AcRxEventReactor::~AcRxEventReactor() { acrxEvent->removeReactor(this); }

void AcRxEvent::addReactor(AcRxEventReactor* reactor) {
    if (reactor && !hasReactor(reactor)) m_reactors.push_back(reactor);
}

void AcRxEvent::removeReactor(AcRxEventReactor* reactor) { std::erase(m_reactors, reactor); }

bool AcRxEvent::hasReactor(const AcRxEventReactor* reactor) const {
    return std::find(m_reactors.begin(), m_reactors.end(), reactor) != m_reactors.end();
}
