// Blocks, inserts and the hand-over of the patterns read.
#include "entities/eline.h"
#include "entities/epoly.h"
#include "exchange/dxfstrings.h"
#include "exchange/tests/dxfsupport.h"

namespace test_dxfblocks {

using namespace dxftest;

namespace {

// The base point (bx, by) is the point of the block that lands on an insert's insertion point:
// with base (1, 0) and an insert at (10, 0), the block's origin comes to (9, 0).
std::string Block(const std::string& name, const std::string& body, double bx = 0, double by = 0) {
  return G(0, "BLOCK") + G(8, "0") + G(2, name) + G(10, bx) + G(20, by) + body + G(0, "ENDBLK");
}
std::string Line(double x1, double y1, double x2, double y2) {
  return G(0, "LINE") + G(8, "0") + G(10, x1) + G(20, y1) + G(11, x2) + G(21, y2);
}
// The groups in extra follow the insertion point: 41 and 42 scale, 70 and 71 count columns and
// rows, 44 and 45 space them.
std::string Insert(const std::string& block, double x, double y, const std::string& extra = "") {
  return G(0, "INSERT") + G(8, "0") + G(2, block) + G(10, x) + G(20, y) + extra;
}

// Where an element of a pattern lies on the sheet.
point2d Placed(const EPattern& p, const point2d& q) { return q + p.GetPosition(); }

}  // namespace

TEST(DxfBlocks, BlocksAloneArePatterns) {
  Patterns p;
  ReadInto(p, Fixture("blocks_ab.dxf"));
  // An ASSERT, because the indexing below needs both patterns to exist.
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p[0]->GetName(), CString("A"));
  EXPECT_EQ(p[1]->GetName(), CString("B"));
  for (int i = 0; i < 2; ++i) {
    auto els = Elements(*p[i]);
    ASSERT_EQ(els.size(), 1u);
    auto* poly = dynamic_cast<EPoly*>(els[0]);
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->GetSize(), 5);
    EXPECT_TRUE(poly->IsClosed());
    // A pattern with an outline, kept where the file draws it.
    EXPECT_TRUE(p[i]->IsClosed());
    EXPECT_EQ(p[i]->GetPerim().GetSize(), 5);
  }
  // Element coordinates are relative to the pattern's position, so the two must be added before
  // comparing with the file. B starts at x 10, which shows that it was not moved to the origin.
  EXPECT_EQ(Placed(*p[1], dynamic_cast<EPoly*>(Elements(*p[1])[0])->GetStartPt()), point2d(10, 0));
}

TEST(DxfBlocks, InsertsBecomePatternsOfTheirBlock) {
  Patterns p;
  ReadInto(p, Fixture("blocks_ab_inserts.dxf"));
  ASSERT_EQ(p.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(p[i]->GetName(), CString("A"));
    ASSERT_EQ(Elements(*p[i]).size(), 1u);
    EXPECT_EQ(dynamic_cast<EPoly*>(Elements(*p[i])[0])->GetSize(), 5);
  }
  // The second insert is turned by 90 degrees about its insertion point (30, 10).
  auto* turned = dynamic_cast<EPoly*>(Elements(*p[1])[0]);
  // The offset from the insertion point is (0, 4), which was (4, 0) before the turn. The distance
  // is compared with a tolerance because a rotation leaves rounding errors.
  EXPECT_NEAR(Placed(*p[1], turned->GetAt(1)).DistanceTo(point2d(30, 14)), 0.0, 1e-9);
}

TEST(DxfBlocks, ExplodedInsertsGoIntoTheFilesPattern) {
  const std::string text =
      File(Section("BLOCKS", Block("R", Line(0, 0, 1, 0), 1, 0)) +
           Section("ENTITIES", Insert("R", 10, 0, G(70, "3") + G(71, "2") + G(44, 2.0) + G(45, 5.0))));
  Patterns p;
  ReadInto(p, text, "/tmp/ex.dxf", [](CDxfFile& f) { f.explode = true; });
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p[0]->GetName(), CString("ex.dxf"));
  auto els = Elements(*p[0]);
  // Three columns by two rows of a one-line block give 6 lines.
  ASSERT_EQ(els.size(), 6u);
  // Columns 2 apart, rows 5 apart, column by column; exploded patterns are centred
  // where they are.
  auto* first = dynamic_cast<ELine*>(els[0]);
  auto* last = dynamic_cast<ELine*>(els[5]);
  ASSERT_TRUE(first && last);
  // The last copy is two column steps and one row step from the first: (2 * 2, 1 * 5). The block's
  // base point cancels out in the difference.
  EXPECT_EQ(last->GetStartPt() - first->GetStartPt(), point2d(4, 5));
  // In the file the lines span x 9 to 14 and y 0 to 5. A zero position together with a box centred
  // on zero means that this place on the sheet is not kept.
  EXPECT_EQ(p[0]->GetPosition(), point2d(0, 0));
  point2d lo, hi;
  p[0]->GetEntList().MinMaxPts(lo, hi, false);
  EXPECT_EQ(lo.Center(hi), point2d(0, 0));

  // The same text without explode: the whole array is still one pattern, but it takes the block's
  // name instead of the file's.
  Patterns q;
  ReadInto(q, text);
  EXPECT_EQ(q.Count(), 1);
  EXPECT_EQ(q[0]->GetName(), CString("R"));
}

