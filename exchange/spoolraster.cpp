/*
 * Turns the placed copies of a marker table into straight edges in device units and scans them,
 * line by line, into a spool file. CollectSpoolEdges fills the caller's array with heap-made
 * edges; WriteSpoolFile rasters that array through RasterSpoolLines, whose sink packs each bitmap
 * into a record, and frees the edges on every return, so they must be collected again before a
 * second write. Both rasterers draw with DrawEdge and finish with EndLine, and differ only in how
 * they pick a line's edges.
 */
#include "exchange/spoolraster.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "entities/dynentity.h"
#include "entities/entity.h"
#include "entities/entitylist.h"
#include "exchange/spoolfile.h"
#include "geometry/cpoly.h"
#include "geometry/pointline.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/table.h"

namespace {

// Half up, held to [0, limit].
int RoundHalfUp(double v, int limit) {
  if (!(v > 0)) return 0;  // also NaN
  const double r = std::floor(v + 0.5);
  // The limit is compared as a double because converting a value too large for an int is
  // undefined.
  return r >= limit ? limit : static_cast<int>(r);
}

// The curve deviation of the conversion, for the life of the object.
class CurveDeviation {
 public:
  // The deviation is a static shared by all spline conversions, so the destructor puts it back
  // even when a conversion throws.
  explicit CurveDeviation(double d) : saved_(CSplinePoly::CURV_DEV_CVT) { CSplinePoly::CURV_DEV_CVT = d; }
  ~CurveDeviation() { CSplinePoly::CURV_DEV_CVT = saved_; }
  CurveDeviation(const CurveDeviation&) = delete;
  CurveDeviation& operator=(const CurveDeviation&) = delete;

