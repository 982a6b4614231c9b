#include "db/core/proxygroups.h"
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "db/dxf/dxffiler.h"
#include "db/dxf/dxftext.h"
#include "db/dxf/dxftokens.h"
#include "db/entities/entitysupport.h"
#include "db/core/hostinternal.h"

using cadhost::dxf::ValueKind;

namespace cadhost::db {
namespace {

std::string realText(double v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf - 3, v);
    char* p = r.ptr;
    if (!std::memchr(buf, '.', static_cast<size_t>(p - buf)) && !std::memchr(buf, 'e', static_cast<size_t>(p - buf)) &&
        !std::memchr(buf, 'n', static_cast<size_t>(p - buf))) {
        *p++ = '.';
        *p++ = '0';
    }
    return std::string(buf, p);
}

bool isPointCode(int code) {
    return (code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210 ||
           (code >= 1010 && code <= 1013);
}


// A kept group through a filer that is not a file: typed by its code (a point from its
// coordinate groups).
Acad::ErrorStatus writeTyped(AcDbDxfFiler* filer, const ProxyDxfGroups& groups, int& i) {
    const int code = groups[i].first;
    const std::string& text = groups[i].second;
    auto real = [](const std::string& t) { return cadhost::dxf::parseDouble(t); };
    switch (cadhost::dxf::kindOfGroupCode(code)) {
        case ValueKind::Double: {
            auto x = real(text);
            if (!x) break;
            if (!isPointCode(code)) return filer->writeDouble(code, *x);
            double xyz[3] = {*x, 0, 0};
            int dims = 1;
            while (dims < 3 && i + 1 < groups.length() && groups[i + 1].first == code + 10 * dims) {
                auto c = real(groups[i + 1].second);
                if (!c) break;
                xyz[dims++] = *c;
                ++i;
            }
            if (dims == 2) return filer->writePoint2d(code, AcGePoint2d(xyz[0], xyz[1]));
            return filer->writePoint3d(code, AcGePoint3d(xyz[0], xyz[1], xyz[2]));
        }
        case ValueKind::Int16:
        case ValueKind::Bool: {
            auto v = cadhost::dxf::parseInt(text);
            if (v && *v >= -32768 && *v <= 32767) return filer->writeInt16(code, static_cast<Adesk::Int16>(*v));
            if (auto x = real(text)) return filer->writeDouble(code, *x);  // a real filed under an integer code
            break;
        }
        case ValueKind::Int32: {
            auto v = cadhost::dxf::parseInt(text);
            if (v) return filer->writeInt32(code, *v);
            if (auto x = real(text)) return filer->writeDouble(code, *x);
            break;
        }
        case ValueKind::Handle: {
            auto h = cadhost::dxf::parseHandle(text);
            if (h) return filer->writeAcDbHandle(code, AcDbHandle(*h));
            break;
        }
        case ValueKind::Binary: {
            std::vector<uint8_t> bytes;
            bool ok = text.size() % 2 == 0;
            for (size_t k = 0; ok && k < text.size(); k += 2) {
                int hi = cadhost::dxf::hexDigit(text[k]), lo = cadhost::dxf::hexDigit(text[k + 1]);
                ok = hi >= 0 && lo >= 0;
                bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
            }
            if (ok) return filer->writeBytes(code, bytes.data(), static_cast<uint32_t>(bytes.size()));
            break;
        }
        default: break;
    }
    return filer->writeString(code, text.c_str());
}

}  // namespace

void keepGroup(const resbuf& rb, ProxyDxfGroups& groups) {
    const int code = rb.restype;
    switch (cadhost::dxf::kindOfGroupCode(code)) {
        case ValueKind::String: groups.append({code, cadhost::ent::groupString(rb)}); break;
        case ValueKind::Double:
            if (isPointCode(code)) {
                for (int i = 0; i < 3; ++i) groups.append({code + 10 * i, realText(rb.resval.rpoint[i])});
            } else {
                groups.append({code, realText(rb.resval.rreal)});
            }
            break;
        case ValueKind::Int16:
        case ValueKind::Bool: groups.append({code, std::to_string(rb.resval.rint)}); break;
        case ValueKind::Int32: groups.append({code, std::to_string(rb.resval.rlong)}); break;
        case ValueKind::Int64: groups.append({code, std::to_string(rb.resval.rlname[0])}); break;
        case ValueKind::Handle:
            groups.append({code, AcDbHandle(static_cast<uint64_t>(rb.resval.rlname[0])).ascii()});
            break;
        case ValueKind::Binary: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            std::string hex;
            const auto* bytes = reinterpret_cast<const unsigned char*>(rb.resval.rbinary.buf);
            for (int i = 0; bytes && i < rb.resval.rbinary.clen; ++i) {
                hex += kHex[bytes[i] >> 4];
                hex += kHex[bytes[i] & 15];
            }
            groups.append({code, hex});
            break;
        }
    }
}

