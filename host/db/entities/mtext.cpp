#include "db/entities/mtext.h"
#include "rx/rxclass.h"
#include "db/core/hostinternal.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "db/core/database.h"
#include "db/dxf/dxftext.h"
#include "db/entities/entitysupport.h"
#include "db/entities/line.h"
#include "db/entities/text.h"
#include "gi/palette.h"
#include "gi/geometry.h"
#include "rx/print.h"
#include "db/dwg/dwgentityfields.h"
#include "db/dwg/dwgfileoutfiler.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbMText, AcDbEntity, "MTEXT", ACRX_HOST_CONS(AcDbMText))

using namespace cadhost::ent;

namespace {
constexpr double kMinSpacingFactor = 0.25, kMaxSpacingFactor = 4.0;
constexpr size_t kChunk = 250;

bool positive(double v) { return std::isfinite(v) && v > 0.0; }

// What a drawing file may hold as a line spacing factor (the layout uses it within limits).
bool validSpacingFactor(double v) { return std::isfinite(v) && v >= 0.0; }

// \U+XXXX escapes left in joined contents: a file's chunk may end inside one, so the filer
// could not decode it from either chunk alone.
std::string decodeSplitEscapes(const std::string& s) {
    if (s.find("\\U+") == std::string::npos) return s;
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
            out += "\\\\";
            i += 2;
            continue;
        }
        if (s.compare(i, 3, "\\U+") == 0 && i + 7 <= s.size()) {
            char32_t cp = 0;
            bool hex = true;
            for (size_t k = i + 3; k < i + 7 && hex; ++k) {
                int d = cadhost::dxf::hexDigit(s[k]);
                hex = d >= 0;
                cp = cp * 16 + static_cast<char32_t>(d < 0 ? 0 : d);
            }
            if (hex) {
                cadhost::dxf::appendUtf8(out, cp);
                i += 7;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

}  // namespace

AcDbMText::AcDbMText() = default;
AcDbMText::~AcDbMText() = default;

AcGePoint3d AcDbMText::location() const {
    assertReadEnabled();
    return m_location;
}

Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& location) {
    assertWriteEnabled();
    m_location = location;
    return Acad::eOk;
}

char* AcDbMText::contents() const {
    assertReadEnabled();
    return cadhost::db::heapCopy(m_contents);
}

const char* AcDbMText::contentsConst() const {
    assertReadEnabled();
    return m_contents.c_str();
}

Acad::ErrorStatus AcDbMText::setContents(const char* contents) {
    assertWriteEnabled();
    m_contents = contents ? contents : "";
    return Acad::eOk;
}

char* AcDbMText::text() const {
    assertReadEnabled();
    return cadhost::db::heapCopy(plainMText(m_contents));
}

double AcDbMText::textHeight() const {
    assertReadEnabled();
    return m_height;
}

Acad::ErrorStatus AcDbMText::setTextHeight(double height) {
    assertWriteEnabled();
    if (!positive(height)) return Acad::eInvalidInput;
    m_height = height;
    return Acad::eOk;
}

double AcDbMText::width() const {
    assertReadEnabled();
    return m_width;
}

Acad::ErrorStatus AcDbMText::setWidth(double width) {
    assertWriteEnabled();
    if (!std::isfinite(width) || width < 0) return Acad::eInvalidInput;
    m_width = width;
    return Acad::eOk;
}

double AcDbMText::rotation() const {
    assertReadEnabled();
    return angleInPlane(m_direction, m_normal);
}

Acad::ErrorStatus AcDbMText::setRotation(double angle) {
    assertWriteEnabled();
    if (!std::isfinite(angle)) return Acad::eInvalidInput;
    m_direction = directionInPlane(angle, m_normal);
    return Acad::eOk;
}

AcGeVector3d AcDbMText::direction() const {
    assertReadEnabled();
    return m_direction;
}

Acad::ErrorStatus AcDbMText::setDirection(const AcGeVector3d& direction) {
    assertWriteEnabled();
    AcGeVector3d d;
    if (!unitNormal(direction - m_normal * direction.dotProduct(m_normal), d)) return Acad::eInvalidInput;
    m_direction = d;
    return Acad::eOk;
}

AcGeVector3d AcDbMText::normal() const {
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbMText::setNormal(const AcGeVector3d& normal) {
    assertWriteEnabled();
    AcGeVector3d n;
    if (!unitNormal(normal, n)) return Acad::eInvalidInput;
    double angle = angleInPlane(m_direction, m_normal);
    m_normal = n;
    m_direction = directionInPlane(angle, n);
    return Acad::eOk;
}

AcDbMText::AttachmentPoint AcDbMText::attachment() const {
    assertReadEnabled();
    return m_attachment;
}

Acad::ErrorStatus AcDbMText::setAttachment(AttachmentPoint attachment) {
    assertWriteEnabled();
    if (attachment < kTopLeft || attachment > kBottomRight) return Acad::eInvalidInput;
    m_attachment = attachment;
    return Acad::eOk;
}

AcDbMText::FlowDirection AcDbMText::flowDirection() const {
    assertReadEnabled();
    return m_flow;
}

Acad::ErrorStatus AcDbMText::setFlowDirection(FlowDirection direction) {
    assertWriteEnabled();
    if (direction < kLtoR || direction > kByStyle) return Acad::eInvalidInput;
    m_flow = direction;
    return Acad::eOk;
}

AcDb::LineSpacingStyle AcDbMText::lineSpacingStyle() const {
    assertReadEnabled();
    return m_spacingStyle == AcDb::kExactly ? AcDb::kExactly : AcDb::kAtLeast;
}

Acad::ErrorStatus AcDbMText::setLineSpacingStyle(AcDb::LineSpacingStyle style) {
    assertWriteEnabled();
    if (style != AcDb::kAtLeast && style != AcDb::kExactly) return Acad::eInvalidInput;
    m_spacingStyle = static_cast<Adesk::Int16>(style);
    return Acad::eOk;
}

double AcDbMText::lineSpacingFactor() const {
    assertReadEnabled();
    return m_spacingFactor;
}

Acad::ErrorStatus AcDbMText::setLineSpacingFactor(double factor) {
    assertWriteEnabled();
    if (!(factor >= kMinSpacingFactor && factor <= kMaxSpacingFactor)) return Acad::eInvalidInput;
    m_spacingFactor = factor;
    return Acad::eOk;
}

AcDbObjectId AcDbMText::textStyle() const {
    assertReadEnabled();
    return m_style;
}

Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId style) {
    assertWriteEnabled();
    m_style = style;
    m_styleName.clear();
    return Acad::eOk;
}

AcDbMText::Layout AcDbMText::layout() const {
    Layout l;
    MTextFormat base;
    base.height = m_height;
    const int col = (m_attachment - 1) % 3, row = (m_attachment - 1) / 3;
    l.text = layoutMText(m_contents, base, m_width, std::clamp(m_spacingFactor, kMinSpacingFactor, kMaxSpacingFactor),
                         col);
    l.dir = m_direction;
    l.up = up();
    const double x0 = col == 0 ? 0.0 : col == 1 ? -l.text.width / 2 : -l.text.width;
    const double top = row == 0 ? 0.0 : row == 1 ? l.text.height / 2 : l.text.height;
    l.topLeft = m_location + l.dir * x0 + l.up * top;
    return l;
}

double AcDbMText::actualHeight() const {
    assertReadEnabled();
    return layout().text.height;
}

double AcDbMText::actualWidth() const {
    assertReadEnabled();
    return layout().text.widest;
}

void AcDbMText::getBoundingPoints(AcGePoint3dArray& corners) const {
    assertReadEnabled();
    Layout l = layout();
    const double w = l.text.width, h = l.text.height;
    corners.append(l.at(0, -h));
    corners.append(l.at(w, -h));
    corners.append(l.at(w, 0));
    corners.append(l.at(0, 0));
}

Adesk::Boolean AcDbMText::worldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    if (!mode) return Adesk::kTrue;
    Layout l = layout();
    AcGiSubEntityTraits& traits = mode->subEntityTraits();
    const Adesk::UInt16 own = traits.color();
    bool changed = false;
    const auto colorOf = [&](const MTextFormat& f) {
        if (f.hasRgb) {
            traits.setTrueColor(f.rgb);
        } else if (f.color >= 0) {
            traits.setColor(static_cast<Adesk::UInt16>(f.color));
        } else {
            if (changed) traits.setColor(own);
            changed = false;
            return;
        }
        changed = true;
    };
    for (const MTextLayout::Run& run : l.text.runs) {
        if (mode->regenAbort()) break;
        if (run.text.empty()) continue;
        colorOf(run.format);
        mode->geometry().text(l.at(run.x, run.y), m_normal, l.dir, run.format.height, run.format.widthFactor,
                              run.format.oblique, run.text.c_str(), run.format.face);
    }
    for (const MTextLayout::Rule& rule : l.text.rules) {
        if (mode->regenAbort()) break;
        colorOf(rule.format);
        const AcGePoint3d pts[2] = {l.at(rule.x0, rule.y0), l.at(rule.x1, rule.y1)};
        mode->geometry().polyline(2, pts, &m_normal);
    }
    if (changed) traits.setColor(own);
    return Adesk::kTrue;
}

