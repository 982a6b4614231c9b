// The concrete symbol table records and their DWG fields.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "rx/rxclass.h"
#include "db/core/database.h"
#include "db/core/hostinternal.h"
#include "db/dwg/dwgfilefiler.h"
#include "db/dwg/dwglineweight.h"
#include "gi/palette.h"
#include "db/dwg/dwgfileoutfiler.h"
#include "db/dwg/dwgsectionwriters.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, "LAYER", ACRX_HOST_CONS(AcDbLayerTableRecord))
ACRX_HOST_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, "LTYPE", ACRX_HOST_CONS(AcDbLinetypeTableRecord))
ACRX_HOST_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, "STYLE", ACRX_HOST_CONS(AcDbTextStyleTableRecord))
ACRX_HOST_DEFINE_MEMBERS(AcDbViewportTableRecord, AcDbSymbolTableRecord, "VPORT", ACRX_HOST_CONS(AcDbViewportTableRecord))
ACRX_HOST_DEFINE_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, "APPID", ACRX_HOST_CONS(AcDbRegAppTableRecord))
ACRX_HOST_DEFINE_MEMBERS(AcDbUCSTableRecord, AcDbSymbolTableRecord, "UCS", ACRX_HOST_CONS(AcDbUCSTableRecord))
ACRX_HOST_DEFINE_MEMBERS(AcDbViewTableRecord, AcDbSymbolTableRecord, "VIEW", ACRX_HOST_CONS(AcDbViewTableRecord))
ACRX_HOST_DEFINE_MEMBERS(AcDbDimStyleTableRecord, AcDbSymbolTableRecord, "DIMSTYLE", ACRX_HOST_CONS(AcDbDimStyleTableRecord))

#define CADHOST_PLAIN_RECORD_MEMBERS(RECORD) \
    RECORD::RECORD() = default;              \
    RECORD::~RECORD() = default;
CADHOST_PLAIN_RECORD_MEMBERS(AcDbRegAppTableRecord)
CADHOST_PLAIN_RECORD_MEMBERS(AcDbUCSTableRecord)
CADHOST_PLAIN_RECORD_MEMBERS(AcDbViewTableRecord)
CADHOST_PLAIN_RECORD_MEMBERS(AcDbDimStyleTableRecord)

using cadhost::db::dwg::DwgFileFiler;
using cadhost::db::dwg::DwgVersion;

namespace {
// A drawing file's value that no record may take (not finite) fails the read.
bool finiteOrFail(DwgFileFiler& f, std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) {
            f.setFilerStatus(Acad::eFilerError);
            return false;
        }
    return true;
}

// The colour index of a table's colour: R2004 files keep it in the low byte of the value
// whose high byte says "by index" (0xC3), by layer (0xC0) or by block (0xC1); a true colour
// (0xC2) without an index of its own takes the nearest.
int colorIndexOf(const cadhost::db::dwg::DwgColor& color) {
    const int sign = color.index < 0 ? -1 : 1;
    switch (color.rgb >> 24) {
    case 0xC0: return 256;
    case 0xC1: return 0;
    case 0xC3: return sign * static_cast<int>(color.rgb & 0xFF);
    case 0xC2:
        if (color.index != 0) return color.index;
        return acgiNearestColorIndex({static_cast<uint8_t>(color.rgb >> 16), static_cast<uint8_t>(color.rgb >> 8),
                                      static_cast<uint8_t>(color.rgb)});
    default: return color.index;
    }
}

Acad::ErrorStatus readText(AcDbDwgFiler* filer, std::string& out) {
    std::string text = cadhost::db::readDwgText(filer);
    if (filer->filerStatus() == Acad::eOk) out = std::move(text);
    return filer->filerStatus();
}
}  // namespace

// Layers.
AcDbLayerTableRecord::AcDbLayerTableRecord() = default;
AcDbLayerTableRecord::~AcDbLayerTableRecord() = default;

Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
    assertWriteEnabled();
    setFlags(static_cast<Adesk::Int16>(frozen ? (flags() | 1) : (flags() & ~1)));
    return Acad::eOk;
}

void AcDbLayerTableRecord::setIsLocked(bool locked) {
    assertWriteEnabled();
    setFlags(static_cast<Adesk::Int16>(locked ? (flags() | 4) : (flags() & ~4)));
}

