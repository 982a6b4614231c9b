"""Writes a drawing of leaders whose own dimension style overrides choose their arrows: one
with a large arrow size, one with the arrow block _NONE, one with the open arrow block and a
splined one with a hook line. With `plain`, the same leaders without their overrides.

    ezdxf_leaders.py DRAWING.dxf [plain]
Exit status 3 when ezdxf is missing."""
import sys

try:
    import ezdxf
except ImportError as e:
    print("missing:", e)
    sys.exit(3)


def main():
    plain = len(sys.argv) > 2 and sys.argv[2] == "plain"
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()

    def leader(points, override):
        return msp.add_leader(points, override=None if plain else override)

    leader([(0, 0), (30, 30), (40, 30)], {"dimasz": 6})
    leader([(60, 0), (90, 30)], {"dimldrblk": "NONE"})
    leader([(60, -40), (90, -10)], {"dimldrblk": "OPEN", "dimasz": 5})
    hooked = leader([(0, -30), (30, -10), (50, -20)], {"dimasz": 3})
    hooked.dxf.path_type = 1
    hooked.dxf.has_hookline = 1
    hooked.dxf.hookline_direction = 1
    doc.saveas(sys.argv[1])


if __name__ == "__main__":
    main()
