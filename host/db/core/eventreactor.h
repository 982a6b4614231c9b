#pragma once
// The host's system events: every insert of a drawing into another (AcDbDatabase::insert)
// sends beginInsert, then otherInsert once the objects are cloned, then endInsert, or
// abortInsert when the insert fails after it began. The editor passes them on to its reactors.
#include <vector>
#include "rx/rxclass.h"

class AcDbDatabase;
class AcDbIdMapping;
class AcGeMatrix3d;

class CADHOST_API AcRxEventReactor : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcRxEventReactor);
    ~AcRxEventReactor() override;

    virtual void beginInsert(AcDbDatabase* to, const char* blockName, AcDbDatabase* from) {
        (void)to; (void)blockName; (void)from;
    }
    virtual void beginInsert(AcDbDatabase* to, const AcGeMatrix3d& xform, AcDbDatabase* from) {
        (void)to; (void)xform; (void)from;
    }
    virtual void otherInsert(AcDbDatabase* to, AcDbIdMapping& idMap, AcDbDatabase* from) {
        (void)to; (void)idMap; (void)from;
    }
    virtual void abortInsert(AcDbDatabase* to) { (void)to; }
    virtual void endInsert(AcDbDatabase* to) { (void)to; }

protected:
    AcRxEventReactor() = default;
};

// The list of event reactors.
class CADHOST_API AcRxEvent : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcRxEvent);
    AcRxEvent() = default;

    // Adding a reactor twice keeps one entry.
    void addReactor(AcRxEventReactor* reactor);
    void removeReactor(AcRxEventReactor* reactor);
    bool hasReactor(const AcRxEventReactor* reactor) const;

    // Calls fn(reactor) in the order the reactors were added; one removed by an earlier one is
    // skipped, one added meanwhile is not called this time.
    template <class Fn>
    void notify(Fn&& fn) {
        const std::vector<AcRxEventReactor*> snapshot = m_reactors;
        for (AcRxEventReactor* r : snapshot)
            if (hasReactor(r)) fn(r);
    }

private:
    std::vector<AcRxEventReactor*> m_reactors;
};

CADHOST_API AcRxEvent* acrxEventPtr();
#define acrxEvent acrxEventPtr()