Acad::ErrorStatus AcDbLayerTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) {
        auto& out = f->data();
        const int bits = flags();
        out.BS(static_cast<int16_t>((bits & 1) | (m_off ? 2 : 0) | (bits & 2 ? 4 : 0) | (bits & 4 ? 8 : 0) |
                                    (m_plot ? 16 : 0) | (cadhost::db::dwg::dwgLineWeightIndex(m_weight) << 5)));
        cadhost::db::dwg::DwgColor color;
        color.index = static_cast<int16_t>(m_color.colorIndex());
        out.CMC(color);
        f->handles().H({5, 0});  // the plot style
        f->writeId(m_linetype, 5);
        return f->filerStatus();
    }
    filer->writeUInt16(m_color.colorIndex());
    filer->writeBool(m_off);
    filer->writeBool(m_plot);
    filer->writeHardPointerId(AcDbHardPointerId(m_linetype));
    filer->writeInt16(static_cast<Adesk::Int16>(m_weight));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLayerTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
    // A drawing file: R13/R14 a bit each for frozen, on, frozen in new viewports and locked;
    // R2000 on one BS with the plot bit and the lineweight index; a negative colour is off too.
    if (auto* f = DwgFileFiler::cast(filer)) {
        auto& in = f->data();
        int bits = flags() & (16 | 64);
        bool off = false, plot = true;
        AcDb::LineWeight weight = AcDb::kLnWtByLwDefault;
        if (!in.atLeast(DwgVersion::R2000)) {
            if (in.B()) bits |= 1;
            off = !in.B();
            if (in.B()) bits |= 2;
            if (in.B()) bits |= 4;
        } else {
            const int values = static_cast<uint16_t>(in.BS());
            bits |= (values & 1) | (values & 4 ? 2 : 0) | (values & 8 ? 4 : 0);
            off = values & 2;
            plot = values & 16;
            weight = cadhost::db::dwg::dwgLineWeight((values & 0x3E0) >> 5);
        }
        const int index = colorIndexOf(in.CMC());
        if (in.atLeast(DwgVersion::R2000)) f->readId();  // the plot style
        AcDbObjectId linetype = f->readId();
        if (f->filerStatus() != Acad::eOk) return f->filerStatus();
        const int c = std::abs(index);
        setFlags(static_cast<Adesk::Int16>(bits));
        m_off = off || index < 0;
        m_color = AcCmColor::fromIndex(static_cast<Adesk::UInt16>(c >= 1 && c <= 255 ? c : 7));
        m_plot = plot;
        m_weight = weight;
        AcDbDatabase* db = f->database();
        m_linetype = linetype.isNull() && db ? db->continuousLinetype() : linetype;
        return Acad::eOk;
    }
    Adesk::UInt16 color = 7;
    bool off = false, plot = true;
    AcDbHardPointerId linetype;
    Adesk::Int16 weight = AcDb::kLnWtByLwDefault;
    filer->readUInt16(&color);
    filer->readBool(&off);
    filer->readBool(&plot);
    filer->readHardPointerId(&linetype);
    filer->readInt16(&weight);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_color = AcCmColor::fromIndex(color);
    m_off = off;
    m_plot = plot;
    m_linetype = linetype;
    m_weight = static_cast<AcDb::LineWeight>(weight);
    return Acad::eOk;
}

// Linetypes: dash lengths, positive for dashes, negative for gaps, zero for dots.
AcDbLinetypeTableRecord::AcDbLinetypeTableRecord() = default;
AcDbLinetypeTableRecord::~AcDbLinetypeTableRecord() = default;

Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const char* text) {
    assertWriteEnabled();
    m_comments = text ? text : "";
    return Acad::eOk;
}

