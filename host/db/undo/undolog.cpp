#include "db/undo/undolog.h"
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include "db/core/dwgmemfiler.h"
#include "db/core/entrylist.h"
#include "db/core/hostinternal.h"
#include "db/core/object.h"

namespace {
int g_depth = 0;
unsigned long long g_serial = 0;
std::string g_name;
// The logs that opened a group for the running command: each closes it when the command ends.
std::vector<AcDbUndoLog*> g_logsInGroup;

// A handle range longer than this is not searched for a seed that can be given back.
constexpr uint64_t kSeedScanSlack = 1024;
// A comparison filer that grew past this is not kept for the next command.
constexpr size_t kScratchKept = 64 * 1024;

// Appends the object's state to the data, with apart a container's state without its entries;
// answers where it starts, or -1 when it cannot be filed.
int64_t fileState(AcDbDwgMemoryFiler& data, AcDbObject* obj, bool apart) {
    AcDbEntryList entries;
    if (apart) obj->internalSwapEntries(entries);
    data.resetFilerStatus();
    data.seek(0, 2);
    const int64_t at = data.tell();
    obj->dwgOutFields(&data);
    if (apart) obj->internalSwapEntries(entries);
    if (data.filerStatus() == Acad::eOk) return at;
    data.resetFilerStatus();
    return -1;
}

bool isContainer(AcDbObject* obj) {
    AcDbEntryList entries;
    if (!obj->internalSwapEntries(entries)) return false;
    obj->internalSwapEntries(entries);
    return true;
}

// A header value as it is, or none when the variable is absent.
std::optional<AcDbHeaderValue> headerOf(AcDbDatabase* db, const std::string& name) {
    const auto& header = db->headerValues();
    auto it = header.find(name);
    return it == header.end() ? std::nullopt : std::optional<AcDbHeaderValue>(it->second);
}

void putHeader(AcDbDatabase* db, const std::string& name, const std::optional<AcDbHeaderValue>& value) {
    if (value) db->internalHeader()[name] = *value;
    else db->internalHeader().erase(name);
}

// Exactly the same value (points too: no tolerance).
bool sameValue(const std::optional<AcDbHeaderValue>& a, const std::optional<AcDbHeaderValue>& b) {
    if (!a || !b) return !a && !b;
    const auto* p = std::get_if<AcGePoint3d>(&*a);
    const auto* q = std::get_if<AcGePoint3d>(&*b);
    if (p || q) return p && q && p->x == q->x && p->y == q->y && p->z == q->z;
    return *a == *b;
}

// What a state filed for undo is and how it is read back.
struct Filed {
    AcDbDwgMemoryFiler* data = nullptr;
    int64_t at = -1;
    // A container's state without its entries: they stay as they are, but for the edits taken
    // back (undo) or made again.
    bool apart = false;
    const std::vector<AcDbEntryEdit>* edits = nullptr;
    bool undo = false;
};

// Reads a filed state back into an object open for write and sets its erase mark.
void restore(AcDbDatabase* db, AcDbObject* obj, const Filed& filed, bool erased, bool notifyErase, int& failures) {
    AcDbEntryList entries;
    if (filed.apart) obj->internalSwapEntries(entries);
    if (filed.data && filed.at >= 0) {
        filed.data->resetFilerStatus();
        if (filed.data->seek(filed.at, 0) != Acad::eOk || obj->dwgInFields(filed.data) != Acad::eOk) ++failures;
    }
    if (filed.apart && filed.edits) {
        if (filed.undo)
            for (auto it = filed.edits->rbegin(); it != filed.edits->rend(); ++it) acdbHostApplyEntryEdit(entries, *it, true);
        else
            for (const AcDbEntryEdit& edit : *filed.edits) acdbHostApplyEntryEdit(entries, edit, false);
    }
    if (filed.apart) obj->internalSwapEntries(entries);
    AcDbStub* stub = obj->objectId().stub();
    if (stub->erased != erased) {
        stub->erased = erased;
        if (notifyErase) db->fireObjectErased(obj, erased);
    }
    obj->recordGraphicsModified();
}
}  // namespace

