#include "db/core/objectidset.h"

size_t AcDbObjectIdSet::slotOf(AcDbObjectId id) const {
    const size_t mask = m_slots.size() - 1;
    size_t i = acdbIdSlot(id, m_shift);
    while (m_slots[i] && m_slots[i] != id.stub()) i = (i + 1) & mask;
    return i;
}

void AcDbObjectIdSet::rehash(size_t slots) {
    std::vector<AcDbStub*> old;
    old.swap(m_slots);
    m_slots.assign(slots, nullptr);
    m_shift = 64;
    for (size_t n = slots; n > 1; n >>= 1) --m_shift;
    for (AcDbStub* stub : old)
        if (stub) m_slots[slotOf(AcDbObjectId(stub))] = stub;
}

void AcDbObjectIdSet::reserve(size_t n) {
    size_t slots = m_slots.empty() ? 16 : m_slots.size();
    while (n * 2 > slots) slots *= 2;
    if (slots != m_slots.size()) rehash(slots);
}

bool AcDbObjectIdSet::insert(AcDbObjectId id) {
    if (id.isNull()) return false;
    if ((m_size + 1) * 2 > m_slots.size()) reserve(m_size + 1);
    const size_t slot = slotOf(id);
    if (m_slots[slot]) return false;
    m_slots[slot] = id.stub();
    ++m_size;
    return true;
}

bool AcDbObjectIdSet::contains(AcDbObjectId id) const {
    return !id.isNull() && !m_slots.empty() && m_slots[slotOf(id)] != nullptr;
}

void AcDbObjectIdSet::clear() {
    m_slots.clear();
    m_size = 0;
    m_shift = 64;
}
