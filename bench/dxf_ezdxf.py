#!/usr/bin/python3
"""Times the outside reader on a DXF file: prints the seconds ezdxf.readfile takes."""
import sys
import time

import ezdxf

start = time.perf_counter()
doc = ezdxf.readfile(sys.argv[1])
elapsed = time.perf_counter() - start
print("%.6f %d" % (elapsed, len(doc.blocks)))