struct AcDbUndoLog::Record {
    AcDbStub* stub = nullptr;
    // The state at the first write-open (not for created objects), in the group's data or, for
    // an object opened while another one was being filed, in a filer of its own. Shared, so
    // that a record moves with its data when a transaction hands it to the enclosing group.
    int64_t beforeAt = -1;
    std::shared_ptr<AcDbDwgMemoryFiler> before;
    int64_t afterAt = -1;  // in the group's after data, filed when the group is undone
    // A container's states leave its entries out; what the group did to them is in edits.
    std::unique_ptr<std::vector<AcDbEntryEdit>> edits;
    uint32_t beforeSize = 0;
    bool created = false;
    bool erasedBefore = false;
    bool erasedAfter = false;
    bool apart = false;
    bool undone = false;  // the last undo put it back (a redo makes the edits again)

    Filed beforeState() const { return {before.get(), beforeAt, apart, edits.get(), true}; }
    Filed afterState(AcDbDwgMemoryFiler* data) const { return {data, afterAt, apart, undone ? edits.get() : nullptr, false}; }
};

struct AcDbUndoLog::Group {
    std::string name;
    unsigned long long serial = 0;
    bool preview = false;      // never redone: a drag preview or a transaction
    bool transaction = false;  // ended into the enclosing group, or aborted
    std::vector<Record> records;
    std::unordered_map<const AcDbStub*, size_t> recorded;  // index in records, while the group is open
    // The header variables the group changed, each with its value before (none: it was absent)
    // and, once undone, after.
    std::map<std::string, std::optional<AcDbHeaderValue>> headerBefore, headerAfter;
    AcDbHandle seedBefore, seedAfter;
    // One undo filer for all states of the group: ids written once, one buffer.
    std::shared_ptr<AcDbDwgMemoryFiler> beforeData;
    std::unique_ptr<AcDbDwgMemoryFiler> afterData;
    bool empty() const { return records.empty() && headerBefore.empty(); }
};

AcDbUndoLog::AcDbUndoLog(AcDbDatabase* db) : m_db(db) {}

AcDbUndoLog::~AcDbUndoLog() { std::erase(g_logsInGroup, this); }

void AcDbUndoLog::clear() {
    m_undo.clear();
    m_redo.clear();
    m_previews.clear();
}

void AcDbUndoLog::openGroup(unsigned long long serial, const std::string& name) {
    if (!m_undo.empty() && m_undo.back()->serial == serial) return;
    auto group = std::make_unique<Group>();
    group->name = name;
    group->serial = serial;
    group->seedBefore = m_db->handseed();
    m_undo.push_back(std::move(group));
    if (std::find(g_logsInGroup.begin(), g_logsInGroup.end(), this) == g_logsInGroup.end()) g_logsInGroup.push_back(this);
}

// Whether the object is still as the record filed it before the group: cheap signs first, then
// its filed state compared.
bool AcDbUndoLog::unchanged(const Record& r, bool compareState) {
    AcDbStub* stub = r.stub;
    if (r.created || !stub->object || stub->writer || stub->erased != r.erasedBefore || r.beforeAt < 0 ||
        (r.edits && !r.edits->empty()))
        return false;
    if (!compareState) return true;
    AcDbObject* obj = nullptr;
    if (acdbOpenObject(obj, AcDbObjectId(stub), AcDb::kForRead, true) != Acad::eOk) return false;
    if (!m_scratch) m_scratch = std::make_unique<AcDbDwgMemoryFiler>(AcDb::kUndoFiler, m_db);
    m_scratch->reset();
    const bool same = fileState(*m_scratch, obj, r.apart) == 0 && m_scratch->size() == r.beforeSize &&
                      std::memcmp(m_scratch->data(), r.before->data() + r.beforeAt, r.beforeSize) == 0;
    obj->close();
    return same;
}

// A command that changed nothing leaves no step; one that changed something makes the last undo
// final. Objects are compared only until one differs: a step may keep some that did not change.
void AcDbUndoLog::closeGroup(unsigned long long serial) {
    if (m_undo.empty() || m_undo.back()->serial != serial) return;
    Group& group = *m_undo.back();
    std::erase_if(group.headerBefore, [&](const auto& entry) { return sameValue(headerOf(m_db, entry.first), entry.second); });
    const auto changed = [this](const Record& r) { return !unchanged(r, false); };
    const bool kept = !group.headerBefore.empty() || std::any_of(group.records.begin(), group.records.end(), changed) ||
                      !std::all_of(group.records.begin(), group.records.end(), [this](const Record& r) { return unchanged(r, true); });
    if (m_scratch && m_scratch->capacity() > kScratchKept) m_scratch.reset();
    if (!kept) {
        m_undo.pop_back();
        return;
    }
    m_redo.clear();
    group.records.shrink_to_fit();
    if (group.beforeData) group.beforeData->shrinkToFit();
    decltype(group.recorded)().swap(group.recorded);
}

