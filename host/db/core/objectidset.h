#pragma once
// A set of object ids kept flat: open addressing over the ids' stubs in one array, so that an
// insert allocates nothing once room is made for all of them.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "db/core/objectid.h"

// The start slot of an id in a table of 2^(64 - shift) slots (Fibonacci hashing: the high bits
// of the product mix every bit of the stub's address).
inline size_t acdbIdSlot(AcDbObjectId id, unsigned shift) {
    return static_cast<size_t>((static_cast<uint64_t>(reinterpret_cast<uintptr_t>(id.stub())) * 0x9E3779B97F4A7C15ull) >> shift);
}

class CADHOST_API AcDbObjectIdSet {
public:
    // Room for n ids in all without growing.
    void reserve(size_t n);
    // False when the id was there already; the null id is never held.
    bool insert(AcDbObjectId id);
    bool contains(AcDbObjectId id) const;
    size_t size() const { return m_size; }
    void clear();

private:
    size_t slotOf(AcDbObjectId id) const;  // the id's slot, or the free one where it would go
    void rehash(size_t slots);

    std::vector<AcDbStub*> m_slots;  // null when free; at most half of them are used
    size_t m_size = 0;
    unsigned m_shift = 64;
};
