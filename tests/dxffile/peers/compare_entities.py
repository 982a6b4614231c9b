#!/usr/bin/python3
"""Compares drawings entity by entity as ezdxf reads them.

Each line of standard input names an original drawing and the copy written from it,
separated by a tab. Every block (model and paper space included) is compared entity by
entity in file order: the DXF type and every DXF attribute either side sets (the other side's
default standing in for one it leaves out), with the text, points and sub-entities of the
kinds that hold them. Objects of the original's OBJECTS section are looked up by handle in the
copy: same type, same owner, and one that the original leaves without an owner gets one that
exists. Reals compare with a tolerance, angles in degrees modulo 360, an ellipse's parameters
by where it starts and how far it runs, names without case and with the characters that table
names cannot hold (which the host replaces by "_") alike, texts with their \\U+XXXX escapes
decoded. A copy of an original that ezdxf reads only by recovering it is audited the same way
once its objects are compared.

What the host changes on purpose is not a difference: a zero Z scale of an insert becomes 1
(the host refuses degenerate scales; a flat block looks the same), and the column and row
spacing of an insert that is no array (one column, one row) mean nothing and are not kept.

Options: --skip KIND (repeatable) leaves out entities of a DXF type.
Output: one line per difference, then "files F entities E differences D"; the exit status is 1
when there are differences or a copy cannot be read, 0 otherwise.
"""
import math
import re
import sys

import ezdxf
from ezdxf import recover
from ezdxf.math import Vec2, Vec3

NAMES = {"layer", "linetype", "style", "name", "dimstyle", "text_style"}
# Attributes that identify rather than describe.
IGNORED = {"handle", "owner"}
# The attribute is an angle in degrees.
ANGLES = {"start_angle", "end_angle", "rotation", "oblique", "angle", "text_rotation",
          "horizontal_direction", "pattern_angle", "tangent", "ext_line_rotation"}
TOLERANCE = 1e-9
UNICODE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")
BAD_NAME = re.compile(r'[<>/\\":;?,=`\x00-\x1f\x7f]')


def text(s):
    return UNICODE.sub(lambda m: chr(int(m.group(1), 16)), s)


def close(a, b):
    return abs(a - b) <= TOLERANCE * max(1.0, abs(a), abs(b))


def same(key, a, b):
    if a is None or b is None:
        # An attribute without a default that one side leaves out reads as zero (an MTEXT's
        # width: no wrapping).
        other = b if a is None else a
        return other is None or (isinstance(other, (int, float)) and other == 0)
    if isinstance(a, (Vec2, Vec3, tuple, list)) or isinstance(b, (Vec2, Vec3, tuple, list)):
        try:
            va, vb = Vec3(a), Vec3(b)
        except (TypeError, ValueError):
            return list(a) == list(b)
        return all(close(x, y) for x, y in zip(va, vb))
    if isinstance(a, str) or isinstance(b, str):
        a, b = text(str(a)), text(str(b))
        if key in NAMES:
            return BAD_NAME.sub("_", a).strip().upper() == BAD_NAME.sub("_", b).strip().upper()
        return a == b
    if isinstance(a, float) or isinstance(b, float):
        if key in ANGLES:
            d = math.fmod(float(a) - float(b), 360.0)
            return close(d, 0.0) or close(abs(d), 360.0)
        return close(float(a), float(b))
    return a == b


def value(entity, key):
    v = entity.dxf.get(key)
    if v is None:
        try:
            v = entity.dxf.dxf_default_value(key)
        except Exception:
            v = None
    return v