double AcDbLinetypeTableRecord::patternLength() const {
    assertReadEnabled();
    double total = 0.0;
    for (double d : m_dashes) total += std::fabs(d);
    return total;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) {
        // Simple dashes only: no shapes, no text area in use.
        auto& out = f->data();
        const int n = std::min(m_dashes.length(), 255);
        double length = 0.0;
        for (int i = 0; i < n; ++i) length += std::fabs(m_dashes[i]);
        out.TV(m_comments);
        out.BD(length);
        out.RC('A');
        out.RC(static_cast<uint8_t>(n));
        for (int i = 0; i < n; ++i) {
            out.BD(m_dashes[i]);
            out.BS(0);
            out.RD(0.0);
            out.RD(0.0);
            out.BD(1.0);
            out.BD(0.0);
            out.BS(0);
        }
        const uint8_t area[256] = {};
        out.bytes(area, sizeof area);
        for (int i = 0; i < n; ++i) f->handles().H({5, 0});
        return f->filerStatus();
    }
    filer->writeString(m_comments.c_str());
    filer->writeInt32(m_dashes.length());
    for (double d : m_dashes) filer->writeDouble(d);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
    // A drawing file: the description, the pattern length, the alignment, the dashes (length,
    // shape number, offset, scale, rotation, shape flags), the text area of the dashes' texts;
    // a shape file handle per dash.
    if (auto* f = DwgFileFiler::cast(filer)) {
        auto& in = f->data();
        std::string comments = in.TV();
        in.BD();
        in.RC();
        const int n = in.RC();
        AcDbDoubleArray dashes;
        for (int i = 0; i < n && in.ok(); ++i) {
            const double length = in.BD();
            in.BS();
            const double x = in.RD(), y = in.RD(), scale = in.BD(), rotation = in.BD();
            in.BS();
            if (!finiteOrFail(*f, {length, x, y, scale, rotation})) return f->filerStatus();
            dashes.append(length);
        }
        uint8_t area[256];
        in.bytes(area, sizeof area);
        for (int i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) f->readId();
        if (f->filerStatus() != Acad::eOk) return f->filerStatus();
        m_comments = std::move(comments);
        m_dashes = dashes;
        return Acad::eOk;
    }
    std::string comments;
    Adesk::Int32 n = 0;
    readText(filer, comments);
    filer->readInt32(&n);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (n < 0 || n > 4096) {
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    AcDbDoubleArray dashes;
    for (Adesk::Int32 i = 0; i < n && filer->filerStatus() == Acad::eOk; ++i) {
        double d = 0.0;
        filer->readDouble(&d);
        dashes.append(d);
    }
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_comments = comments;
    m_dashes = dashes;
    return Acad::eOk;
}

// Text styles.
AcDbTextStyleTableRecord::AcDbTextStyleTableRecord() = default;
AcDbTextStyleTableRecord::~AcDbTextStyleTableRecord() = default;

Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const char* name) {
    assertWriteEnabled();
    m_file = name ? name : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const char* name) {
    assertWriteEnabled();
    m_bigFont = name ? name : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) {
        auto& out = f->data();
        out.B(flags() & 1);
        out.B(flags() & 4);
        out.BD(m_size);
        out.BD(m_xScale);
        out.BD(m_oblique);
        out.RC(m_flagBits);
        out.BD(m_prior);
        out.TV(m_file);
        out.TV(m_bigFont);
        return f->filerStatus();
    }
    filer->writeDouble(m_size);
    filer->writeDouble(m_xScale);
    filer->writeDouble(m_oblique);
    filer->writeDouble(m_prior);
    filer->writeUInt8(m_flagBits);
    filer->writeString(m_file.c_str());
    filer->writeString(m_bigFont.c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
    // A drawing file: shape file and vertical bits, fixed height, width factor, obliquing angle
    // (radians), generation flags, last height, font file and big font file.
    if (auto* f = DwgFileFiler::cast(filer)) {
        auto& in = f->data();
        int bits = flags() & (16 | 64);
        if (in.B()) bits |= 1;
        if (in.B()) bits |= 4;
        const double size = in.BD(), xScale = in.BD(), oblique = in.BD();
        const uint8_t generation = in.RC();
        const double prior = in.BD();
        std::string file = in.TV();
        std::string bigFont = in.TV();
        if (f->filerStatus() != Acad::eOk) return f->filerStatus();
        if (!finiteOrFail(*f, {size, xScale, oblique, prior})) return f->filerStatus();
        setFlags(static_cast<Adesk::Int16>(bits));
        m_size = size;
        m_xScale = xScale;
        m_oblique = oblique;
        m_prior = prior;
        m_flagBits = generation;
        m_file = std::move(file);
        m_bigFont = std::move(bigFont);
        return Acad::eOk;
    }
    double size = 0, xScale = 1, oblique = 0, prior = 0.2;
    Adesk::UInt8 bits = 0;
    std::string file, bigFont;
    filer->readDouble(&size);
    filer->readDouble(&xScale);
    filer->readDouble(&oblique);
    filer->readDouble(&prior);
    filer->readUInt8(&bits);
    readText(filer, file);
    readText(filer, bigFont);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_size = size;
    m_xScale = xScale;
    m_oblique = oblique;
    m_prior = prior;
    m_flagBits = bits;
    m_file = file;
    m_bigFont = bigFont;
    return Acad::eOk;
}