 private:
  double saved_;
};

// The dots y to y + run - 1 of a line, those inside 0 to 8 lineBytes - 1.
void MarkDots(BYTE* line, int lineBytes, long long y, long long run) {
  // Dots are ORed in, so crossing edges add up and their order does not matter. Dots 5 to 10 (y 5,
  // run 6) set 0xE0 in byte 0 and 0x07 in byte 1; dots 2 to 4 fall in one byte and need both masks
  // at once, 0xFC & 0x1F = 0x1C.
  if (run <= 0) return;
  const long long lo = std::max(y, 0LL);
  const long long hi = std::min(y + run - 1, 8LL * lineBytes - 1);
  if (lo > hi) return;
  const long long first = lo >> 3, last = hi >> 3;
  const unsigned from = static_cast<unsigned>(lo & 7), to = static_cast<unsigned>(hi & 7);
  if (first == last) {
    line[first] |= static_cast<BYTE>((0xFFu << from) & (0xFFu >> (7 - to)));
    return;
  }
  line[first] |= static_cast<BYTE>(0xFFu << from);
  if (last > first + 1) std::memset(line + first + 1, 0xFF, static_cast<std::size_t>(last - first - 1));
  line[last] |= static_cast<BYTE>(0xFFu >> (7 - to));
}

void DrawEdge(const CPointLine& e, int x, BYTE* line, int lineBytes) {
  int run = 0;
  const int y = e.YIntersect(x, run);
  MarkDots(line, lineBytes, y, run);
}

// Runs once all edges of the line are drawn, since several edges together can form the command
// byte. The replacement sets two more dots, bits 0 and 7. The buffer is reused for the next line,
// so a sink must copy what it keeps.
void EndLine(BYTE* line, int lineBytes, const SpoolLineSink& sink) {
  std::replace(line, line + lineBytes, kSpoolCommandByte, BYTE{0xFF});
  sink(line, lineBytes);
}

const CPointLine& Edge(const CPtrArray& edges, int i) { return *static_cast<const CPointLine*>(edges[i]); }

struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// A width of 72 inches gives 1145.9, so 1146 bytes, the most a line may have.
int SpoolLineBytes(double materialWidth) { return RoundHalfUp(materialWidth * kSpoolBytesPerInch, kSpoolMaxLineBytes); }

int SpoolLastLine(double endX) {
  // Far beyond any marker the file could hold; keeps the sum inside an int.
  constexpr int kLimit = 1 << 29;
  return RoundHalfUp(endX * kSpoolLinesPerInch, kLimit) + 1;
}

void SpoolTransform(double materialWidth, tfm2d& t) {
  t.SetRTS(0.0, 0.0, materialWidth, kSpoolLinesPerInch, kSpoolDotsPerInch);
}

void CollectSpoolEdges(CTable& table, double materialWidth, CPtrArray& edges) {
  tfm2d device;
  SpoolTransform(materialWidth, device);
  const CurveDeviation oneLine(1.0 / kSpoolLinesPerInch);
  CCopyList& copies = table.GetCopyList();
  for (POSITION pos = copies.GetHeadPosition(); pos;) {
    Copy* c = copies.GetNextCopy(pos);
    if (!c) continue;
    // A marker's curves make millions of edges: the array grows by doubling, not by
    // its standard step, so filling it stays linear.
    edges.SetSize(edges.GetSize(), std::max(1024, edges.GetSize()));
    if (!c->GetPlacedEntities()) c->UpdateData();
    const CEntityList* placed = c->GetPlacedEntities();
    if (!placed) continue;
    // Conversion and scaling change the elements, so they work on a clone and leave the copy's own
    // list as it was.
    std::unique_ptr<CEntityList> clone(placed->Clone());
    if (!clone) continue;
    // The clone's elements are deleted however the conversion ends.
    struct Destroy {
      CEntityList& list;
      ~Destroy() { list.DestroyAll(); }
    } destroy{*clone};
    // Must come before XForm: the deviation of 1/186 is in inches, and after the scaling it would
    // be measured in device units.
    clone->CvtToLinesPolys();
    clone->XForm(device, 1, 0);
    for (POSITION e = clone->GetHeadPosition(); e;) {
      entity* element = clone->GetNextEntity(e);
      if (!element) continue;
      CPoly poly;
      element->GetPoly(poly, false);
      element->GetDynEntList().ConvertToLines(&edges, device);
      // A run of n points gives n - 1 edges; no closing edge is added, and fewer than two points
      // give none.
      for (int i = 1; i < poly.GetSize(); ++i) edges.Add(new CPointLine(poly[i - 1], poly[i]));
    }
  }
}

void DeleteSpoolEdges(CPtrArray& edges) {
  for (int i = 0; i < edges.GetSize(); ++i) delete static_cast<CPointLine*>(edges[i]);
  edges.RemoveAll();
}

void RasterSpoolLines(const CPtrArray& edges, int lineBytes, int lastLine, const SpoolLineSink& sink) {
  if (lineBytes < 0) lineBytes = 0;
  // An edge is drawn from its first line (line 0 for one that starts before the table)
  // until the line where it ends, or just once when it ended before line 0. The edges
  // are laid out in the order of their first lines, counted into buckets, so that the
  // scan walks them through memory in order.
  auto firstLine = [](const CPointLine& e) { return std::max(0, e.GetStartX()); };
  const std::size_t buckets = lastLine >= 0 ? static_cast<std::size_t>(lastLine) + 2 : 1;
  std::vector<std::size_t> from(buckets + 1, 0);
  for (int i = 0; i < edges.GetSize(); ++i)
    if (const int f = firstLine(Edge(edges, i)); f <= lastLine) ++from[static_cast<std::size_t>(f) + 1];
  for (std::size_t b = 1; b < from.size(); ++b) from[b] += from[b - 1];
  std::vector<const CPointLine*> sorted(from.back());
  {
    // A second copy of the bucket starts moves on as edges are placed; from itself must stay
    // intact for the scan.
    std::vector<std::size_t> at(from.begin(), from.end() - 1);
    for (int i = 0; i < edges.GetSize(); ++i)
      if (const int f = firstLine(Edge(edges, i)); f <= lastLine) sorted[at[static_cast<std::size_t>(f)]++] = &Edge(edges, i);
  }
  std::vector<CPointLine> laid;
  laid.reserve(sorted.size());
  for (const CPointLine* e : sorted) laid.push_back(*e);

  std::vector<std::size_t> active;  // indices into laid
  // The spare byte keeps the buffer from being empty at zero width; it is not handed to the sink.
  std::vector<BYTE> line(static_cast<std::size_t>(lineBytes) + 1);
  for (int x = 0; x <= lastLine; ++x) {
    for (std::size_t i = from[static_cast<std::size_t>(x)]; i < from[static_cast<std::size_t>(x) + 1]; ++i)
      active.push_back(i);
    std::fill(line.begin(), line.end(), BYTE{0});
    std::size_t kept = 0;
    for (const std::size_t i : active) {
      const CPointLine& e = laid[i];
      DrawEdge(e, x, line.data(), lineBytes);
      // Tested after drawing, so an edge still marks the line it ends on. Compacting in place is
      // sound because kept never passes the index being read.
      if (e.GetEndX() > x) active[kept++] = i;
    }
    active.resize(kept);
    EndLine(line.data(), lineBytes, sink);
  }
}

void RasterSpoolLinesLiteral(const CPtrArray& edges, int lineBytes, int lastLine, const SpoolLineSink& sink) {
  if (lineBytes < 0) lineBytes = 0;
  std::vector<const CPointLine*> list;
  for (int i = 0; i < edges.GetSize(); ++i) list.push_back(&Edge(edges, i));
  std::vector<BYTE> line(static_cast<std::size_t>(lineBytes) + 1);
  for (int x = 0; x <= lastLine; ++x) {
    std::fill(line.begin(), line.end(), BYTE{0});
    for (std::size_t i = 0; i < list.size();) {
      const CPointLine* e = list[i];
      if (e->GetStartX() <= x) DrawEdge(*e, x, line.data(), lineBytes);
      if (e->GetStartX() <= x && e->GetEndX() <= x)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));  // the next edge takes its place
      else
        ++i;
    }
    EndLine(line.data(), lineBytes, sink);
  }
}