class Comparison:
    def __init__(self, skip):
        self.skip = skip
        self.entities = 0
        self.differences = 0

    def report(self, where, message):
        self.differences += 1
        print(f"{where}: {message}")

    def attributes(self, where, a, b, leave=()):
        keys = set(a.dxf.all_existing_dxf_attribs()) | set(b.dxf.all_existing_dxf_attribs())
        for key in sorted(keys - IGNORED - set(leave)):
            if not a.dxf.is_supported(key) or not b.dxf.is_supported(key):
                continue
            va, vb = value(a, key), value(b, key)
            if not same(key, va, vb):
                self.report(where, f"{key} {va!r} != {vb!r}")

    def sequence(self, where, what, a, b):
        a, b = list(a), list(b)
        if len(a) != len(b):
            self.report(where, f"{len(a)} {what} != {len(b)}")
            return
        for i, (x, y) in enumerate(zip(a, b)):
            if not same(what, tuple(x) if not isinstance(x, (int, float)) else x,
                        tuple(y) if not isinstance(y, (int, float)) else y):
                self.report(where, f"{what}[{i}] {x!r} != {y!r}")
                return

    def followers(self, where, what, a, b):
        """The vertices or attributes that follow an entity."""
        a, b = list(a), list(b)
        if len(a) != len(b):
            self.report(where, f"{len(a)} {what} != {len(b)}")
        for x, y in zip(a, b):
            self.entity(where, x, y)

    def entity(self, where, a, b):
        kind = a.dxftype()
        where = f"{where} {kind} {a.dxf.get('handle', '?')}"
        if kind != b.dxftype():
            self.report(where, f"type {kind} != {b.dxftype()}")
            return False
        self.entities += 1
        leave = []
        if kind == "MTEXT":
            # A direction vector and a rotation say the same.
            leave += ["rotation", "text_direction"]
            ra = a.get_rotation() if hasattr(a, "get_rotation") else value(a, "rotation")
            rb = b.get_rotation() if hasattr(b, "get_rotation") else value(b, "rotation")
            if not same("rotation", float(ra), float(rb)):
                self.report(where, f"rotation {ra!r} != {rb!r}")
            if not same("text", a.text, b.text):
                self.report(where, f"text {a.text!r} != {b.text!r}")
        if kind == "ELLIPSE":
            leave += ["start_param", "end_param"]
            sa, sb = ellipse_span(a), ellipse_span(b)
            if not all(close(x, y) for x, y in zip(sa, sb)):
                self.report(where, f"parameters {sa!r} != {sb!r} (start, sweep)")
        if kind == "INSERT":
            if value(a, "zscale") == 0 and value(b, "zscale") == 1:
                leave.append("zscale")
            if max(value(a, "column_count"), value(a, "row_count")) <= 1:
                leave += ["column_spacing", "row_spacing"]
        if kind in ("TEXT", "ATTRIB", "ATTDEF") and not value(a, "halign") and not value(a, "valign"):
            leave.append("align_point")  # not used by left aligned text on the base line
        self.attributes(where, a, b, leave)
        if kind == "LWPOLYLINE":
            self.sequence(where, "points", a.get_points("xyseb"), b.get_points("xyseb"))
        elif kind == "POLYLINE":
            self.followers(where, "vertices", a.vertices, b.vertices)
        elif kind == "INSERT":
            self.followers(where, "attributes", a.attribs, b.attribs)
        elif kind == "SPLINE":
            for what in ("control_points", "fit_points", "knots", "weights"):
                self.sequence(where, what, getattr(a, what), getattr(b, what))
        elif kind == "HATCH":
            self.hatch(where, a, b)
        elif kind == "LEADER":
            self.sequence(where, "vertices", a.vertices, b.vertices)
        return True

    def hatch(self, where, a, b):
        """Boundary paths edge by edge, the pattern's lines, the seeds and the gradient."""
        pa, pb = list(a.paths), list(b.paths)
        if len(pa) != len(pb):
            self.report(where, f"{len(pa)} boundary paths != {len(pb)}")
            return
        for i, (x, y) in enumerate(zip(pa, pb)):
            here = f"{where} path {i}"
            if type(x) is not type(y) or x.path_type_flags != y.path_type_flags:
                self.report(here, f"{type(x).__name__} {x.path_type_flags} != {type(y).__name__} {y.path_type_flags}")
                continue
            if hasattr(x, "vertices"):
                self.sequence(here, "vertices", x.vertices, y.vertices)
                if bool(x.is_closed) != bool(y.is_closed):
                    self.report(here, f"closed {x.is_closed} != {y.is_closed}")
            else:
                if len(x.edges) != len(y.edges):
                    self.report(here, f"{len(x.edges)} edges != {len(y.edges)}")
                    continue
                for k, (ex, ey) in enumerate(zip(x.edges, y.edges)):
                    self.edge(f"{here} edge {k}", ex, ey)
        la = list(a.pattern.lines) if a.pattern else []
        lb = list(b.pattern.lines) if b.pattern else []
        if len(la) != len(lb):
            self.report(where, f"{len(la)} pattern lines != {len(lb)}")
        for i, (x, y) in enumerate(zip(la, lb)):
            for what in ("angle", "base_point", "offset"):
                if not same(what, getattr(x, what), getattr(y, what)):
                    self.report(where, f"pattern line {i} {what} {getattr(x, what)!r} != {getattr(y, what)!r}")
            self.sequence(f"{where} pattern line {i}", "dashes", x.dash_length_items, y.dash_length_items)
        self.sequence(where, "seeds", a.seeds, b.seeds)
        ga, gb = a.gradient, b.gradient
        if (ga is None) != (gb is None):
            self.report(where, f"gradient {ga!r} != {gb!r}")
        elif ga is not None:
            for what in ("name", "angle", "centered", "one_color", "tint"):
                if not same(what, getattr(ga, what), getattr(gb, what)):
                    self.report(where, f"gradient {what} {getattr(ga, what)!r} != {getattr(gb, what)!r}")

    def edge(self, where, a, b):
        if a.type != b.type:
            self.report(where, f"type {a.type} != {b.type}")
            return
        for what in ("start", "end", "center", "radius", "start_angle", "end_angle", "ccw", "major_axis", "ratio",
                     "degree", "rational", "periodic", "start_tangent", "end_tangent"):
            if hasattr(a, what) and not same(what, getattr(a, what), getattr(b, what)):
                self.report(where, f"{what} {getattr(a, what)!r} != {getattr(b, what)!r}")
        for what in ("knot_values", "control_points", "weights", "fit_points"):
            if hasattr(a, what):
                self.sequence(where, what, getattr(a, what), getattr(b, what))

    def block(self, where, a, b):
        ea, eb = [e for e in a if e.dxftype() not in self.skip], [e for e in b if e.dxftype() not in self.skip]
        if len(ea) != len(eb):
            self.report(where, f"{len(ea)} entities != {len(eb)}")
        for x, y in zip(ea, eb):
            if not self.entity(where, x, y):
                break  # the rest would only be out of step

    def objects(self, where, a, b, kept):
        root = b.rootdict.dxf.handle
        for obj in a.objects:
            handle = obj.dxf.handle
            if handle not in kept:
                continue  # made by ezdxf when it read the original
            other = b.entitydb.get(handle)
            here = f"{where} {obj.dxftype()} {handle}"
            if other is None:
                self.report(here, "object lost")
                continue
            if other.dxftype() != obj.dxftype():
                self.report(here, f"type {obj.dxftype()} != {other.dxftype()}")
                continue
            owner, copied = obj.dxf.get("owner"), other.dxf.get("owner")
            if owner not in (None, "0"):
                if owner != copied:
                    self.report(here, f"owner {owner} != {copied}")
            elif handle != root and (copied in (None, "0") or b.entitydb.get(copied) is None):
                self.report(here, f"owner {copied} names no object")

    def drawing(self, original, copy):
        a, recovered = read(original)
        if a is None:
            return  # ezdxf cannot read the original: nothing to compare with
        try:
            b = ezdxf.readfile(copy)
        except Exception as e:
            self.report(original, f"ezdxf cannot read the copy {copy}: {e}")
            return
        if a.dxfversion > "AC1009":
            self.objects(original, a, b, object_handles(original))
        if recovered:
            b.audit()
        blocks = {blk.name.upper(): blk for blk in b.blocks}
        for blk in a.blocks:
            other = blocks.get(blk.name.upper())
            where = f"{original} [{blk.name}]"
            if other is None:
                if len(blk):
                    self.report(where, "block lost")
                continue
            base_a, base_b = blk.block.dxf.get("base_point", Vec3()), other.block.dxf.get("base_point", Vec3())
            if not same("base_point", base_a, base_b):
                self.report(where, f"base point {base_a} != {base_b}")
            self.block(where, blk, other)