Acad::ErrorStatus readProxyGroups(AcDbDxfFiler* filer, ProxyDxfGroups& groups) {
    ProxyDxfGroups read;
    resbuf rb;
    Acad::ErrorStatus es = Acad::eOk;
    while (cadhost::ent::nextGroup(filer, rb, es)) keepGroup(rb, read);
    if (es != Acad::eOk) return es;
    groups = read;
    return filer->filerStatus();
}

Acad::ErrorStatus writeProxyGroups(AcDbDxfFiler* filer, const ProxyDxfGroups& groups) {
    const bool file = dynamic_cast<AcDbDxfOutFiler*>(filer) != nullptr;
    for (int i = 0; i < groups.length(); ++i) {
        Acad::ErrorStatus es =
            file ? filer->writeString(groups[i].first, groups[i].second.c_str()) : writeTyped(filer, groups, i);
        if (es != Acad::eOk) return es;
    }
    return filer->filerStatus();
}

namespace {
enum class Reference { kNone, kSoftPointer, kHardPointer, kSoftOwner, kHardOwner };

Reference referenceOf(int code) {
    if (code >= 330 && code <= 339) return Reference::kSoftPointer;
    if ((code >= 340 && code <= 349) || (code >= 390 && code <= 399) || code == 480 || code == 481)
        return Reference::kHardPointer;
    if (code >= 350 && code <= 359) return Reference::kSoftOwner;
    if (code >= 360 && code <= 369) return Reference::kHardOwner;
    return Reference::kNone;
}

void writeReference(AcDbDwgFiler* filer, Reference kind, AcDbObjectId id) {
    switch (kind) {
        case Reference::kSoftPointer: filer->writeSoftPointerId(AcDbSoftPointerId(id)); break;
        case Reference::kHardPointer: filer->writeHardPointerId(AcDbHardPointerId(id)); break;
        case Reference::kSoftOwner: filer->writeSoftOwnershipId(AcDbSoftOwnershipId(id)); break;
        default: filer->writeHardOwnershipId(AcDbHardOwnershipId(id)); break;
    }
}

AcDbObjectId readReference(AcDbDwgFiler* filer, Reference kind) {
    switch (kind) {
        case Reference::kSoftPointer: { AcDbSoftPointerId id; filer->readSoftPointerId(&id); return id; }
        case Reference::kHardPointer: { AcDbHardPointerId id; filer->readHardPointerId(&id); return id; }
        case Reference::kSoftOwner: { AcDbSoftOwnershipId id; filer->readSoftOwnershipId(&id); return id; }
        default: { AcDbHardOwnershipId id; filer->readHardOwnershipId(&id); return id; }
    }
}
}  // namespace

void writeProxyGroups(AcDbDwgFiler* filer, const ProxyDxfGroups& groups, AcDbDatabase* db) {
    const bool ids = filer->filerType() != AcDb::kFileFiler;
    filer->writeInt32(groups.length());
    for (const ProxyDxfGroup& g : groups) {
        filer->writeInt32(g.first);
        const Reference kind = ids ? referenceOf(g.first) : Reference::kNone;
        AcDbObjectId id;
        if (kind != Reference::kNone && db) {
            const uint64_t handle = cadhost::dxf::parseHandle(g.second).value_or(0);
            if (handle && db->getAcDbObjectId(id, false, AcDbHandle(handle)) != Acad::eOk) id = AcDbObjectId::kNull;
        }
        if (kind != Reference::kNone) filer->writeBool(!id.isNull());
        if (id.isNull())
            filer->writeString(g.second.c_str());
        else
            writeReference(filer, kind, id);
    }
}

AcDbDatabase* handleDatabase(AcDbDatabase* readFrom, AcDbDatabase* own) {
    return readFrom && readFrom != own && isLiveDatabase(readFrom) ? readFrom : own;
}

Acad::ErrorStatus readProxyGroups(AcDbDwgFiler* filer, ProxyDxfGroups& groups, AcDbDatabase** handles) {
    const bool ids = filer->filerType() != AcDb::kFileFiler;
    AcDbDatabase* from = nullptr;
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    if (filer->filerStatus() == Acad::eOk && count < 0) filer->setFilerStatus(Acad::eFilerError);
    ProxyDxfGroups read;
    for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int32 code = 0;
        filer->readInt32(&code);
        const Reference kind = ids ? referenceOf(code) : Reference::kNone;
        bool isId = false;
        if (kind != Reference::kNone) filer->readBool(&isId);
        if (isId) {
            // A reference that nothing translates to stays the null handle.
            const AcDbObjectId id = readReference(filer, kind);
            if (!id.isNull()) from = id.database();
            read.append({code, id.isNull() ? std::string("0") : id.handle().ascii()});
        } else {
            read.append({code, readDwgText(filer)});
        }
    }
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    groups = read;
    if (handles) *handles = from;
    return Acad::eOk;
}

}  // namespace cadhost::db
