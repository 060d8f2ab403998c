#!/usr/bin/python3
"""Writes the engraver's truth for the object tests: every drawn primitive of the grobs that
carry a class in LilyPond's SVG output (output-attributes), in page units of the SVG's viewBox.

Usage: svg_truth.py page.svg out.txt

Lines of the output:
  page <width> <height> <mm>                    the viewBox size, and its width in millimetres
  <class> <log> <size> <pos> rect x0 y0 x1 y1   a filled rectangle
  <class> <log> <size> <pos> line x0 y0 x1 y1 w a stroked line of width w
  <class> <log> <size> <pos> shape x0 y0 x1 y1 lx ly rx ry top bottom
        a path or polygon: its box (on-curve points, widened by half the stroke), its left and
        right ends (the mean row of the points at the least and at the greatest column), and the
        least and greatest row of all its points, control points included (where a curve bows)
log, size and pos are the notehead's duration log, font size and staff position (- elsewhere).
"""

import math
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def parse_transform(text):
    """The affine map (a, b, c, d, e, f) of a transform attribute: x' = a x + c y + e."""
    m = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", text or ""):
        v = [float(t) for t in re.split(r"[\s,]+", args.strip()) if t]
        if name == "translate":
            t = (1.0, 0.0, 0.0, 1.0, v[0], v[1] if len(v) > 1 else 0.0)
        elif name == "scale":
            t = (v[0], 0.0, 0.0, v[1] if len(v) > 1 else v[0], 0.0, 0.0)
        elif name == "rotate":
            r = math.radians(v[0])
            t = (math.cos(r), math.sin(r), -math.sin(r), math.cos(r), 0.0, 0.0)
        elif name == "matrix":
            t = tuple(v)
        else:
            raise ValueError("transform " + name)
        m = compose(m, t)
    return m


def compose(m, t):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = t
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def apply(m, x, y):
    a, b, c, d, e, f = m
    return (a * x + c * y + e, b * x + d * y + f)


def path_points(d, controls=None):
    """The on-curve points of a path (end points of every segment); the control points of its
    curves are appended to controls."""
    tokens = re.findall(r"[MmLlHhVvCcSsQqTtAaZz]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", d)
    sizes = {"m": 2, "l": 2, "h": 1, "v": 1, "c": 6, "s": 4, "q": 4, "t": 2, "a": 7, "z": 0}
    points = []
    x = y = sx = sy = 0.0
    i = 0
    cmd = None
    while i < len(tokens):
        if re.match(r"[A-Za-z]", tokens[i]):
            cmd = tokens[i]
            i += 1
            if cmd in "Zz":
                x, y = sx, sy
                continue
        n = sizes[cmd.lower()]
        v = [float(t) for t in tokens[i:i + n]]
        i += n
        rel = cmd.islower()
        low = cmd.lower()
        if low == "h":
            x = x + v[0] if rel else v[0]
        elif low == "v":
            y = y + v[0] if rel else v[0]
        else:
            if controls is not None and low in "csq":
                for j in range(0, n - 2, 2):
                    controls.append((x + v[j], y + v[j + 1]) if rel else (v[j], v[j + 1]))
            nx, ny = v[-2], v[-1]
            x, y = (x + nx, y + ny) if rel else (nx, ny)
        if low == "m":
            sx, sy = x, y
            cmd = "l" if rel else "L"
        points.append((x, y))
    return points


def shape_line(cls, attrs, points, controls, half):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    x0, x1 = min(xs), max(xs)
    left = [p[1] for p in points if p[0] <= x0 + 0.05]
    right = [p[1] for p in points if p[0] >= x1 - 0.05]
    every = [p[1] for p in points + controls]
    return "%s %s shape %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f" % (
        cls, attrs, x0 - half, min(ys) - half, x1 + half, max(ys) + half, x0,
        sum(left) / len(left), x1, sum(right) / len(right), min(every), max(every))


def walk(node, m, cls, attrs, out):
    m = compose(m, parse_transform(node.get("transform")))
    if node.get("class"):
        cls = node.get("class")
        attrs = " ".join(node.get(k, "-") for k in ("data-log", "data-size", "data-pos"))
    tag = node.tag.replace(SVG, "")
    half = float(node.get("stroke-width", "0")) / 2 if node.get("stroke") else 0.0
    if cls and tag == "rect":
        x, y = float(node.get("x")), float(node.get("y"))
        w, h = float(node.get("width")), float(node.get("height"))
        (ax, ay), (bx, by) = apply(m, x, y), apply(m, x + w, y + h)
        out.append("%s %s rect %.4f %.4f %.4f %.4f" %
                   (cls, attrs, min(ax, bx), min(ay, by), max(ax, bx), max(ay, by)))
    elif cls and tag == "line":
        a = apply(m, float(node.get("x1")), float(node.get("y1")))
        b = apply(m, float(node.get("x2")), float(node.get("y2")))
        out.append("%s %s line %.4f %.4f %.4f %.4f %.4f" %
                   (cls, attrs, a[0], a[1], b[0], b[1], 2 * half))
    elif cls and tag in ("path", "polygon"):
        controls = []
        if tag == "path":
            raw = path_points(node.get("d"), controls)
        else:
            v = [float(t) for t in node.get("points").split()]
            raw = list(zip(v[0::2], v[1::2]))
        points = [apply(m, x, y) for x, y in raw]
        controls = [apply(m, x, y) for x, y in controls]
        if points:
            out.append(shape_line(cls, attrs, points, controls, half))
    for child in node:
        walk(child, m, cls, attrs, out)


def main():
    root = ET.parse(sys.argv[1]).getroot()
    box = [float(t) for t in root.get("viewBox").split()]
    millimetres = float(root.get("width").replace("mm", ""))
    out = ["page %.4f %.4f %.4f" % (box[2], box[3], millimetres)]
    walk(root, (1.0, 0.0, 0.0, 1.0, -box[0], -box[1]), None, "- - -", out)
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(out) + "\n")


main()
