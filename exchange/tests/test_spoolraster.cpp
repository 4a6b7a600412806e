// The ink-jet raster of a marker table and its spool file: the sizes, the records, the
// dots of an edge, the command byte kept out of the bitmaps, the active edge list
// against the literal scan, and the file made and read without following a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "exchange/spoolfile.h"
#include "exchange/spoolraster.h"
#include "exchange/tests/dxfsupport.h"
#include "geometry/pointline.h"
#include "geometry/splinepoly.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "model/table.h"
#include "platform/lumerinstream.h"
#include "samples/shirtproject.h"

namespace test_spoolraster {

using dxftest::FileBytes;
using dxftest::ScratchFolder;

namespace {

// Reads a DWORD in the host's byte order. memcpy avoids an unaligned access, and nothing checks
// the range, so four bytes must exist from at.
DWORD Word(const std::vector<BYTE>& b, std::size_t at) {
  DWORD v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The length is given outright, so zero bytes stay in the string; at + n must not pass the end of
// b.
std::string Text(const std::vector<BYTE>& b, std::size_t at, std::size_t n) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// Every raster line of the edges, one string of bitmap bytes each.
std::vector<std::string> Lines(const CPtrArray& edges, int lineBytes, int lastLine, bool literal = false) {
  std::vector<std::string> out;
  // Each string copies its n bitmap bytes, zeros included, so the result doesn't depend on how
  // long the raster keeps its buffer.
  auto sink = [&](const BYTE* bitmap, int n) { out.emplace_back(reinterpret_cast<const char*>(bitmap), n); };
  if (literal)
    RasterSpoolLinesLiteral(edges, lineBytes, lastLine, sink);
  else
    RasterSpoolLines(edges, lineBytes, lastLine, sink);
  return out;
}

// A line of no bytes counts as blank too.
bool Blank(const std::string& line) { return line.find_first_not_of('\0') == std::string::npos; }

// Owns the CPointLine objects that Add allocates and frees them when the test ends. WriteSpoolFile
// empties the same array, in which case the destructor finds nothing left to delete.
struct Edges {
  ~Edges() { DeleteSpoolEdges(array); }
  void Add(point2d a, point2d b) { array.Add(new CPointLine(a, b)); }
  CPtrArray array;
};

}  // namespace

TEST(SpoolRaster, LineBytesAndLastLineRoundHalfUpWithinTheirLimits) {
  struct Case {
    double inches;
    int lineBytes, lastLine;
  };
  const Case cases[] = {
      {72, 1146, 13393},  // 1145.9 bytes; 13392 lines + 1
      {100, 1146, 18601}, // wider than the device: cut at 1146
      {10, 159, 1861},    // 159.15
      {1, 16, 187},       // 15.9
      {0, 0, 1},
      {-5, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpoolLineBytes(c.inches), c.lineBytes) << c.inches;
    EXPECT_EQ(SpoolLastLine(c.inches), c.lastLine) << c.inches;
  }
}

TEST(SpoolRaster, AnEmptyTableOfSeventyTwoInchesToTenIsAllRecordsOfZeros) {
  ScratchFolder dir;
  const int lineBytes = SpoolLineBytes(72), lastLine = SpoolLastLine(10);
  ASSERT_EQ(lineBytes, 1146);
  ASSERT_EQ(lastLine, 1861);
  CPtrArray none;
  ASSERT_TRUE(WriteSpoolFile(dir / "tavelcor.og", none, lineBytes, lastLine));
  const std::vector<BYTE> b = FileBytes(dir / "tavelcor.og");
  // 28 header bytes, 1862 records of 1146 + 8 bytes and a closing mark of 4: 28 + 2148748 + 4.
  ASSERT_EQ(b.size(), 2148780u);
  EXPECT_EQ(Word(b, 0), 194u);
  // The second word holds the number of lines, one more than the last line because counting starts
  // at 0.
  EXPECT_EQ(Word(b, 4), 1862u);
  EXPECT_EQ(Word(b, 8), 1146u);
  const std::string zeros(1146, '\0');
  // Records follow the header without gaps: a 4-byte mark, the 1146 bitmap bytes, then another
  // 4-byte mark, hence the step of 1154.
  for (std::size_t r = 0, at = 28; r < 1862; ++r, at += 1154) {
    ASSERT_EQ(Text(b, at, 4), "~Y01") << r;
    ASSERT_EQ(Text(b, at + 4, 1146), zeros) << r;
    ASSERT_EQ(Text(b, at + 1150, 4), "~Y02") << r;
  }
  EXPECT_EQ(Text(b, b.size() - 4, 4), "~Y05");
}

TEST(SpoolRaster, OneCopyOfAStraightEdgeMarksOnlyTheLinesItCrosses) {
  dxftest::ProfileScope profile;
  CEntityList elements;
  elements.AddTail(new ELine(point2d(0, 0), point2d(2, -1.5)));
  auto pattern = std::make_unique<EPattern>(elements);
  CTable table;
  table.AddCopy(new Copy(point2d(1, -3), angle(0.0), pattern.get(), false));
  // An odd value that would show up if CollectSpoolEdges left a deviation of its own in this
  // static.
  CSplinePoly::CURV_DEV_CVT = 0.0123;
  Edges edges;
  CollectSpoolEdges(table, 10, edges.array);
  EXPECT_EQ(CSplinePoly::CURV_DEV_CVT, 0.0123) << "the curve deviation is put back";
  ASSERT_EQ(edges.array.GetSize(), 1);
  const auto& e = *static_cast<CPointLine*>(edges.array[0]);
  // Table inches (x, y) are dots (186 x, 127.32395 (y + 10)).
  EXPECT_EQ(e.GetStartX(), 186);
  EXPECT_EQ(e.GetEndX(), 558);
  const int lastLine = SpoolLastLine(5);
  const std::vector<std::string> lines = Lines(edges.array, SpoolLineBytes(10), lastLine);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(lastLine) + 1);
  // Checks both directions: every line from 186 to 558 has a dot, and every other line up to 931
  // has none.
  for (int x = 0; x <= lastLine; ++x)
    EXPECT_EQ(!Blank(lines[static_cast<std::size_t>(x)]), x >= 186 && x <= 558) << x;
  table.DestroyAll();
}

TEST(SpoolRaster, ALineWhoseOnlyDotsAreBitsOneToSixIsWrittenAsFF) {
  ScratchFolder dir;
  Edges edges;
  // The x of an edge is the raster line and y the dot. Bit 0 is the first dot of a byte, so dots 1
  // to 6 give 0x7E, which is '~', the byte that opens each command mark; written as is, it could
  // be taken for one.
  edges.Add(point2d(2, 1), point2d(2, 6));  // six dots from dot 1 at line 2: 0x7E
  ASSERT_TRUE(WriteSpoolFile(dir / "s.og", edges.array, 3, 3));
  EXPECT_EQ(edges.array.GetSize(), 0) << "the edges are gone with the file written";
  const std::vector<BYTE> b = FileBytes(dir / "s.og");
  const std::size_t line2 = 28 + 2 * 11 + 4;
  EXPECT_EQ(b[line2], 0xFF);
  EXPECT_EQ(b[line2 + 1], 0);
  EXPECT_EQ(b[28 + 4], 0) << "line 0 is empty";
}

TEST(SpoolRaster, DotsBeyondTheLineAreDroppedAndRunsFillWholeBytes) {
  Edges edges;
  edges.Add(point2d(0, -40), point2d(0, 100));  // across the whole line and beyond both ends
  edges.Add(point2d(1, 5), point2d(1, 20));     // dots 5 to 20: three bytes
  edges.Add(point2d(2, -9), point2d(2, -2));    // wholly before the line
  const std::vector<std::string> lines = Lines(edges.array, 4, 2);
  EXPECT_EQ(lines[0], std::string(4, '\xFF'));
  // Dots 5 to 7 are the top bits of byte 0 (0xE0), 8 to 15 fill byte 1, and 16 to 20 are the low
  // five bits of byte 2 (0x1F). The length 4 keeps the final zero byte in the string.
  EXPECT_EQ(lines[1], std::string("\xE0\xFF\x1F\x00", 4));
  EXPECT_TRUE(Blank(lines[2]));
}

TEST(SpoolRaster, TheActiveEdgeListDrawsWhatTheLiteralScanDraws) {
  // A fixed seed repeats the same edges on each run, so the round printed on failure can be
  // reproduced.
  std::mt19937 random(4711);
  for (int round = 0; round < 40; ++round) {
    std::uniform_real_distribution<double> x(-60, 460), y(-40, 8 * 12 + 40);
    Edges edges;
    const int count = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      point2d a(x(random), y(random)), b(x(random), y(random));
      switch (random() % 4) {
        case 0: b.x = a.x; break;  // vertical in lines: a run along one line
        case 1: b.y = a.y; break;  // along the table
        // Shrinks the span to a hundredth, at most about 5 lines, so one line receives a long run
        // of dots.
        case 2: b.x = a.x + (b.x - a.x) * 0.01; break;  // steep
        default: break;
      }
      edges.Add(a, b);
    }
    const int lastLine = 300 + static_cast<int>(random() % 100);
    ASSERT_EQ(Lines(edges.array, 12, lastLine), Lines(edges.array, 12, lastLine, true)) << round;
  }
}

