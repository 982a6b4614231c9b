// The header variables section: every variable in the format's order for each release.
#include <cmath>
#include <cstring>
#include "db/dwg/dwgsections.h"

namespace cadhost::db::dwg {

namespace {

enum Code : uint8_t { B, BS, BL, BD, RC, TV, H, CMC, P3, P2, TIME, FLAGS, PSTYLE };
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
        const std::string name = v.name;
        AcDbHeaderValue value;
        bool keep = !name.empty();
        switch (v.code) {
        case B: value = r.B() ? 1 : 0; break;
        case BS: value = int(r.BS()); break;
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

}  // namespace cadhost::db::dwg
