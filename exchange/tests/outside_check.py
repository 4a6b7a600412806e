#!/usr/bin/python3
"""Reads every DXF file the writer's tests produce with an outside reader of Debian's.

usage: outside_check.py ezdxf|librecad <exchange_tests program> <output folder>

ezdxf     ezdxf.readfile and doc.audit() take each file without an error, find the
          blocks, entities and texts the tests wrote, every block named once and placed
          by an INSERT in the model space.
librecad  LibreCAD's dxf2pdf draws each file (under a virtual display of its own): its
          page, turned into a picture, holds the lines of the pieces.

Exits 77 (skipped) when the outside reader is not installed.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

KINDS = ["POLYLINE", "VERTEX", "LINE", "ARC", "CIRCLE", "POINT", "TEXT", "INSERT"]


def write_files(program, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    env = dict(os.environ, QM_DXF_OUT=out)
    run = subprocess.run([program, "--gtest_filter=DxfWriter*:DxfRoundTrip*"], env=env,
                         stdout=subprocess.DEVNULL)
    if run.returncode != 0:
        print("the writer's tests failed")
        return []
    return sorted(n for n in os.listdir(out) if not n.endswith(".json"))


def found(doc):
    blocks, counts, texts = [], dict.fromkeys(KINDS, 0), []
    layouts = [doc.modelspace()]
    for b in doc.blocks:
        if b.name.startswith("*"):
            continue
        blocks.append(b.name)
        layouts.append(b)
    for layout in layouts:
        for e in layout:
            kind = e.dxftype()
            if kind in counts:
                counts[kind] += 1
            if kind == "POLYLINE":
                counts["VERTEX"] += len(e.vertices)
            if kind == "TEXT":
                texts.append(e.dxf.text)
    return blocks, counts, texts


def check_ezdxf(out, names):
    try:
        import ezdxf
    except ImportError:
        print("SKIPPED: python3-ezdxf is not installed (apt-get install python3-ezdxf)")
        return 77
    failed = 0
    for name in names:
        with open(os.path.join(out, name + ".json")) as f:
            want = json.load(f)
        try:
            doc = ezdxf.readfile(os.path.join(out, name))
        except Exception as e:  # the outside reader refused the file
            print("FAIL %s: ezdxf: %s" % (name, e))
            failed += 1
            continue
        auditor = doc.audit()
        problems = ["audit: %s" % err.message for err in auditor.errors]
        blocks, counts, texts = found(doc)
        if blocks != want["blocks"]:
            problems.append("blocks %s, wanted %s" % (blocks, want["blocks"]))
        if len(set(b.lower() for b in blocks)) != len(blocks):
            problems.append("block names repeat: %s" % blocks)
        if counts != want["counts"]:
            problems.append("entities %s, wanted %s" % (counts, want["counts"]))
        if texts != want["texts"]:
            problems.append("texts %s, wanted %s" % (texts, want["texts"]))
        placed = sorted(e.dxf.name for e in doc.modelspace() if e.dxftype() == "INSERT")
        if blocks and placed != sorted(blocks):
            problems.append("model space places %s, the blocks are %s" % (placed, blocks))
        if problems:
            print("FAIL %s: %s" % (name, "; ".join(problems)))
            failed += 1
        else:
            print("ok   %s: %d blocks, %s, audit fixed %d" % (name, len(blocks), counts, len(auditor.fixes)))
    print("%d files, %d failed" % (len(names), failed))
    return 1 if failed or not names else 0


def free_display():
    """A display number of our own: 41 upwards, the first without a server."""
    for n in range(41, 140):
        if not os.path.exists("/tmp/.X%d-lock" % n) and not os.path.exists("/tmp/.X11-unix/X%d" % n):
            return n
    return None


def dark_pixels(png):
    """Pixels darker than mid grey in a binary PGM."""
    with open(png, "rb") as f:
        data = f.read()
    # P5 <w> <h> <max>\n then the bytes
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4][: width * height]
    return sum(1 for b in pixels if b < 128)


def check_librecad(out, names):
    librecad = shutil.which("librecad")
    xvfb = shutil.which("xvfb-run")
    pdftoppm = shutil.which("pdftoppm")
    if not librecad or not pdftoppm or (not xvfb and not os.environ.get("DISPLAY")):
        print("SKIPPED: librecad, xvfb-run or pdftoppm is not installed")
        return 77
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        dxfs = []
        for name in names:
            # A file of no piece (an empty selection) has nothing to draw.
            with open(os.path.join(out, name + ".json")) as f:
                if not any(json.load(f)["counts"].values()):
                    continue
            # dxf2pdf takes files by their DXF extension.
            target = os.path.join(work, os.path.splitext(name)[0].replace(".", "_") + "_" + name.rsplit(".", 1)[1] + ".dxf")
            shutil.copy(os.path.join(out, name), target)
            dxfs.append((name, target))
        command = [librecad, "dxf2pdf", "-a", "-m"] + [t for _, t in dxfs]
        if xvfb and not os.environ.get("DISPLAY"):
            command = [xvfb, "-n", str(free_display()), "-s", "-screen 0 640x480x24"] + command
        run = subprocess.run(command, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
        for name, target in dxfs:
            pdf = target[:-4] + ".pdf"
            if not os.path.exists(pdf):
                print("FAIL %s: LibreCAD wrote no PDF (%s)" % (name, run.stdout.decode(errors="replace")[-200:]))
                failed += 1
                continue
            stem = target[:-4]
            subprocess.run([pdftoppm, "-gray", "-scale-to", "400", "-f", "1", "-l", "1", pdf, stem],
                           check=True)
            pages = [p for p in os.listdir(work) if p.startswith(os.path.basename(stem) + "-") and p.endswith(".pgm")]
            dark = dark_pixels(os.path.join(work, pages[0])) if pages else 0
            if dark < 50:
                print("FAIL %s: the page LibreCAD drew is empty (%d dark pixels)" % (name, dark))
                failed += 1
            else:
                print("ok   %s: %d dark pixels of 400 by 566" % (name, dark))
    print("%d files drawn, %d failed" % (len(dxfs), failed))
    return 1 if failed or not dxfs else 0


def main():
    mode, program, out = sys.argv[1], sys.argv[2], sys.argv[3]
    if mode == "ezdxf":
        try:
            import ezdxf  # noqa: F401
        except ImportError:
            print("SKIPPED: python3-ezdxf is not installed (apt-get install python3-ezdxf)")
            return 77
    names = write_files(program, out)
    if not names:
        return 1
    return check_ezdxf(out, names) if mode == "ezdxf" else check_librecad(out, names)


if __name__ == "__main__":
    sys.exit(main())
