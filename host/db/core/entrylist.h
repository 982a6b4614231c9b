#pragma once
// The entries of a container whose contents grow with the drawing (a block's entities, a symbol
// table's records). Undo files such a container without them and records, instead, each entry
// added or taken out and each name key pointed elsewhere while a command holds it, so that a
// command's step costs what it changed, not the size of the containers it touched.
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "db/core/objectid.h"

class AcDbObject;

struct AcDbEntryList {
    std::vector<AcDbObjectId> ids;
    std::map<std::string, AcDbObjectId, std::less<>> byName;  // a table's records by name key
};

// One change of a container's entries.
struct AcDbEntryEdit {
    enum Kind : unsigned char {
        kAdded,     // id put into the list at index
        kRemoved,   // id taken out of the list at index
        kKeyed,     // the name key led to previous (null: to nothing), now to id
        kReplaced,  // the whole list, from before to after
    };
    Kind kind = kAdded;
    unsigned index = 0;
    AcDbObjectId id, previous;
    std::string key;
    std::shared_ptr<const std::vector<AcDbObjectId>> before, after;
};

// Takes the edit back (undo) or makes it again.
void acdbHostApplyEntryEdit(AcDbEntryList& list, const AcDbEntryEdit& edit, bool undo);

namespace cadhost::db {
// Hooks of the containers: tell the undo of their database (if any) what changed.
void noteEntryAdded(const AcDbObject* container, size_t index, AcDbObjectId id);
void noteEntryRemoved(const AcDbObject* container, size_t index, AcDbObjectId id);
void noteEntryKeyed(const AcDbObject* container, const std::string& key, AcDbObjectId id, AcDbObjectId previous);
void noteEntriesReplaced(const AcDbObject* container, const std::vector<AcDbObjectId>& before,
                         const std::vector<AcDbObjectId>& after);
}  // namespace cadhost::db