AcDbUndoLog::Group* AcDbUndoLog::target() {
    if (m_undoing) return nullptr;
    if (!m_previews.empty()) return m_previews.back().get();
    if (g_depth == 0 || !m_db->undoRecording()) return nullptr;
    openGroup(g_serial, g_name);
    return m_undo.back().get();
}

AcDbUndoLog::Record* AcDbUndoLog::add(Group& group, AcDbStub* stub) {
    if (!group.recorded.emplace(stub, group.records.size()).second) return nullptr;
    Record& r = group.records.emplace_back();
    r.stub = stub;
    return &r;
}

void AcDbUndoLog::objectOpenedForWrite(AcDbStub* stub) {
    Group* group = target();
    if (!group || !stub->object || stub->unappended) return;
    if (!add(*group, stub)) return;
    const size_t index = group->records.size() - 1;
    const bool apart = isContainer(stub->object);
    group->records[index].erasedBefore = stub->erased;
    group->records[index].apart = apart;
    if (m_filing) {
        // Opened while another object files itself: its bytes cannot go between those.
        auto own = std::make_shared<AcDbDwgMemoryFiler>(AcDb::kUndoFiler, m_db);
        const int64_t at = fileState(*own, stub->object, apart);
        Record& r = group->records[index];
        r.beforeAt = at;
        r.beforeSize = static_cast<uint32_t>(own->size());
        r.before = std::move(own);
        return;
    }
    if (!group->beforeData) group->beforeData = std::make_shared<AcDbDwgMemoryFiler>(AcDb::kUndoFiler, m_db);
    m_filing = true;
    const int64_t at = fileState(*group->beforeData, stub->object, apart);
    m_filing = false;
    // Filing may have opened further objects and grown the list: the record is found by index.
    group->records[index].beforeAt = at;
    if (at >= 0) group->records[index].beforeSize = static_cast<uint32_t>(group->beforeData->size() - at);
    group->records[index].before = group->beforeData;
}

// The innermost open group that holds the container's state apart from its entries.
std::vector<AcDbEntryEdit>* AcDbUndoLog::entryEdits(AcDbStub* container) {
    if (m_undoing) return nullptr;
    auto recordIn = [container](Group& group) -> Record* {
        auto it = group.recorded.find(container);
        return it == group.recorded.end() ? nullptr : &group.records[it->second];
    };
    Record* r = nullptr;
    for (auto it = m_previews.rbegin(); !r && it != m_previews.rend(); ++it) r = recordIn(**it);
    if (!r && g_depth > 0 && m_db->undoRecording() && !m_undo.empty() && m_undo.back()->serial == g_serial)
        r = recordIn(*m_undo.back());
    if (!r || !r->apart) return nullptr;
    if (!r->edits) r->edits = std::make_unique<std::vector<AcDbEntryEdit>>();
    return r->edits.get();
}

bool AcDbUndoLog::wouldRecord(AcDbStub* stub) {
    Group* group = target();
    return group && stub->object && !stub->unappended && !group->recorded.count(stub);
}

void AcDbUndoLog::objectAppended(AcDbStub* stub) {
    Group* group = target();
    if (!group) {
        // A new object outside any group may take a handle that a redo would give back.
        if (!m_undoing && m_previews.empty()) m_redo.clear();
        return;
    }
    if (stub->handle < group->seedBefore) group->seedBefore = stub->handle;
    if (Record* r = add(*group, stub)) r->created = true;
}

void AcDbUndoLog::headerWillChange(const std::string& name) {
    Group* group = target();
    if (!group || group->headerBefore.count(name)) return;
    group->headerBefore.emplace(name, headerOf(m_db, name));
}