void AcDbMText::list() const {
    assertReadEnabled();
    AcDbEntity::list();
    std::string style = m_style.isNull() ? m_styleName : recordName(m_style);
    acutPrintf("               Location = (%g, %g, %g)\n", m_location.x, m_location.y, m_location.z);
    acutPrintf("                  Width = %g\n", m_width);
    acutPrintf("            Text height = %g\n", m_height);
    acutPrintf("               Rotation = %g\n", rotation() * 180.0 / kPi);
    acutPrintf("             Attachment = %d\n", static_cast<int>(m_attachment));
    acutPrintf("                  Style = \"%s\"\n", style.c_str());
    acutPrintf("               Contents = %s\n", m_contents.c_str());
}

Acad::ErrorStatus AcDbMText::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    gripPoints.append(m_location);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    assertWriteEnabled();
    if (indices.contains(0)) m_location += offset;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::getStretchPoints(AcGePoint3dArray& stretchPoints) const {
    assertReadEnabled();
    stretchPoints.append(m_location);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    return moveGripPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbMText::getOsnapPoints(AcDb::OsnapMode mode, int, const AcGePoint3d&, const AcGePoint3d&,
                                            const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray&) const {
    assertReadEnabled();
    if (mode == AcDb::kOsModeIns) snapPoints.append(m_location);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    AcGeVector3d dir = xform * m_direction, upv = xform * up(), nm = xform * m_normal;
    AcGeVector3d cross = dir.crossProduct(upv), n;
    double lenDir = dir.length();
    if (!unitNormal(cross, n) || !(lenDir > 1e-12)) return Acad::eCannotScaleNonUniformly;
    if (n.dotProduct(nm) < 0) n = -n;
    AcGeVector3d d = dir / lenDir;
    double hs = (upv - d * d.dotProduct(upv)).length();
    if (cross.dotProduct(n) < 0) {
        // Not mirrored: of the two readable frames the one reading rightwards is taken.
        double a = angleInPlane(d, n), c = std::cos(a);
        if (!(c > 1e-9 || (std::fabs(c) <= 1e-9 && std::sin(a) > 0))) d = -d;
    }
    m_location = xform * m_location;
    m_height *= hs;
    m_width *= lenDir;
    m_direction = d;
    m_normal = n;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const {
    assertReadEnabled();
    copy = nullptr;
    AcDbEntity* c = AcDbEntity::cast(clone());
    if (!c) return Acad::eOutOfMemory;
    Acad::ErrorStatus es = c->transformBy(xform);
    if (es != Acad::eOk) {
        delete c;
        return es;
    }
    copy = c;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::explode(AcDbVoidPtrArray& entities) const {
    assertReadEnabled();
    Layout l = layout();
    double angle = angleInPlane(m_direction, m_normal);
    const auto colorOf = [](AcDbEntity* e, const MTextFormat& f) {
        if (f.hasRgb) e->setColorIndex(static_cast<Adesk::UInt16>(acgiNearestColorIndex(f.rgb)));
        else if (f.color >= 0) e->setColorIndex(static_cast<Adesk::UInt16>(f.color));
    };
    for (const MTextLayout::Run& run : l.text.runs) {
        if (run.text.empty()) continue;
        auto* text = new AcDbText(l.at(run.x, run.y), run.text.c_str(), m_style, run.format.height, 0.0);
        text->setPropertiesFrom(this);
        text->setNormal(m_normal);
        text->setRotation(angle);
        text->setWidthFactor(run.format.widthFactor);
        text->setOblique(run.format.oblique);
        colorOf(text, run.format);
        entities.append(text);
    }
    for (const MTextLayout::Rule& rule : l.text.rules) {
        auto* line = new AcDbLine(l.at(rule.x0, rule.y0), l.at(rule.x1, rule.y1));
        line->setPropertiesFrom(this);
        colorOf(line, rule.format);
        entities.append(line);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    AcGePoint3dArray corners;
    getBoundingPoints(corners);
    extents = AcDbExtents();
    for (const AcGePoint3d& p : corners) extents.addPoint(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) {
        using namespace cadhost::db::dwg;
        DwgBitWriter& w = f->data();
        w.BD3(m_location);
        w.BD3(AcGePoint3d(m_normal.x, m_normal.y, m_normal.z));
        w.BD3(AcGePoint3d(m_direction.x, m_direction.y, m_direction.z));
        w.BD(m_width);
        w.BD(m_height);
        w.BS(static_cast<int16_t>(m_attachment));
        w.BS(static_cast<int16_t>(m_flow));
        w.BD(actualHeight());
        w.BD(actualWidth());
        writeText(w, m_contents);
        if (w.atLeast(DwgVersion::R2000)) {
            w.BS(m_spacingStyle);
            w.BD(m_spacingFactor);
            w.B(false);
        }
        if (w.atLeast(DwgVersion::R2004)) {
            // The background fill the groups keep: 90 flags, 45 scale, 63 colour, 441 transparency.
            const auto kept = [this](int code, double otherwise) {
                for (const auto& g : m_kept)
                    if (g.first == code) return std::strtod(g.second.c_str(), nullptr);
                return otherwise;
            };
            const auto background = static_cast<int32_t>(kept(90, 0));
            w.BL(background);
            if (background & 1) {
                w.BD(kept(45, 1.5));
                DwgColor colour;
                colour.index = static_cast<int16_t>(kept(63, 256));
                w.CMC(colour);
                w.BL(static_cast<int32_t>(kept(441, 0)));
            }
        }
        f->writeId(m_style, 5);
        return f->filerStatus();
    }
    filer->writePoint3d(m_location);
    filer->writeString(m_contents.c_str());
    filer->writeDouble(m_height);
    filer->writeDouble(m_width);
    filer->writeVector3d(m_direction);
    filer->writeVector3d(m_normal);
    filer->writeInt16(static_cast<Adesk::Int16>(m_attachment));
    filer->writeInt16(static_cast<Adesk::Int16>(m_flow));
    filer->writeHardPointerId(m_style);
    filer->writeString(m_styleName.c_str());
    filer->writeInt16(m_spacingStyle);
    filer->writeDouble(m_spacingFactor);
    cadhost::db::writeProxyGroups(filer, m_kept);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbMText::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileFiler::cast(filer)) {
        using namespace cadhost::db::dwg;
        DwgBitReader& r = f->data();
        const AcGePoint3d location = r.BD3();
        const AcGeVector3d normal = r.BD3().asVector();
        const AcGeVector3d direction = r.BD3().asVector();
        const double width = r.BD();
        const double height = r.BD();
        const Adesk::Int16 attachment = r.BS();
        const Adesk::Int16 flow = r.BS();
        r.BD();  // extents height and width: worked out
        r.BD();
        std::string contents = readText(r);
        Adesk::Int16 spacingStyle = AcDb::kAtLeast;
        double spacingFactor = 1.0;
        cadhost::db::ProxyDxfGroups kept;
        if (r.atLeast(DwgVersion::R2000)) {
            spacingStyle = r.BS();
            spacingFactor = r.BD();
            r.B();
        }
        if (r.atLeast(DwgVersion::R2004)) {
            // The background fill, kept as the groups a DXF file gives it.
            auto keep = [&](int code, double real, int32_t integer, bool isReal) {
                resbuf rb{};
                rb.restype = static_cast<short>(code);
                if (isReal) rb.resval.rreal = real;
                else if (code == 63) rb.resval.rint = static_cast<short>(integer);
                else rb.resval.rlong = integer;
                cadhost::db::keepGroup(rb, kept);
            };
            const int32_t background = r.BL();
            if (background) keep(90, 0, background, false);
            if (background & 1) {
                keep(45, r.BD(), 0, true);
                keep(63, 0, r.CMC().index, false);
                keep(441, 0, r.BL(), false);
            }
        }
        const AcDbObjectId style = f->readId();
        if ((es = f->filerStatus()) != Acad::eOk) return es;
        if (!isFinite(location)) return rejectRecord(*f);
        m_location = location;
        m_contents = std::move(contents);
        if (positive(height)) m_height = height;
        m_width = std::isfinite(width) && width > 0 ? width : 0.0;
        if (!unitNormal(normal, m_normal)) m_normal = AcGeVector3d::kZAxis;
        // Projected into the plane unless it is in it already (projecting again would move its
        // last digits at each save and read).
        const double along = direction.dotProduct(m_normal);
        if (!unitNormal(std::fabs(along) <= 1e-12 ? direction : direction - m_normal * along, m_direction))
            m_direction = directionInPlane(0.0, m_normal);
        if (attachment >= kTopLeft && attachment <= kBottomRight) m_attachment = static_cast<AttachmentPoint>(attachment);
        if (flow >= kLtoR && flow <= kByStyle) m_flow = static_cast<FlowDirection>(flow);
        m_spacingStyle = spacingStyle;
        if (validSpacingFactor(spacingFactor)) m_spacingFactor = spacingFactor;
        m_kept = std::move(kept);
        m_style = style;
        m_styleName.clear();
        return f->filerStatus();
    }
    AcGePoint3d location;
    double height = 0, width = 0;
    AcGeVector3d direction, normal;
    Adesk::Int16 attachment = 1, flow = 1;
    AcDbHardPointerId style;
    filer->readPoint3d(&location);
    std::string contents = cadhost::db::readDwgText(filer);
    filer->readDouble(&height);
    filer->readDouble(&width);
    filer->readVector3d(&direction);
    filer->readVector3d(&normal);
    filer->readInt16(&attachment);
    filer->readInt16(&flow);
    filer->readHardPointerId(&style);
    std::string styleName = cadhost::db::readDwgText(filer);
    // Drawing files of the host's first layouts end the record before the line spacing.
    Adesk::Int16 spacingStyle = AcDb::kAtLeast;
    double spacingFactor = 1.0;
    cadhost::db::ProxyDxfGroups kept;
    if (!recordEndsHere(filer)) {
        filer->readInt16(&spacingStyle);
        filer->readDouble(&spacingFactor);
        cadhost::db::readProxyGroups(filer, kept);
    }
    if ((es = filer->filerStatus()) != Acad::eOk) return es;
    m_location = location;
    m_contents = contents;
    m_height = positive(height) ? height : 0.2;
    m_width = std::isfinite(width) && width > 0 ? width : 0.0;
    if (!unitNormal(normal, m_normal)) m_normal = AcGeVector3d::kZAxis;
    if (!unitNormal(direction - m_normal * direction.dotProduct(m_normal), m_direction))
        m_direction = directionInPlane(0.0, m_normal);
    m_attachment = attachment >= kTopLeft && attachment <= kBottomRight ? static_cast<AttachmentPoint>(attachment) : kTopLeft;
    m_flow = flow >= kLtoR && flow <= kByStyle ? static_cast<FlowDirection>(flow) : kLtoR;
    m_style = style;
    m_styleName = styleName;
    m_spacingStyle = spacingStyle;
    m_spacingFactor = validSpacingFactor(spacingFactor) ? spacingFactor : 1.0;
    m_kept = kept;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeSubclass("AcDbMText");
    filer->writePoint3d(10, m_location);
    filer->writeDouble(40, m_height);
    filer->writeDouble(41, m_width);
    filer->writeInt16(71, static_cast<Adesk::Int16>(m_attachment));
    filer->writeInt16(72, static_cast<Adesk::Int16>(m_flow));
    // Long contents: chunks of 250 bytes in groups 3 (never splitting a UTF-8 sequence), the
    // rest in group 1.
    size_t pos = 0;
    while (m_contents.size() - pos > kChunk) {
        size_t len = kChunk;
        while (len > 1 && (static_cast<unsigned char>(m_contents[pos + len]) & 0xC0) == 0x80) --len;
        filer->writeString(3, m_contents.substr(pos, len).c_str());
        pos += len;
    }
    filer->writeString(1, m_contents.substr(pos).c_str());
    std::string style = m_style.isNull() ? m_styleName : recordName(m_style);
    filer->writeString(7, style.empty() ? "Standard" : style.c_str());
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(210, m_normal);
    filer->writeVector3d(11, m_direction);
    filer->writeInt16(73, m_spacingStyle);
    filer->writeDouble(44, m_spacingFactor);
    if (Acad::ErrorStatus kept = cadhost::db::writeProxyGroups(filer, m_kept); kept != Acad::eOk) return kept;
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbMText::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    if (!filer->atSubclassData("AcDbMText")) return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eBadDxfSequence;
    std::string chunks, last, styleName;
    cadhost::db::ProxyDxfGroups kept;
    bool haveStyle = false, haveDirection = false, haveRotation = false;
    AcGeVector3d normal = AcGeVector3d::kZAxis, direction;
    double angle = 0;
    resbuf rb;
    bool embedded = false;
    while (nextGroup(filer, rb, es)) {
        if (embedded) continue;  // column data of newer files: not kept, and not to be mixed in
        switch (rb.restype) {
            case 100: filer->pushBackItem(); goto done;
            case 101: embedded = true; break;
            case 1: last = groupString(rb); break;
            case 3: chunks += groupString(rb); break;
            case 7: styleName = groupString(rb); haveStyle = true; break;
            case 10: m_location = groupPoint(rb); break;
            case 11: direction = groupVector(rb); haveDirection = true; break;
            case 40: { double h = groupReal(rb); if (positive(h)) m_height = h; break; }
            case 41: { double w = groupReal(rb); m_width = std::isfinite(w) && w > 0 ? w : 0.0; break; }
            case 50: angle = groupAngle(rb); haveRotation = std::isfinite(angle); break;
            case 71: { int a = groupInt(rb); if (a >= kTopLeft && a <= kBottomRight) m_attachment = static_cast<AttachmentPoint>(a); break; }
            case 72: { int f = groupInt(rb); if (f >= kLtoR && f <= kByStyle) m_flow = static_cast<FlowDirection>(f); break; }
            case 73: m_spacingStyle = static_cast<Adesk::Int16>(groupInt(rb)); break;
            case 44: { double f = groupReal(rb); if (validSpacingFactor(f)) m_spacingFactor = f; break; }
            case 45: case 46: case 63: case 90: case 441: cadhost::db::keepGroup(rb, kept); break;
            case 210: { AcGeVector3d n; if (unitNormal(groupVector(rb), n)) normal = n; break; }
            default:
                if (rb.restype >= 420 && rb.restype <= 439) cadhost::db::keepGroup(rb, kept);
                break;
        }
    }
done:
    if (es != Acad::eOk) return es;
    m_kept = kept;
    m_contents = decodeSplitEscapes(chunks + last);
    m_normal = normal;
    // The direction vector wins over a rotation angle.
    if (!haveDirection || !unitNormal(direction - normal * direction.dotProduct(normal), m_direction))
        m_direction = directionInPlane(haveRotation ? angle : 0.0, normal);
    if (haveStyle) {
        AcDbDatabase* db = filer->database() ? filer->database() : database();
        m_style = db ? recordByFileName(db->textStyleTableId(), styleName.c_str()) : AcDbObjectId::kNull;
        m_styleName = m_style.isNull() ? styleName : std::string();
    }
    return filer->filerStatus();
}
