"""Draws a DXF file's model space with ezdxf's drawing add-on and compares it with a picture of
the same drawing: prints the fraction of the picture's inked pixels that ezdxf inks too, both
cut to the box of their ink and brought to one size (a pixel of ink counts as covered when ezdxf
inks one within a few pixels of it), then the same fraction the other way round ("back": what
ezdxf inks that the picture has too).

    ezdxf_coverage.py DRAWING.dxf PICTURE.png EZDXF.png
Exit status 3 when ezdxf or matplotlib is missing."""
import sys

try:
    import ezdxf
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import numpy as np
except ImportError as e:
    print("missing:", e)
    sys.exit(3)


def ink(image):
    """Pixels that differ from the colour of the top-left corner (the background)."""
    rgb = image[:, :, :3].astype(float)
    if rgb.max() > 1.0:
        rgb /= 255.0
    return np.abs(rgb - rgb[0, 0]).sum(axis=2) > 0.3


def cropped(mask):
    rows, cols = np.nonzero(mask)
    if rows.size == 0:
        return None
    return mask[rows.min():rows.max() + 1, cols.min():cols.max() + 1]


def resized(mask, shape):
    """A pixel of the result is inked when any pixel of the mask it covers is (or the nearest
    one, when the mask is the smaller)."""
    def starts(n, m):
        return np.unique((np.arange(m) * n // m).clip(0, n - 1))
    rows, cols = starts(mask.shape[0], shape[0]), starts(mask.shape[1], shape[1])
    pooled = np.maximum.reduceat(np.maximum.reduceat(mask.astype(np.uint8), rows, axis=0), cols, axis=1) > 0
    r = (np.arange(shape[0]) * pooled.shape[0] // shape[0]).clip(0, pooled.shape[0] - 1)
    c = (np.arange(shape[1]) * pooled.shape[1] // shape[1]).clip(0, pooled.shape[1] - 1)
    return pooled[r][:, c]


def grown(mask, steps):
    out = mask.copy()
    for _ in range(steps):
        g = out.copy()
        g[1:, :] |= out[:-1, :]
        g[:-1, :] |= out[1:, :]
        g[:, 1:] |= out[:, :-1]
        g[:, :-1] |= out[:, 1:]
        out = g
    return out


def main():
    dxf, picture, rendered = sys.argv[1:4]
    doc = ezdxf.readfile(dxf)
    reference = plt.imread(picture)
    height, width = reference.shape[:2]
    fig = plt.figure(figsize=(width / 100, height / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ctx = RenderContext(doc)
    Frontend(ctx, MatplotlibBackend(ax)).draw_layout(doc.modelspace(), finalize=True)
    fig.savefig(rendered, dpi=100)
    plt.close(fig)
    theirs = cropped(ink(plt.imread(rendered)))
    ours = cropped(ink(reference))
    if ours is None:
        print("coverage 0 (the picture has no ink)")
        return
    if theirs is None:
        print("coverage 0 (ezdxf drew nothing)")
        return
    theirs = resized(theirs, ours.shape)
    covered = np.count_nonzero(ours & grown(theirs, 3)) / np.count_nonzero(ours)
    back = np.count_nonzero(theirs & grown(ours, 3)) / max(1, np.count_nonzero(theirs))
    print("coverage %.3f back %.3f" % (covered, back))


if __name__ == "__main__":
    main()