// Newest record first: every object back to its first recorded state, created ones out.
void AcDbUndoLog::rollBack(Group& group, int& failures) {
    m_undoing = true;
    group.seedAfter = m_db->handseed();
    // What a redo would put back; a preview is never redone.
    if (!group.preview) {
        if (!group.afterData) group.afterData = std::make_unique<AcDbDwgMemoryFiler>(AcDb::kUndoFiler, m_db);
        group.afterData->reset();
    }
    for (auto it = group.records.rbegin(); it != group.records.rend(); ++it) {
        Record& r = *it;
        AcDbObject* obj = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(obj, AcDbObjectId(r.stub), AcDb::kForWrite, true);
        if (es == Acad::eWasOpenForWrite && group.transaction && !r.created && r.stub->object) {
            // Held open for write by an enclosing transaction: put back in place, still open.
            restore(m_db, r.stub->object, r.beforeState(), r.erasedBefore, true, failures);
            continue;
        }
        r.undone = es == Acad::eOk;
        r.afterAt = -1;
        if (es != Acad::eOk) {
            ++failures;
            continue;
        }
        r.erasedAfter = r.stub->erased;
        if (group.afterData && !group.preview) r.afterAt = fileState(*group.afterData, obj, r.apart);
        if (r.created) {
            obj->close();
            m_db->internalUnappend(r.stub);
            m_db->fireObjectUnAppended(obj);
            continue;
        }
        restore(m_db, obj, r.beforeState(), r.erasedBefore, true, failures);
        obj->close();
    }
    group.headerAfter.clear();
    for (const auto& [name, value] : group.headerBefore) {
        group.headerAfter.emplace(name, headerOf(m_db, name));
        putHeader(m_db, name, value);
    }
    // The handles the group used go back when nothing else has taken one since.
    const AcDbHandle seed = m_db->handseed();
    if (group.seedBefore < seed &&
        seed.value() - group.seedBefore.value() <= group.records.size() * 4 + kSeedScanSlack) {
        bool free = true;
        for (AcDbHandle h = group.seedBefore; free && h < seed; ++h) free = !m_db->internalHandleInUse(h);
        if (free) m_db->internalSetHandseed(group.seedBefore);
    }
    m_undoing = false;
}

// Oldest record first: every object to the state the undo took it from.
void AcDbUndoLog::rollForward(Group& group, int& failures) {
    m_undoing = true;
    for (Record& r : group.records) {
        if (!r.undone) continue;  // the undo could not open it: it is still as the redo would leave it
        if (r.created) m_db->internalReappend(r.stub);
        AcDbObject* obj = nullptr;
        if (acdbOpenObject(obj, AcDbObjectId(r.stub), AcDb::kForWrite, true) != Acad::eOk) {
            ++failures;
            continue;
        }
        restore(m_db, obj, r.afterState(group.afterData.get()), r.erasedAfter, !r.created, failures);
        obj->close();
        if (r.created) m_db->fireObjectReAppended(obj);
    }
    for (const auto& [name, value] : group.headerAfter) putHeader(m_db, name, value);
    if (m_db->handseed() < group.seedAfter) m_db->internalSetHandseed(group.seedAfter);
    m_undoing = false;
}

// The running command's own group (that of U or REDO) is no step to undo.
void AcDbUndoLog::dropOwnGroup() {
    if (g_depth == 0 || m_undo.empty() || m_undo.back()->serial != g_serial) return;
    std::unique_ptr<Group> own = std::move(m_undo.back());
    m_undo.pop_back();
    if (!own->empty()) {
        int ignored = 0;
        rollBack(*own, ignored);
    }
}

size_t AcDbUndoLog::bytes() const {
    size_t n = 0;
    auto headerBytes = [](const auto& header) {
        size_t b = 0;
        for (const auto& [name, value] : header) b += sizeof(name) + name.capacity() + sizeof(value);
        return b;
    };
    std::unordered_set<const AcDbDwgMemoryFiler*> filers;
    auto filerBytes = [&filers](const AcDbDwgMemoryFiler* f) {
        return f && filers.insert(f).second ? sizeof(AcDbDwgMemoryFiler) + f->capacity() : 0;
    };
    for (const auto* list : {&m_undo, &m_redo, &m_previews})
        for (const std::unique_ptr<Group>& g : *list) {
            n += sizeof(Group) + g->name.capacity() + g->records.capacity() * sizeof(Record);
            n += g->recorded.size() * (sizeof(void*) * 3) + headerBytes(g->headerBefore) + headerBytes(g->headerAfter);
            n += filerBytes(g->beforeData.get()) + filerBytes(g->afterData.get());
            for (const Record& r : g->records) {
                n += filerBytes(r.before.get());
                if (!r.edits) continue;
                n += sizeof(*r.edits) + r.edits->capacity() * sizeof(AcDbEntryEdit);
                for (const AcDbEntryEdit& e : *r.edits) {
                    n += e.key.capacity();
                    if (e.before) n += e.before->capacity() * sizeof(AcDbObjectId);
                    if (e.after) n += e.after->capacity() * sizeof(AcDbObjectId);
                }
            }
        }
    return n;
}