TEST(SpoolRaster, TheSampleMarkerReadsBackThroughTheDevicesReader) {
  dxftest::ProfileScope profile;
  ScratchFolder dir;
  CProject project;
  shirt::Build(project);
  Material* material = project.GetCurMaterial();
  CTable* table = project.GetCurTable();
  ASSERT_TRUE(material && table);
  table->CompileStats();
  const int lineBytes = SpoolLineBytes(material->m_Width), lastLine = SpoolLastLine(table->GetTableMaxPt().x);
  Edges edges;
  CollectSpoolEdges(*table, material->m_Width, edges.array);
  ASSERT_GT(edges.array.GetSize(), 100);
  // The lines must be taken before WriteSpoolFile, which empties the edge array.
  const std::vector<std::string> lines = Lines(edges.array, lineBytes, lastLine);
  ASSERT_TRUE(WriteSpoolFile(dir / "tavelcor.og", edges.array, lineBytes, lastLine));
  SpoolData spool;
  ASSERT_EQ(ReadSpoolFile(dir / "tavelcor.og", spool), SpoolReadResult::ok);
  EXPECT_EQ(spool.signature, 194u);
  // The 28-byte header isn't part of spool.data, which leaves the records and the 4-byte closing
  // mark.
  ASSERT_EQ(spool.data.size(), lines.size() * (static_cast<std::size_t>(lineBytes) + 8) + 4);
  LumerinStreamReader device;
  device.Feed(spool.data.data(), spool.data.size());
  EXPECT_EQ(device.Get().errors, 0u) << device.LastError();
  EXPECT_EQ(device.Get().jobs, 1u);
  EXPECT_EQ(device.Get().lastJobLines, lines.size());
  std::uint64_t dots = 0;
  for (const std::string& l : lines)
    for (unsigned char c : l) dots += static_cast<unsigned>(__builtin_popcount(c));
  EXPECT_EQ(device.Get().lastJobDots, dots);
  EXPECT_GT(dots, 1000u);
}

