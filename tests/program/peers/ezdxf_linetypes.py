"""Linetypes and point symbols against ezdxf's drawing add-on.

    ezdxf_linetypes.py make DRAWING.dxf [solid]
        writes a drawing of a dashed line, a dashed circle, a dash-dot polyline with a bulge and
        points shown by PDMODE 35; with `solid` the same entities in linetype Continuous.
    ezdxf_linetypes.py compare DRAWING.dxf PICTURE.png EZDXF.png
        draws DRAWING.dxf with ezdxf, its linetypes laid out accurately, and prints
        "coverage A B": the share of the picture's ink that ezdxf inks too, and the share of
        ezdxf's ink the picture inks (within a pixel, both cut to their ink and brought to one size).
Exit status 3 when ezdxf or matplotlib is missing."""
import os
import sys

try:
    import ezdxf
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.config import Configuration, LinePolicy
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import numpy as np
except ImportError as e:
    print("missing:", e)
    sys.exit(3)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ezdxf_coverage import cropped, grown, ink, resized  # noqa: E402


def make(path, solid):
    doc = ezdxf.new("R2000")
    doc.linetypes.add("BIGDASH", pattern=[8.0, 5.0, -3.0], description="Dashed __ __")
    doc.linetypes.add("BIGDOT", pattern=[10.0, 6.0, -2.0, 0.0, -2.0], description="Dash dot __ . __")
    doc.header["$LTSCALE"] = 1.0
    doc.header["$PDMODE"] = 35
    doc.header["$PDSIZE"] = 4.0
    msp = doc.modelspace()
    dashed = "Continuous" if solid else "BIGDASH"
    dashdot = "Continuous" if solid else "BIGDOT"
    msp.add_line((0, 0), (100, 0), dxfattribs={"linetype": dashed})
    msp.add_line((0, 10), (100, 30), dxfattribs={"linetype": dashed, "ltscale": 0.5})
    msp.add_circle((30, 60), 20, dxfattribs={"linetype": dashed})
    pl = msp.add_lwpolyline([(60, 45, 0), (100, 45, 0.5), (100, 85, 0), (60, 85, 0)],
                            format="xyb", dxfattribs={"linetype": dashdot})
    pl.dxf.flags = 128
    for x in (70, 80, 90):
        msp.add_point((x, 65))
    doc.saveas(path)


def compare(dxf, picture, rendered):
    doc = ezdxf.readfile(dxf)
    reference = plt.imread(picture)
    height, width = reference.shape[:2]
    fig = plt.figure(figsize=(width / 100, height / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    config = Configuration.defaults().with_changes(line_policy=LinePolicy.ACCURATE, pdmode=doc.header.get("$PDMODE", 0),
                                                    pdsize=doc.header.get("$PDSIZE", 0))
    Frontend(RenderContext(doc), MatplotlibBackend(ax), config=config).draw_layout(doc.modelspace(), finalize=True)
    fig.savefig(rendered, dpi=100)
    plt.close(fig)
    theirs = cropped(ink(plt.imread(rendered)))
    ours = cropped(ink(reference))
    if ours is None or theirs is None:
        print("coverage 0 0 (nothing drawn)")
        return
    theirs = resized(theirs, ours.shape)
    a = np.count_nonzero(ours & grown(theirs, 3)) / np.count_nonzero(ours)
    b = np.count_nonzero(theirs & grown(ours, 3)) / np.count_nonzero(theirs)
    print("coverage %.3f %.3f" % (a, b))


if sys.argv[1] == "make":
    make(sys.argv[2], len(sys.argv) > 3 and sys.argv[3] == "solid")
else:
    compare(*sys.argv[2:5])
