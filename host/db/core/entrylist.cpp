#include "db/core/entrylist.h"
#include <algorithm>
#include "db/core/database.h"
#include "db/undo/undolog.h"

namespace {
// Takes the id out, at its index when it is still there, else its last place.
void takeOut(std::vector<AcDbObjectId>& ids, size_t index, AcDbObjectId id) {
    if (index < ids.size() && ids[index] == id) {
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    auto it = std::find(ids.rbegin(), ids.rend(), id);
    if (it != ids.rend()) ids.erase(std::next(it).base());
}

void putIn(std::vector<AcDbObjectId>& ids, size_t index, AcDbObjectId id) {
    ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(std::min(index, ids.size())), id);
}

// The edits the undo of the container's database keeps for it now, or null.
std::vector<AcDbEntryEdit>* editsOf(const AcDbObject* container) {
    AcDbDatabase* db = container->database();
    AcDbUndoLog* log = db ? db->undoLog() : nullptr;
    AcDbStub* stub = container->objectId().stub();
    return log && stub ? log->entryEdits(stub) : nullptr;
}
}  // namespace

void acdbHostApplyEntryEdit(AcDbEntryList& list, const AcDbEntryEdit& edit, bool undo) {
    switch (edit.kind) {
    case AcDbEntryEdit::kAdded:
    case AcDbEntryEdit::kRemoved:
        if (undo == (edit.kind == AcDbEntryEdit::kAdded)) takeOut(list.ids, edit.index, edit.id);
        else putIn(list.ids, edit.index, edit.id);
        break;
    case AcDbEntryEdit::kKeyed: {
        const AcDbObjectId to = undo ? edit.previous : edit.id;
        if (to.isNull()) list.byName.erase(edit.key);
        else list.byName[edit.key] = to;
        break;
    }
    case AcDbEntryEdit::kReplaced:
        if (const auto& ids = undo ? edit.before : edit.after) list.ids = *ids;
        break;
    }
}

namespace cadhost::db {
void noteEntryAdded(const AcDbObject* container, size_t index, AcDbObjectId id) {
    if (auto* edits = editsOf(container)) edits->push_back({AcDbEntryEdit::kAdded, static_cast<unsigned>(index), id, {}, {}, {}, {}});
}

void noteEntryRemoved(const AcDbObject* container, size_t index, AcDbObjectId id) {
    if (auto* edits = editsOf(container)) edits->push_back({AcDbEntryEdit::kRemoved, static_cast<unsigned>(index), id, {}, {}, {}, {}});
}

void noteEntryKeyed(const AcDbObject* container, const std::string& key, AcDbObjectId id, AcDbObjectId previous) {
    if (auto* edits = editsOf(container)) edits->push_back({AcDbEntryEdit::kKeyed, 0, id, previous, key, {}, {}});
}

void noteEntriesReplaced(const AcDbObject* container, const std::vector<AcDbObjectId>& before,
                         const std::vector<AcDbObjectId>& after) {
    auto* edits = editsOf(container);
    if (!edits) return;
    edits->push_back({AcDbEntryEdit::kReplaced, 0, {}, {}, {}, std::make_shared<const std::vector<AcDbObjectId>>(before),
                      std::make_shared<const std::vector<AcDbObjectId>>(after)});
}
}  // namespace cadhost::db
