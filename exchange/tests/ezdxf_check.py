#!/usr/bin/python3
"""Reads every DXF file the writer's tests produce with an outside reader (ezdxf) and
checks that it finds the same blocks, entities and texts the tests wrote.

usage: ezdxf_check.py <exchange_tests program> <output folder>
Exits 77 (skipped) when ezdxf is not installed.
"""
import json
import os
import shutil
import subprocess
import sys

try:
    import ezdxf
except ImportError:
    print("SKIPPED: python3-ezdxf is not installed (apt-get install python3-ezdxf)")
    sys.exit(77)

KINDS = ["POLYLINE", "VERTEX", "LINE", "ARC", "CIRCLE", "POINT", "TEXT"]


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


def main():
    program, out = sys.argv[1], sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    env = dict(os.environ, QM_DXF_OUT=out)
    run = subprocess.run([program, "--gtest_filter=DxfWriter*"], env=env)
    if run.returncode != 0:
        print("the writer's tests failed")
        return 1
    passed = failed = 0
    for name in sorted(os.listdir(out)):
        if name.endswith(".json"):
            continue
        with open(os.path.join(out, name + ".json")) as f:
            want = json.load(f)
        try:
            doc = ezdxf.readfile(os.path.join(out, name))
        except Exception as e:  # the outside reader refused the file
            print("FAIL %s: ezdxf: %s" % (name, e))
            failed += 1
            continue
        blocks, counts, texts = found(doc)
        problems = []
        # Blocks of one name (the copies of a pattern) are one block definition to
        # an outside reader.
        names = list(dict.fromkeys(want["blocks"]))
        if blocks != names:
            problems.append("blocks %s, wanted %s" % (blocks, names))
        if len(want["blocks"]) == len(names):
            if counts != want["counts"]:
                problems.append("entities %s, wanted %s" % (counts, want["counts"]))
            if texts != want["texts"]:
                problems.append("texts %s, wanted %s" % (texts, want["texts"]))
        if problems:
            print("FAIL %s: %s" % (name, "; ".join(problems)))
            failed += 1
        else:
            print("ok   %s: %d blocks, %s" % (name, len(blocks), counts))
            passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