def ellipse_span(e):
    """Start parameter in [0, 2 pi), and how far the ellipse runs from it, in (0, 2 pi]."""
    start, end = float(value(e, "start_param")), float(value(e, "end_param"))
    sweep = end - start
    while sweep <= 0:
        sweep += 2 * math.pi
    while sweep > 2 * math.pi + TOLERANCE:
        sweep -= 2 * math.pi
    return math.fmod(math.fmod(start, 2 * math.pi) + 2 * math.pi, 2 * math.pi), sweep


def read(path):
    """The drawing, and whether ezdxf had to recover it; None when it cannot read it."""
    try:
        return ezdxf.readfile(path), False
    except Exception:
        try:
            return recover.readfile(path)[0], True
        except Exception:
            return None, False


def object_handles(path):
    """Handles of the objects that the OBJECTS section of the file defines."""
    handles = set()
    with open(path, "rb") as f:
        lines = [line.strip() for line in f.read().decode("latin-1").splitlines()]
    inside = expect_name = at_object = False
    for i in range(0, len(lines) - 1, 2):
        code, val = lines[i], lines[i + 1]
        if code == "0":
            expect_name = val == "SECTION"
            if val == "ENDSEC":
                inside = False
            at_object = inside
        elif code == "2" and expect_name:
            inside = val == "OBJECTS"
            expect_name = False
        elif code == "5" and at_object:
            handles.add(val.upper())
            at_object = False
    return handles


def main(argv):
    skip = set()
    args = iter(argv)
    for arg in args:
        if arg == "--skip":
            skip.add(next(args, "").upper())
    c = Comparison(skip)
    files = 0
    for line in sys.stdin:
        parts = line.rstrip("\n").split("\t")
        if len(parts) != 2:
            continue
        files += 1
        c.drawing(*parts)
    print(f"files {files} entities {c.entities} differences {c.differences}")
    return 1 if c.differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
