"""One fixed look for every figure, and PNG files that come out byte for byte the same on every run:
the built-in defaults rather than any matplotlibrc, one named font, no software or date stamp."""

import io

import matplotlib
from PIL import Image

matplotlib.use("Agg")

import matplotlib.pyplot as plt  # noqa: E402
from matplotlib import font_manager  # noqa: E402

DPI = 200  # figures are sized in inches for a 100-dpi page and drawn at twice that: @2x
WIDTH = 8.0

INK = "#2b2724"
GRID = "#d9d2c9"
DRY = "#6f6862"
ACCENT = "#d9572b"  # the pedal's warm orange, darkened to read on white
RATES = {0: "#1f4e79", 3: "#2a9d8f", 6: "#e9a23b", 10: "#c0392b"}
SECOND = "#1f4e79"


def setup():
    matplotlib.rcdefaults()
    font = font_manager.findfont(font_manager.FontProperties(family="DejaVu Sans"), fallback_to_default=False)
    if "DejaVuSans" not in font.replace("-", "").replace(" ", ""):
        raise RuntimeError(f"the DejaVu Sans font is missing (found {font})")
    plt.rcParams.update({
        "font.family": "DejaVu Sans",
        "font.size": 9.0,
        "mathtext.fontset": "dejavusans",
        "axes.edgecolor": INK,
        "axes.labelcolor": INK,
        "axes.titlesize": 10.0,
        "axes.titleweight": "bold",
        "axes.titlelocation": "left",
        "axes.grid": True,
        "grid.color": GRID,
        "grid.linewidth": 0.6,
        "xtick.color": INK,
        "ytick.color": INK,
        "legend.frameon": False,
        "legend.fontsize": 8.0,
        "lines.linewidth": 1.2,
        "figure.dpi": DPI,
        "savefig.dpi": DPI,
        "figure.facecolor": "white",
        "savefig.facecolor": "white",
        "svg.hashsalt": "quenby",
        "image.interpolation": "nearest",
        "path.simplify": False,
    })


def figure(height, **kwargs):
    return plt.figure(figsize=(WIDTH, height), **kwargs)


def save(fig, path):
    """Writes the figure as an opaque RGB PNG with no text chunks."""
    drawn = io.BytesIO()
    fig.savefig(drawn, format="png", dpi=DPI)
    plt.close(fig)
    drawn.seek(0)
    Image.open(drawn).convert("RGB").save(path, format="PNG", optimize=True)