int AcDbUndoLog::undoableGroups() const {
    int n = static_cast<int>(m_undo.size());
    if (n > 0 && g_depth > 0 && m_undo.back()->serial == g_serial) --n;
    return n;
}

std::vector<std::string> AcDbUndoLog::undo(int count, int* failures) {
    std::vector<std::string> names;
    int failed = 0;
    dropOwnGroup();
    std::vector<std::unique_ptr<Group>> undone;
    while (count-- > 0 && !m_undo.empty()) {
        std::unique_ptr<Group> group = std::move(m_undo.back());
        m_undo.pop_back();
        rollBack(*group, failed);
        names.push_back(group->name);
        undone.push_back(std::move(group));
    }
    if (!undone.empty()) {
        std::reverse(undone.begin(), undone.end());
        m_redo = std::move(undone);
    }
    if (failures) *failures = failed;
    return names;
}

std::vector<std::string> AcDbUndoLog::redo(int* failures) {
    std::vector<std::string> names;
    int failed = 0;
    dropOwnGroup();
    for (std::unique_ptr<Group>& group : m_redo) {
        rollForward(*group, failed);
        names.push_back(group->name);
        m_undo.push_back(std::move(group));
    }
    m_redo.clear();
    if (failures) *failures = failed;
    return names;
}

void AcDbUndoLog::beginPreview() {
    auto group = std::make_unique<Group>();
    group->preview = true;
    group->seedBefore = m_db->handseed();
    m_previews.push_back(std::move(group));
}

void AcDbUndoLog::endPreview() {
    if (m_previews.empty()) return;
    std::unique_ptr<Group> group = std::move(m_previews.back());
    m_previews.pop_back();
    int failures = 0;
    rollBack(*group, failures);
}

void AcDbUndoLog::beginTransaction() {
    beginPreview();
    m_previews.back()->transaction = true;
}

bool AcDbUndoLog::inTransaction() const { return !m_previews.empty() && m_previews.back()->transaction; }

// The records go to the enclosing group; those of objects it already holds keep its older state.
void AcDbUndoLog::endTransaction() {
    if (!inTransaction()) return;
    std::unique_ptr<Group> done = std::move(m_previews.back());
    m_previews.pop_back();
    Group* parent = target();
    if (!parent || done->empty()) return;
    for (Record& r : done->records) {
        auto [it, fresh] = parent->recorded.emplace(r.stub, parent->records.size());
        if (fresh) {
            parent->records.push_back(std::move(r));
            continue;
        }
        // The enclosing group keeps its older state; a container's edits follow its own.
        Record& older = parent->records[it->second];
        if (!older.apart || !r.edits) continue;
        if (!older.edits) older.edits = std::move(r.edits);
        else older.edits->insert(older.edits->end(), r.edits->begin(), r.edits->end());
    }
    for (auto& [name, value] : done->headerBefore) parent->headerBefore.emplace(name, std::move(value));
    if (done->seedBefore < parent->seedBefore) parent->seedBefore = done->seedBefore;
}

int AcDbUndoLog::abortTransaction() {
    if (!inTransaction()) return 0;
    std::unique_ptr<Group> group = std::move(m_previews.back());
    m_previews.pop_back();
    int failures = 0;
    rollBack(*group, failures);
    return failures;
}

void acdbHostBeginUndoGroup(AcDbDatabase* db, const char* name) {
    if (g_depth++ > 0) return;
    ++g_serial;
    g_name = name ? name : "";
    if (!db) return;
    AcDbUndoLog& log = db->internalUndoLog();
    if (db->undoRecording()) log.openGroup(g_serial, g_name);
}

void acdbHostEndUndoGroup() {
    if (g_depth == 0 || --g_depth > 0) return;
    std::vector<AcDbUndoLog*> logs;
    logs.swap(g_logsInGroup);
    for (AcDbUndoLog* log : logs) log->closeGroup(g_serial);
}

bool acdbHostUndoGroupActive() { return g_depth > 0; }

AcDbUndoPreviewScope::AcDbUndoPreviewScope(AcDbDatabase* db) : m_db(db) {
    if (m_db) m_db->internalUndoLog().beginPreview();
}

AcDbUndoPreviewScope::~AcDbUndoPreviewScope() {
    if (m_db && cadhost::db::isLiveDatabase(m_db) && m_db->undoLog()) m_db->undoLog()->endPreview();
}
