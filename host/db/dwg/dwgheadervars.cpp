// The header variables section: every variable in the format's order for each release.
#include <cmath>
#include <cstring>
#include <map>
#include "db/dwg/dwgsectionwriters.h"

namespace cadhost::db::dwg {

namespace {

// WIDE: a BS always in its 16-bit form (code 00 and RS), as the unnamed shorts that end the section.
enum Code : uint8_t { B, BS, BL, BD, RC, TV, H, CMC, P3, P2, TIME, FLAGS, PSTYLE, WIDE };
// Releases a variable is in: R13, R14, R2000, R2004 as bits.
enum Rel : uint8_t { ALL = 15, OLD = 3, NEW = 12, R04 = 8, PRE04 = 7 };
struct Var {
    Code code;
    const char* name;  // empty: a value without a name, read and left
    uint8_t releases = ALL;
};

// clang-format off
const Var kVars[] = {
    {BD, ""}, {BD, ""}, {BD, ""}, {BD, ""}, {TV, ""}, {TV, ""}, {TV, ""}, {TV, ""}, {BL, ""}, {BL, ""},
    {BS, "", OLD}, {H, "", PRE04},
    {B, "DIMASO"}, {B, "DIMSHO"}, {B, "DIMSAV", OLD}, {B, "PLINEGEN"}, {B, "ORTHOMODE"}, {B, "REGENMODE"},
    {B, "FILLMODE"}, {B, "QTEXTMODE"}, {B, "PSLTSCALE"}, {B, "LIMCHECK"}, {B, "BLIPMODE", OLD}, {B, "", R04},
    {B, "USRTIMER"}, {B, "SKPOLY"}, {B, "ANGDIR"}, {B, "SPLFRAME"}, {B, "ATTREQ", OLD}, {B, "ATTDIA", OLD},
    {B, "MIRRTEXT"}, {B, "WORLDVIEW"}, {B, "WIREFRAME", OLD}, {B, "TILEMODE"}, {B, "PLIMCHECK"},
    {B, "VISRETAIN"}, {B, "DELOBJ", OLD}, {B, "DISPSILH"}, {B, "PELLIPSE"}, {BS, "PROXYGRAPHICS"},
    {BS, "DRAGMODE", OLD}, {BS, "TREEDEPTH"}, {BS, "LUNITS"}, {BS, "LUPREC"}, {BS, "AUNITS"}, {BS, "AUPREC"},
    {BS, "OSMODE", OLD}, {BS, "ATTMODE"}, {BS, "COORDS", OLD}, {BS, "PDMODE"}, {BS, "PICKSTYLE", OLD},
    {BL, "", R04}, {BL, "", R04}, {BL, "", R04},
    {BS, "USERI1"}, {BS, "USERI2"}, {BS, "USERI3"}, {BS, "USERI4"}, {BS, "USERI5"}, {BS, "SPLINESEGS"},
    {BS, "SURFU"}, {BS, "SURFV"}, {BS, "SURFTYPE"}, {BS, "SURFTAB1"}, {BS, "SURFTAB2"}, {BS, "SPLINETYPE"},
    {BS, "SHADEDGE"}, {BS, "SHADEDIF"}, {BS, "UNITMODE"}, {BS, "MAXACTVP"}, {BS, "ISOLINES"}, {BS, "CMLJUST"},
    {BS, "TEXTQLTY"},
    {BD, "LTSCALE"}, {BD, "TEXTSIZE"}, {BD, "TRACEWID"}, {BD, "SKETCHINC"}, {BD, "FILLETRAD"}, {BD, "THICKNESS"},
    {BD, "ANGBASE"}, {BD, "PDSIZE"}, {BD, "PLINEWID"}, {BD, "USERR1"}, {BD, "USERR2"}, {BD, "USERR3"},
    {BD, "USERR4"}, {BD, "USERR5"}, {BD, "CHAMFERA"}, {BD, "CHAMFERB"}, {BD, "CHAMFERC"}, {BD, "CHAMFERD"},
    {BD, "FACETRES"}, {BD, "CMLSCALE"}, {BD, "CELTSCALE"}, {TV, "MENU"},
    {TIME, "TDCREATE"}, {TIME, "TDUPDATE"}, {BL, "", R04}, {BL, "", R04}, {BL, "", R04},
    {TIME, "TDINDWG"}, {TIME, "TDUSRTIMER"}, {CMC, "CECOLOR"},
    {H, "HANDSEED"}, {H, "CLAYER"}, {H, "TEXTSTYLE"}, {H, "CELTYPE"}, {H, "DIMSTYLE"}, {H, "CMLSTYLE"},
    {BD, "PSVPSCALE", NEW},
    {P3, "PINSBASE"}, {P3, "PEXTMIN"}, {P3, "PEXTMAX"}, {P2, "PLIMMIN"}, {P2, "PLIMMAX"}, {BD, "PELEVATION"},
    {P3, "PUCSORG"}, {P3, "PUCSXDIR"}, {P3, "PUCSYDIR"}, {H, "PUCSNAME"},
    {H, "PUCSORTHOREF", NEW}, {BS, "PUCSORTHOVIEW", NEW}, {H, "PUCSBASE", NEW},
    {P3, "PUCSORGTOP", NEW}, {P3, "PUCSORGBOTTOM", NEW}, {P3, "PUCSORGLEFT", NEW}, {P3, "PUCSORGRIGHT", NEW},
    {P3, "PUCSORGFRONT", NEW}, {P3, "PUCSORGBACK", NEW},
    {P3, "INSBASE"}, {P3, "EXTMIN"}, {P3, "EXTMAX"}, {P2, "LIMMIN"}, {P2, "LIMMAX"}, {BD, "ELEVATION"},
    {P3, "UCSORG"}, {P3, "UCSXDIR"}, {P3, "UCSYDIR"}, {H, "UCSNAME"},
    {H, "UCSORTHOREF", NEW}, {BS, "UCSORTHOVIEW", NEW}, {H, "UCSBASE", NEW},
    {P3, "UCSORGTOP", NEW}, {P3, "UCSORGBOTTOM", NEW}, {P3, "UCSORGLEFT", NEW}, {P3, "UCSORGRIGHT", NEW},
    {P3, "UCSORGFRONT", NEW}, {P3, "UCSORGBACK", NEW}, {TV, "DIMPOST", NEW}, {TV, "DIMAPOST", NEW},
    {B, "DIMTOL", OLD}, {B, "DIMLIM", OLD}, {B, "DIMTIH", OLD}, {B, "DIMTOH", OLD}, {B, "DIMSE1", OLD},
    {B, "DIMSE2", OLD}, {B, "DIMALT", OLD}, {B, "DIMTOFL", OLD}, {B, "DIMSAH", OLD}, {B, "DIMTIX", OLD},
    {B, "DIMSOXD", OLD}, {RC, "DIMALTD", OLD}, {RC, "DIMZIN", OLD}, {B, "DIMSD1", OLD}, {B, "DIMSD2", OLD},
    {RC, "DIMTOLJ", OLD}, {RC, "DIMJUST", OLD}, {RC, "DIMFIT", OLD}, {B, "DIMUPT", OLD}, {RC, "DIMTZIN", OLD},
    {RC, "DIMALTZ", OLD}, {RC, "DIMALTTZ", OLD}, {RC, "DIMTAD", OLD}, {BS, "DIMUNIT", OLD},
    {BS, "DIMAUNIT", OLD}, {BS, "DIMDEC", OLD}, {BS, "DIMTDEC", OLD}, {BS, "DIMALTU", OLD},
    {BS, "DIMALTTD", OLD}, {H, "DIMTXSTY", OLD},
    {BD, "DIMSCALE"}, {BD, "DIMASZ"}, {BD, "DIMEXO"}, {BD, "DIMDLI"}, {BD, "DIMEXE"}, {BD, "DIMRND"},
    {BD, "DIMDLE"}, {BD, "DIMTP"}, {BD, "DIMTM"},
    {B, "DIMTOL", NEW}, {B, "DIMLIM", NEW}, {B, "DIMTIH", NEW}, {B, "DIMTOH", NEW}, {B, "DIMSE1", NEW},
    {B, "DIMSE2", NEW}, {BS, "DIMTAD", NEW}, {BS, "DIMZIN", NEW}, {BS, "DIMAZIN", NEW},
    {BD, "DIMTXT"}, {BD, "DIMCEN"}, {BD, "DIMTSZ"}, {BD, "DIMALTF"}, {BD, "DIMLFAC"}, {BD, "DIMTVP"},
    {BD, "DIMTFAC"}, {BD, "DIMGAP"},
    {TV, "DIMPOST", OLD}, {TV, "DIMAPOST", OLD}, {TV, "DIMBLK", OLD}, {TV, "DIMBLK1", OLD}, {TV, "DIMBLK2", OLD},
    {BD, "DIMALTRND", NEW}, {B, "DIMALT", NEW}, {BS, "DIMALTD", NEW}, {B, "DIMTOFL", NEW}, {B, "DIMSAH", NEW},
    {B, "DIMTIX", NEW}, {B, "DIMSOXD", NEW},
    {CMC, "DIMCLRD"}, {CMC, "DIMCLRE"}, {CMC, "DIMCLRT"},
    {BS, "DIMADEC", NEW}, {BS, "DIMDEC", NEW}, {BS, "DIMTDEC", NEW}, {BS, "DIMALTU", NEW}, {BS, "DIMALTTD", NEW},
    {BS, "DIMAUNIT", NEW}, {BS, "DIMFRAC", NEW}, {BS, "DIMLUNIT", NEW}, {BS, "DIMDSEP", NEW},
    {BS, "DIMTMOVE", NEW}, {BS, "DIMJUST", NEW}, {B, "DIMSD1", NEW}, {B, "DIMSD2", NEW}, {BS, "DIMTOLJ", NEW},
    {BS, "DIMTZIN", NEW}, {BS, "DIMALTZ", NEW}, {BS, "DIMALTTZ", NEW}, {B, "DIMUPT", NEW}, {BS, "DIMATFIT", NEW},
    {H, "DIMTXSTY", NEW}, {H, "DIMLDRBLK", NEW}, {H, "DIMBLK", NEW}, {H, "DIMBLK1", NEW}, {H, "DIMBLK2", NEW},
    {BS, "DIMLWD", NEW}, {BS, "DIMLWE", NEW},
    // The tables, dictionaries and standard records: structure, kept by handle only.
    {H, "*BLOCK_CONTROL"}, {H, "*LAYER_CONTROL"}, {H, "*STYLE_CONTROL"}, {H, "*LTYPE_CONTROL"},
    {H, "*VIEW_CONTROL"}, {H, "*UCS_CONTROL"}, {H, "*VPORT_CONTROL"}, {H, "*APPID_CONTROL"},
    {H, "*DIMSTYLE_CONTROL"}, {H, "*VX_CONTROL", PRE04},
    {H, "*GROUP_DICTIONARY"}, {H, "*MLINESTYLE_DICTIONARY"}, {H, "*NAMED_OBJECTS"},
    {BS, "TSTACKALIGN", NEW}, {BS, "TSTACKSIZE", NEW}, {TV, "HYPERLINKBASE", NEW}, {TV, "STYLESHEET", NEW},
    {H, "*LAYOUT_DICTIONARY", NEW}, {H, "*PLOTSETTINGS_DICTIONARY", NEW}, {H, "*PLOTSTYLE_DICTIONARY", NEW},
    {H, "*MATERIAL_DICTIONARY", R04}, {H, "*COLOR_DICTIONARY", R04},
    {FLAGS, "", NEW}, {BS, "INSUNITS", NEW}, {PSTYLE, "CEPSNTYPE", NEW}, {TV, "FINGERPRINTGUID", NEW},
    {TV, "VERSIONGUID", NEW},
    {RC, "SORTENTS", R04}, {RC, "INDEXCTL", R04}, {RC, "HIDETEXT", R04}, {RC, "XCLIPFRAME", R04},
    {RC, "DIMASSOC", R04}, {RC, "HALOGAP", R04}, {BS, "OBSCOLOR", R04}, {BS, "INTERSECTIONCOLOR", R04},
    {RC, "OBSLTYPE", R04}, {RC, "INTERSECTIONDISPLAY", R04}, {TV, "PROJECTNAME", R04},
    {H, "*PAPER_SPACE"}, {H, "*MODEL_SPACE"}, {H, "*BYLAYER"}, {H, "*BYBLOCK"}, {H, "*CONTINUOUS"},
    {WIDE, "", NEW}, {WIDE, "", NEW}, {WIDE, "", NEW}, {WIDE, "", NEW},
};
// clang-format on

uint8_t releaseBit(DwgVersion v) { return static_cast<uint8_t>(1u << static_cast<unsigned>(v)); }

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

bool parseDwgHeaderVariables(const DwgSpan& bytes, DwgVersion version, DwgHeaderVariables& out) {
    DwgSpan body;
    if (!dwgFramedSection(bytes, sentinel::kHeaderStart, sentinel::kHeaderEnd, body)) return false;

    DwgBitReader r(body.data, body.size, version);
    const uint8_t bit = releaseBit(version);
    out = {};
    for (const Var& v : kVars) {
        if (!(v.releases & bit)) continue;
        // Files of this system's earlier releases end before the closing shorts.
        if (v.code == WIDE && r.bitsLeft() < 18) break;
        const std::string name = v.name;
        AcDbHeaderValue value;
        bool keep = !name.empty();
        switch (v.code) {
        case B: value = r.B() ? 1 : 0; break;
        case BS: case WIDE: value = int(r.BS()); break;
        case BL: value = int(r.BL()); break;
        case RC: value = int(r.RC()); break;
        case BD: {
            const double d = r.BD();
            value = d;
            keep = keep && std::isfinite(d);
            break;
        }
        case TV: value = r.TV(); break;
        case CMC: value = dwgColorIndex(r.CMC()); break;
        case P3: {
            const AcGePoint3d pt = r.BD3();
            value = pt;
            keep = keep && finite(pt);
            break;
        }
        case P2: {
            const AcGePoint2d pt = r.RD2();
            value = AcGePoint3d(pt.x, pt.y, 0.0);
            keep = keep && std::isfinite(pt.x) && std::isfinite(pt.y);
            break;
        }
        case TIME: {
            const int32_t days = r.BL();
            const int32_t ms = r.BL();
            value = double(days) + double(ms) / 86400000.0;
            break;
        }
        case H: {
            const DwgHandleRef h = r.H();
            keep = false;
            if (name == "HANDSEED") out.handseed = h.value;
            else if (!name.empty()) out.handles.emplace_back(name, h.value);
            break;
        }
        case FLAGS: {
            const uint32_t flags = static_cast<uint32_t>(r.BL());
            out.values.emplace_back("CELWEIGHT", dwgLineWeight(flags & 0x1F));
            out.values.emplace_back("ENDCAPS", int((flags >> 5) & 3));
            out.values.emplace_back("JOINSTYLE", int((flags >> 7) & 3));
            out.values.emplace_back("LWDISPLAY", (flags & 0x200) ? 0 : 1);
            out.values.emplace_back("XEDIT", (flags & 0x400) ? 0 : 1);
            out.values.emplace_back("EXTNAMES", (flags & 0x800) ? 1 : 0);
            out.values.emplace_back("PSTYLEMODE", (flags & 0x2000) ? 1 : 0);
            out.values.emplace_back("OLESTARTUP", (flags & 0x4000) ? 1 : 0);
            keep = false;
            break;
        }
        case PSTYLE: {
            const int type = r.BS();
            value = type;
            if (type == 3) out.handles.emplace_back("CPSNID", r.H().value);
            break;
        }
        }
        if (!r.ok()) return false;
        if (keep) out.values.emplace_back(name, value);
    }
    return r.ok();
}

namespace {
// Values of variables a drawing need not name, where zero would not do.
const std::map<std::string, AcDbHeaderValue>& headerDefaults() {
    static const std::map<std::string, AcDbHeaderValue> kDefaults = {
        {"LTSCALE", 1.0}, {"CELTSCALE", 1.0}, {"TEXTSIZE", 0.2}, {"FACETRES", 0.5}, {"CMLSCALE", 1.0},
        {"PSVPSCALE", 0.0}, {"DIMSCALE", 1.0}, {"DIMASZ", 0.18}, {"DIMEXO", 0.0625}, {"DIMDLI", 0.38},
        {"DIMEXE", 0.18}, {"DIMTXT", 0.18}, {"DIMCEN", 0.09}, {"DIMALTF", 25.4}, {"DIMLFAC", 1.0},
        {"DIMTFAC", 1.0}, {"DIMGAP", 0.09}, {"SPLINESEGS", 8}, {"SURFU", 6}, {"SURFV", 6}, {"SURFTYPE", 6},
        {"SURFTAB1", 6}, {"SURFTAB2", 6}, {"SPLINETYPE", 6}, {"SHADEDGE", 3}, {"SHADEDIF", 70},
        {"MAXACTVP", 64}, {"ISOLINES", 4}, {"TEXTQLTY", 50}, {"TREEDEPTH", 3020}, {"PROXYGRAPHICS", 1},
        {"LUNITS", 2}, {"LUPREC", 4}, {"ATTMODE", 1}, {"REGENMODE", 1}, {"FILLMODE", 1}, {"PSLTSCALE", 1},
        {"VISRETAIN", 1}, {"TILEMODE", 1}, {"DIMTIH", 1}, {"DIMTOH", 1}, {"DIMALTD", 2}, {"DIMDEC", 4},
        {"DIMTDEC", 4}, {"DIMALTU", 2}, {"DIMALTTD", 2}, {"DIMLUNIT", 2}, {"DIMDSEP", int('.')},
        {"DIMATFIT", 3}, {"DIMTOLJ", 1}, {"DIMLWD", -2}, {"DIMLWE", -2}, {"DIMUNIT", 2}, {"DIMFIT", 3},
        {"CECOLOR", 256}, {"CELWEIGHT", -1}, {"LWDISPLAY", 0}, {"XEDIT", 1}, {"EXTNAMES", 1},
        {"UCSXDIR", AcGePoint3d(1, 0, 0)}, {"UCSYDIR", AcGePoint3d(0, 1, 0)},
        {"PUCSXDIR", AcGePoint3d(1, 0, 0)}, {"PUCSYDIR", AcGePoint3d(0, 1, 0)},
        {"EXTMIN", AcGePoint3d(1e20, 1e20, 1e20)}, {"EXTMAX", AcGePoint3d(-1e20, -1e20, -1e20)},
        {"PEXTMIN", AcGePoint3d(1e20, 1e20, 1e20)}, {"PEXTMAX", AcGePoint3d(-1e20, -1e20, -1e20)},
        {"LIMMAX", AcGePoint3d(12, 9, 0)}, {"PLIMMAX", AcGePoint3d(12, 9, 0)}, {"MENU", std::string("acad")},
        {"CEPSNTYPE", 0}, {"INSUNITS", 0}, {"TSTACKALIGN", 1}, {"TSTACKSIZE", 70}, {"HALOGAP", 0},
        {"OBSCOLOR", 257}, {"INTERSECTIONCOLOR", 257}, {"INDEXCTL", 0}, {"XCLIPFRAME", 0},
        {"DIMASSOC", 2}, {"SORTENTS", 127}, {"HIDETEXT", 1},
    };
    return kDefaults;
}
// The tables and the root dictionary the header owns; other references, the dictionaries under
// the root too, are hard pointers.
bool ownedByHeader(const std::string& name) {
    return name == "*NAMED_OBJECTS" || (name[0] == '*' && name.find("_CONTROL") != std::string::npos);
}
// The values before the first named one.
const AcDbHeaderValue kLeading[] = {412148564080.0, 1.0, 1.0, 1.0, std::string("m"), std::string(),
                                    std::string(), std::string(), 0, 0};

int asInt(const AcDbHeaderValue& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    if (const double* d = std::get_if<double>(&v)) return std::isfinite(*d) ? int(*d) : 0;
    return 0;
}
double asDouble(const AcDbHeaderValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const int* i = std::get_if<int>(&v)) return *i;
    return 0.0;
}
std::string asText(const AcDbHeaderValue& v) {
    const std::string* t = std::get_if<std::string>(&v);
    return t ? *t : std::string();
}
AcGePoint3d asPoint(const AcDbHeaderValue& v) {
    const AcGePoint3d* p = std::get_if<AcGePoint3d>(&v);
    return p ? *p : AcGePoint3d::kOrigin;
}
}  // namespace

std::vector<uint8_t> writeDwgHeaderVariables(const DwgHeaderVariables& vars, DwgVersion version) {
    std::map<std::string, AcDbHeaderValue> values(headerDefaults());
    for (const auto& [name, value] : vars.values) values[name] = value;
    const auto value = [&](const std::string& name) {
        auto it = values.find(name);
        return it == values.end() ? AcDbHeaderValue() : it->second;
    };
    DwgBitWriter w(version);
    const uint8_t bit = releaseBit(version);
    size_t index = 0;
    for (const Var& var : kVars) {
        const size_t at = index++;
        if (!(var.releases & bit)) continue;
        const std::string name = var.name;
        const AcDbHeaderValue v = name.empty() ? (at < std::size(kLeading) ? kLeading[at] : AcDbHeaderValue()) : value(name);
        switch (var.code) {
        case B: w.B(asInt(v) != 0); break;
        case BS: w.BS(static_cast<int16_t>(asInt(v))); break;
        case WIDE:
            w.bits(0, 2);
            w.RS(static_cast<int16_t>(asInt(v)));
            break;
        case BL: w.BL(asInt(v)); break;
        case RC: w.RC(static_cast<uint8_t>(asInt(v))); break;
        case BD: w.BD(asDouble(v)); break;
        case TV: w.TV(asText(v)); break;
        case CMC: {
            DwgColor color;
            color.index = static_cast<int16_t>(asInt(v));
            w.CMC(color);
            break;
        }
        case P3: w.BD3(asPoint(v)); break;
        case P2: {
            const AcGePoint3d p = asPoint(v);
            w.RD2(AcGePoint2d(p.x, p.y));
            break;
        }
        case TIME: {
            const double t = std::isfinite(asDouble(v)) && asDouble(v) > 0 ? asDouble(v) : 0.0;
            const double days = std::floor(t);
            w.BL(static_cast<int32_t>(days));
            w.BL(static_cast<int32_t>(std::llround((t - days) * 86400000.0)));
            break;
        }
        case H:
            if (name == "HANDSEED") w.H({0, vars.handseed});
            else w.H({static_cast<uint8_t>(ownedByHeader(name) ? 3 : 5), name.empty() ? 0 : vars.handle(name)});
            break;
        case FLAGS: {
            uint32_t flags = dwgLineWeightIndex(asInt(value("CELWEIGHT"))) & 0x1F;
            flags |= uint32_t(asInt(value("ENDCAPS")) & 3) << 5;
            flags |= uint32_t(asInt(value("JOINSTYLE")) & 3) << 7;
            if (!asInt(value("LWDISPLAY"))) flags |= 0x200;
            if (!asInt(value("XEDIT"))) flags |= 0x400;
            if (asInt(value("EXTNAMES"))) flags |= 0x800;
            if (asInt(value("PSTYLEMODE"))) flags |= 0x2000;
            if (asInt(value("OLESTARTUP"))) flags |= 0x4000;
            w.BL(static_cast<int32_t>(flags));
            break;
        }
        case PSTYLE: {
            const int type = asInt(v);
            w.BS(static_cast<int16_t>(type));
            if (type == 3) w.H({5, vars.handle("CPSNID")});
            break;
        }
        }
    }
    std::vector<uint8_t> out;
    dwgFrameSection(sentinel::kHeaderStart, sentinel::kHeaderEnd, w.bytes(), out);
    return out;
}

}  // namespace cadhost::db::dwg