// Viewports.
AcDbViewportTableRecord::AcDbViewportTableRecord() = default;
AcDbViewportTableRecord::~AcDbViewportTableRecord() = default;

Acad::ErrorStatus AcDbViewportTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) {
        // The settings the record does not keep take the defaults of a new drawing.
        auto& out = f->data();
        const bool r2000 = out.atLeast(DwgVersion::R2000);
        out.BD(m_height);
        out.BD(m_width);
        out.RD2(m_center);
        out.BD3(AcGePoint3d::kOrigin);
        out.BD3(AcGePoint3d(m_direction.x, m_direction.y, m_direction.z));
        for (double v : {0.0, 50.0, 0.0, 0.0}) out.BD(v);  // twist, lens length, front and back clip
        out.bits(0, 4);
        if (r2000) out.RC(0);
        out.RD2(AcGePoint2d(0, 0));
        out.RD2(AcGePoint2d(1, 1));
        out.B(false), out.BS(1000), out.B(true), out.bits(3, 2);
        out.B(false), out.RD2(AcGePoint2d(0.5, 0.5));
        out.B(false), out.B(false), out.BS(0), out.BD(0.0), out.RD2(AcGePoint2d(0, 0)), out.RD2(AcGePoint2d(0.5, 0.5));
        if (r2000) {
            out.B(false), out.B(true);
            out.BD3(AcGePoint3d::kOrigin), out.BD3(AcGePoint3d(1, 0, 0)), out.BD3(AcGePoint3d(0, 1, 0));
            out.BD(0.0), out.BS(0);
            f->handles().H({5, 0});
            f->handles().H({5, 0});
        }
        return f->filerStatus();
    }
    filer->writePoint2d(m_center);
    filer->writeDouble(m_height);
    filer->writeDouble(m_width);
    filer->writeVector3d(m_direction);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewportTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
    // A drawing file: the view (height, width, centre, target, direction, twist, lens, clipping,
    // mode; R2000 the render mode), the corners, the zoom, icon, grid and snap settings and
    // R2000 the viewport's UCS; R2000 the named and base UCS handles. The record keeps the
    // centre, the height, the width and the direction.
    if (auto* f = DwgFileFiler::cast(filer)) {
        auto& in = f->data();
        const bool r2000 = in.atLeast(DwgVersion::R2000);
        const double height = in.BD(), width = in.BD();
        const AcGePoint2d center = in.RD2();
        in.BD3();
        const AcGePoint3d direction = in.BD3();
        in.BD(), in.BD(), in.BD(), in.BD();  // twist, lens length, front and back clip
        in.bits(4);                          // view mode
        if (r2000) in.RC();                  // render mode
        in.RD2(), in.RD2();                  // lower left, upper right
        in.B(), in.BS(), in.B(), in.bits(2); // UCS follow, circle zoom, fast zoom, UCS icon
        in.B(), in.RD2();                    // grid
        in.B(), in.B(), in.BS(), in.BD(), in.RD2(), in.RD2();  // snap
        if (r2000) {
            in.B(), in.B();                  // UCS per viewport
            in.BD3(), in.BD3(), in.BD3(), in.BD(), in.BS();  // UCS origin, axes, elevation, view
            f->readId(), f->readId();        // named and base UCS
        }
        if (f->filerStatus() != Acad::eOk) return f->filerStatus();
        if (!finiteOrFail(*f, {height, width, center.x, center.y, direction.x, direction.y, direction.z}))
            return f->filerStatus();
        m_center = center;
        m_height = height;
        if (width > 0.0) m_width = width;
        m_direction = AcGeVector3d(direction.x, direction.y, direction.z);
        return Acad::eOk;
    }
    AcGePoint2d center;
    double height = 0, width = 0;
    AcGeVector3d direction;
    filer->readPoint2d(&center);
    filer->readDouble(&height);
    filer->readDouble(&width);
    filer->readVector3d(&direction);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_center = center;
    m_height = height;
    m_width = width;
    m_direction = direction;
    return Acad::eOk;
}