TEST(SpoolFile, TheFolderIsTheOwnersAloneAndALinkAtTheNameIsNotFollowed) {
  const std::string folder = SpoolFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st;
  // lstat doesn't follow links, so a link to a folder would fail the directory check.
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(SpoolFilePath(), folder + "/tavelcor.og");

  ScratchFolder dir;
  const std::string target = dir / "precious.txt";
  { std::ofstream(target) << "keep me"; }
  std::filesystem::create_symlink(target, dir / "tavelcor.og");
  SpoolData spool;
  EXPECT_EQ(ReadSpoolFile(dir / "tavelcor.og", spool), SpoolReadResult::cannotOpen) << "not read through a link";
  CPtrArray none;
  ASSERT_TRUE(WriteSpoolFile(dir / "tavelcor.og", none, 2, 0));
  // The link itself gives way to a regular file, and its target keeps its text.
  EXPECT_EQ(testsupport::ReadAll(target), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "tavelcor.og"));
  EXPECT_EQ(ReadSpoolFile(dir / "tavelcor.og", spool), SpoolReadResult::ok);
  // One line of 2 bytes: a record of 2 + 8, then the closing mark.
  EXPECT_EQ(spool.data.size(), 10u + 4);
}

TEST(SpoolFile, WhatTheReaderRefuses) {
  ScratchFolder dir;
  auto write = [&](const char* name, std::vector<BYTE> bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
    return dir / name;
  };
  std::vector<BYTE> header192(28, 0), header7(28, 0);
  header192[0] = 192;
  header7[0] = 7;
  SpoolData spool;
  EXPECT_EQ(ReadSpoolFile(dir / "missing", spool), SpoolReadResult::cannotOpen);
  EXPECT_EQ(ReadSpoolFile(dir.path.string(), spool), SpoolReadResult::cannotOpen) << "a folder";
  // A known signature isn't enough: the file ends after 4 of the 28 header bytes.
  EXPECT_EQ(ReadSpoolFile(write("short", {194, 0, 0, 0}), spool), SpoolReadResult::badSignature);
  EXPECT_EQ(ReadSpoolFile(write("seven", header7), spool), SpoolReadResult::badSignature);
  header192.push_back('x');
  // Signature 192 is accepted as well as 194, even with the other header words zero.
  ASSERT_EQ(ReadSpoolFile(write("old", header192), spool), SpoolReadResult::ok);
  EXPECT_EQ(spool.signature, 192u);
  EXPECT_EQ(spool.data, std::vector<BYTE>{'x'});
}

TEST(SpoolFile, AFileThatCannotBeWrittenIsNotLeftBehind) {
  ScratchFolder dir;
  CPtrArray none;
  EXPECT_FALSE(WriteSpoolFile(dir / "no/such/folder/tavelcor.og", none, 10, 10));
  Edges edges;
  edges.Add(point2d(0, 0), point2d(1, 1));
  // More raster than the reader would take: refused before anything is written.
  EXPECT_FALSE(WriteSpoolFile(dir / "huge.og", edges.array, 1146, 1 << 28));
  EXPECT_EQ(edges.array.GetSize(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "huge.og"));
}

}  // namespace test_spoolraster