bool WriteSpoolFile(const std::string& path, CPtrArray& edges, int lineBytes, int lastLine) {
  struct DeleteEdges {
    CPtrArray& edges;
    ~DeleteEdges() { DeleteSpoolEdges(edges); }
  } deleteEdges{edges};
  lineBytes = std::clamp(lineBytes, 0, kSpoolMaxLineBytes);
  if (lastLine < 0) lastLine = -1;
  const std::uint64_t lines = static_cast<std::uint64_t>(lastLine + 1);
  const std::uint64_t record = 8 + static_cast<std::uint64_t>(lineBytes);
  // Checked before CreateSpoolFile, which would remove an older file. At 1146 bytes a line a
  // record takes 1154, so at most 930452 lines fit.
  if (kSpoolHeaderBytes + lines * record + 4 > kSpoolMaxBytes) return false;

  FileCloser file{CreateSpoolFile(path)};
  if (file.fd < 0) return false;
  // Records gather in a buffer and go out a megabyte at a time.
  std::vector<BYTE> out;
  // The size is tested only after a whole record, so the buffer can pass a megabyte by up to one
  // record without growing.
  out.reserve((std::size_t{1} << 20) + record);
  bool failed = false;
  auto flush = [&] {
    std::size_t done = 0;
    // A short write goes on from done. After a failure nothing more is written, but the buffer is
    // still cleared, so the rest of the raster does not pile up in memory.
    while (!failed && done < out.size()) {
      const ssize_t n = ::write(file.fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) failed = true;
      else done += static_cast<std::size_t>(n);
    }
    out.clear();
  };
  auto put = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    out.insert(out.end(), b, b + n);
  };
  const DWORD header[7] = {kSpoolSignature, static_cast<DWORD>(lines), static_cast<DWORD>(lineBytes), 0, 0, 0, 0};
  static_assert(sizeof header == kSpoolHeaderBytes);
  put(header, sizeof header);
  RasterSpoolLines(edges, lineBytes, lastLine, [&](const BYTE* bitmap, int bytes) {
    put(kSpoolLineStart, 4);
    put(bitmap, static_cast<std::size_t>(bytes));
    put(kSpoolLineEnd, 4);
    if (out.size() >= (std::size_t{1} << 20)) flush();
  });
  put(kSpoolTrailer, 4);
  flush();
  // Closing can report a late write error, so its result counts before success is returned.
  if (::close(file.fd) != 0) failed = true;
  // Keeps FileCloser from closing the same descriptor again.
  file.fd = -1;
  if (failed) ::unlink(path.c_str());
  return !failed;
}