TEST(DxfBlocks, NestedInsertsAreExpandedThroughEveryLevel) {
  const std::string text =
      File(Section("BLOCKS", Block("LEAF", Line(0, 0, 1, 0)) +
                                 Block("MID", Insert("LEAF", 0, 1) + Insert("LEAF", 0, 2)) +
                                 Block("TOP", Insert("MID", 10, 0, G(41, 2.0) + G(42, 2.0)))) +
           Section("ENTITIES", Insert("TOP", 100, 0)));
  Patterns p;
  ReadInto(p, text);
  ASSERT_EQ(p.Count(), 1);
  auto els = Elements(*p[0]);
  ASSERT_EQ(els.size(), 2u);
  auto* l = dynamic_cast<ELine*>(els[1]);
  ASSERT_TRUE(l);
  // From the inside out: the second LEAF starts at (0, 2) in MID, the scale of 2 makes that (0,
  // 4), MID's insert moves it to (10, 4) and TOP's to (110, 4). The unit line doubles in length as
  // well.
  EXPECT_EQ(Placed(*p[0], l->GetStartPt()), point2d(110, 4));
  EXPECT_EQ(l->GetLength(), 2.0);
}

TEST(DxfBlocks, BlocksThatArePatternsKeepNoInserts) {
  Patterns p;
  ReadInto(p, File(Section("BLOCKS", Block("LEAF", Line(0, 0, 1, 0)) +
                                         Block("BOTH", Line(5, 5, 6, 6) + Insert("LEAF", 0, 3)))));
  ASSERT_EQ(p.Count(), 2);
  auto els = Elements(*p[1]);
  ASSERT_EQ(els.size(), 2u);
  // One line is BOTH's own, the other stands in place of its insert of LEAF.
  for (entity* e : els) EXPECT_TRUE(dynamic_cast<ELine*>(e));
}

TEST(DxfBlocks, RunawayInsertsAreRefused) {
  EXPECT_EQ(ErrorOf(Fixture("self_insert.dxf")), IDS_DXF_SELF_INSERT);
  EXPECT_EQ(ErrorOf(Fixture("huge_insert.dxf")), IDS_DXF_TOO_MANY);
  // Through another block, and as blocks handed over themselves.
  EXPECT_EQ(ErrorOf(File(Section("BLOCKS", Block("P", Line(0, 0, 1, 1) + Insert("Q", 0, 0)) +
                                               Block("Q", Insert("P", 1, 0) + Line(0, 0, 1, 1))))),
            IDS_DXF_SELF_INSERT);
  // A chain deeper than the limit.
  std::string chain = Block("B0", Line(0, 0, 1, 0));
  // No block repeats in this chain, so only its depth can refuse it. It ends two past the limit,
  // so it is too deep whether or not the insert in ENTITIES counts as a level.
  for (int i = 1; i <= CDxfFile::kMaxInsertDepth + 2; ++i)
    chain += Block("B" + std::to_string(i), Insert("B" + std::to_string(i - 1), 0, 0));
  EXPECT_EQ(ErrorOf(File(Section("BLOCKS", chain) +
                         Section("ENTITIES", Insert("B" + std::to_string(CDxfFile::kMaxInsertDepth + 2), 0, 0)))),
            IDS_DXF_INSERT_DEPTH);
  // Doubling at every level: 2^30 elements from a few lines.
  std::string doubling = Block("D0", Line(0, 0, 1, 0));
  // Two columns at each level double the count: D1 holds 2 lines, D2 holds 4, D30 holds
  // 1,073,741,824. The nesting must stay within kMaxInsertDepth for the count to be what refuses
  // it.
  for (int i = 1; i <= 30; ++i)
    doubling += Block("D" + std::to_string(i), Insert("D" + std::to_string(i - 1), 0, 0, G(70, "2")));
  EXPECT_EQ(ErrorOf(File(Section("BLOCKS", doubling) + Section("ENTITIES", Insert("D30", 0, 0)))),
            IDS_DXF_TOO_MANY);
}

TEST(DxfBlocks, AFailedReadLeavesTheCallersListAlone) {
  Patterns p;
  auto* mine = new EPattern;
  mine->SetName(CString("mine"));
  p.list.AddTail(mine);
  CDxfFile f;
  // Reading the text must succeed here, since the exception is expected from GetPatterns.
  ReadText(f, Fixture("huge_insert.dxf"));
  EXPECT_THROW(f.GetPatterns(p.list), CFileException);
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p[0], mine);
  // Neither the list nor the pattern already in it may receive part of the failed read.
  EXPECT_TRUE(mine->GetEntList().IsEmpty());
}

}  // namespace test_dxfblocks
