// AAMA-292 pieces: layer rules, runs of points, notches, names and placement.
#include <cmath>
#include <set>

#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "exchange/tests/dxfsupport.h"

namespace test_aama {

using namespace dxftest;

namespace {

void Aama(CDxfFile& f) {
  f.aama = true;
  f.aamaOptions = AamaOptions();
  f.aamaOptions.setNotchHeight = false;
}

std::string Block(const std::string& name, const std::string& body) {
  return G(0, "BLOCK") + G(8, "0") + G(2, name) + G(10, 0.0) + G(20, 0.0) + body + G(0, "ENDBLK");
}
std::string Boundary(double w, double h, const std::string& layer = "1") {
  std::string s = G(0, "POLYLINE") + G(8, layer) + G(66, "1") + G(70, "1");
  const double xs[] = {0, w, w, 0}, ys[] = {0, 0, h, h};
  for (int i = 0; i < 4; ++i) s += G(0, "VERTEX") + G(8, layer) + G(10, xs[i]) + G(20, ys[i]);
  return s + G(0, "SEQEND");
}
std::string Point(const std::string& layer, double x, double y, const std::string& extra = "") {
  return G(0, "POINT") + G(8, layer) + G(10, x) + G(20, y) + extra;
}
std::string Text(const std::string& layer, const std::string& s) {
  return G(0, "TEXT") + G(8, layer) + G(10, 1.0) + G(20, 1.0) + G(40, 0.5) + G(1, s);
}
std::string Blocks(const std::string& body) { return File(Section("BLOCKS", body)); }

std::vector<ENotch*> NotchesOf(const entity& e) {
  std::vector<ENotch*> out;
  const CDynamicEntityList& dyn = e.GetDynEntList();
  for (POSITION pos = dyn.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); pos;)
    out.push_back(static_cast<ENotch*>(dyn.GetNextOfKind(pos, RUNTIME_CLASS(ENotch))));
  return out;
}

template <class T>
std::vector<T*> Of(const EPattern& p) {
  std::vector<T*> out;
  for (entity* e : Elements(p))
    if (auto* t = dynamic_cast<T*>(e)) out.push_back(t);
  return out;
}

}  // namespace

TEST(Aama, TwoPiecesFromTheFixture) {
  Patterns p;
  ReadInto(p, Fixture("aama_two_pieces.aam"), "/tmp/two.aam", Aama);
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p[0]->GetName(), CString("FRONT"));
  EXPECT_EQ(p[1]->GetName(), CString("BACK"));
  for (int i = 0; i < 2; ++i) {
    const EPattern& piece = *p[i];
    EXPECT_TRUE(piece.IsClosed()) << i;
    // The boundary is a cut polyline on the perimeter; the internal line plots.
    auto polys = Of<EPoly>(piece);
    ASSERT_EQ(polys.size(), 2u) << i;
    EXPECT_TRUE(polys[0]->IsRoundTrip());
    EXPECT_EQ(polys[0]->GetPlotType(), 1u);
    EXPECT_EQ(polys[1]->GetPlotType(), 0u);
    EXPECT_EQ(polys[1]->GetSize(), 2);
    // Notches square to the boundary, as deep as group 38 (0.25 > group 30), are cut
    // into it; none is left a loose line.
    EXPECT_TRUE(Of<ELine>(piece).empty());
    auto notches = NotchesOf(*polys[0]);
    ASSERT_EQ(notches.size(), i == 0 ? 2u : 1u);
    for (ENotch* n : notches) {
      EXPECT_EQ(n->GetShape(), unsigned(ENotch::SLIT));
      EXPECT_NEAR(n->GetDepth(), 0.25, 1e-12);
      EXPECT_EQ(n->GetPlotType(), 1);
    }
    // The annotation of each block, and the copies the inserts place: reference texts.
    auto texts = Of<EText>(piece);
    ASSERT_GE(texts.size(), 1u);
    for (EText* t : texts) {
      EXPECT_EQ(t->GetText(), CString("Size: M"));
      EXPECT_EQ(t->GetPlotType(), 2u);
      EXPECT_DOUBLE_EQ(t->GetHeight(), 0.1);
    }
  }
  // Side by side: the first piece 10 wide, the second 20.
  EXPECT_NEAR(p[0]->GetPosition().x, 5.0, 1e-9);
  EXPECT_NEAR(p[1]->GetPosition().x, 20.0, 1e-9);
}

TEST(Aama, PiecesLieSideBySideUnlessNested) {
  const std::string text = Blocks(Block("1", Boundary(10, 4)) + Block("2", Boundary(20, 4)) +
                                  Block("3", Boundary(30, 4)));
  Patterns p;
  ReadInto(p, text, "/tmp/a.aam", Aama);
  ASSERT_EQ(p.Count(), 3);
  const double expected[] = {5, 20, 45};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p[i]->GetPosition().x, expected[i], 1e-9) << i;
    EXPECT_NEAR(p[i]->GetPosition().y, 0.0, 1e-9) << i;
    // One straight polyline over all the boundary points.
    auto polys = Of<EPoly>(*p[i]);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0]->GetSize(), 5);
    EXPECT_FALSE(polys[0]->IsCurve());
  }
  Patterns nested;
  ReadInto(nested, text, "/tmp/a.aam", [](CDxfFile& f) {
    Aama(f);
    f.aamaOptions.fileNested = true;
  });
  // Nested pieces stay where the file puts them: at the middle of their extent.
  const double middles[] = {5, 10, 15};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(nested[i]->GetPosition().x, middles[i], 1e-9);
}

TEST(Aama, PieceNamesNameOnlyTheirBlock) {
  Patterns p;
  ReadInto(p, Blocks(Block("1", Boundary(4, 4) + Text("1", "PieceName:  BACK")) +
                     Block("SLEEVE", Boundary(4, 4)) + Block("3", Boundary(4, 4) + Text("1", "piece name:FRONT"))),
           "/tmp/a.aam", Aama);
  ASSERT_EQ(p.Count(), 3);
  EXPECT_EQ(p[0]->GetName(), CString("BACK"));
  EXPECT_EQ(p[1]->GetName(), CString("SLEEVE"));
  EXPECT_EQ(p[2]->GetName(), CString("FRONT"));
  // The name text itself is not kept.
  EXPECT_TRUE(Of<EText>(*p[0]).empty());
}

TEST(Aama, NotchesAreCutIntoTheBoundaryPieceTheyLieOn) {
  // A slit as deep as max(group 30, group 38), or "notch height" when set; a V of
  // group 39's width; the ASTM layers 80 and 81 for T and castle notches. A notch off
  // the boundary, or at a slant to it, stays a line from its point along group 50.
  struct Case {
    const char* what;
    std::string point;
    bool setHeight;
    unsigned shape;  // 0: a line notch
    double depth, width;
  };
  const Case cases[] = {
      {"slit", Point("4", 2, 0, G(39, 0.0) + G(30, 0.2) + G(38, 0.1) + G(50, 90.0)), false, ENotch::SLIT, 0.2, 0},
      {"slit at the notch height", Point("4", 2, 0, G(39, 0.0) + G(30, 0.2) + G(38, 0.1) + G(50, 90.0)), true,
       ENotch::SLIT, 0.125, 0},
      {"vee", Point("4", 2, 0, G(38, 0.25) + G(39, 0.5)), false, ENotch::VEE, 0.25, 0.5},
      {"tee", Point("80", 2, 0, G(38, 0.3) + G(39, 0.4)), false, ENotch::TEE, 0.3, 0.4},
      {"castle", Point("81", 4, 2, G(38, 0.3) + G(39, 0.4)), false, ENotch::CASTLE, 0.3, 0.4},
      {"off the boundary", Point("4", 2, 1, G(38, 0.2) + G(50, 90.0)), false, 0, 0.2, 0},
      {"at a slant", Point("4", 2, 0, G(38, 0.2) + G(50, 45.0)), false, 0, 0.2, 0},
  };
  for (const Case& c : cases) {
    Patterns p;
    ReadInto(p, Blocks(Block("1", Boundary(4, 4) + c.point)), "/tmp/a.aam", c.setHeight ? [](CDxfFile& f) {
      Aama(f);
      f.aamaOptions.setNotchHeight = true;
      f.aamaOptions.fileNested = true;
    } : [](CDxfFile& f) {
      Aama(f);
      f.aamaOptions.fileNested = true;
    });
    ASSERT_EQ(p.Count(), 1) << c.what;
    auto polys = Of<EPoly>(*p[0]);
    ASSERT_EQ(polys.size(), 1u) << c.what;
    auto notches = NotchesOf(*polys[0]);
    auto lines = Of<ELine>(*p[0]);
    if (c.shape == 0) {
      EXPECT_TRUE(notches.empty()) << c.what;
      ASSERT_EQ(lines.size(), 1u) << c.what;
      EXPECT_NEAR(lines[0]->GetLength(), c.depth, 1e-12) << c.what;
      continue;
    }
    EXPECT_TRUE(lines.empty()) << c.what;
    ASSERT_EQ(notches.size(), 1u) << c.what;
    ENotch& n = *notches[0];
    n.Update(polys[0]);
    EXPECT_EQ(n.GetShape(), c.shape) << c.what;
    EXPECT_NEAR(n.GetDepth(), c.depth, 1e-12) << c.what;
    if (c.width > 0) { EXPECT_NEAR(n.GetWidth(), c.width, 1e-12) << c.what; }
    EXPECT_EQ(n.GetPlotType(), 1) << c.what;
    // Where the file put it, pointing into the piece.
    const point2d at = n.GetPosition() + p[0]->GetPosition();
    const point2d inside = at + n.GetDirection() * 0.1;
    EXPECT_GT(inside.x, 0.0) << c.what;
    EXPECT_LT(inside.x, 4.0) << c.what;
    EXPECT_GT(inside.y, 0.0) << c.what;
    EXPECT_LT(inside.y, 4.0) << c.what;
  }
}

TEST(Aama, ANotchWithANegativeDepthPointsOutOfThePiece) {
  for (double depth : {0.25, -0.25}) {
    const std::string body = Boundary(4, 4) + Point("2", 0, 0) + Point("2", 4, 0) +
                             Point("4", 2, 0, G(38, depth) + G(39, 0.5)) + Point("2", 4, 4);
    Patterns p;
    ReadInto(p, Blocks(Block("1", body)), "/tmp/a.aam", [](CDxfFile& f) {
      Aama(f);
      f.aamaOptions.fileNested = true;
    });
    ASSERT_EQ(p.Count(), 1);
    std::vector<ENotch*> notches;
    for (EPoly* e : Of<EPoly>(*p[0]))
      for (ENotch* n : NotchesOf(*e)) {
        n->Update(e);
        notches.push_back(n);
      }
    ASSERT_EQ(notches.size(), 1u) << depth;
    const point2d at = notches[0]->GetPosition() + p[0]->GetPosition();
    EXPECT_NEAR(at.x, 2.0, 1e-9);
    EXPECT_NEAR(at.y, 0.0, 1e-9);
    EXPECT_NEAR(notches[0]->GetDirection().y, depth > 0 ? 1.0 : -1.0, 1e-9) << depth;
  }
}

TEST(Aama, LayersOutsideTheRangeCountAsBoundary) {
  Patterns p;
  ReadInto(p, Blocks(Block("1", Boundary(6, 3, "20"))), "/tmp/a.aam", Aama);
  auto polys = Of<EPoly>(*p[0]);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_TRUE(polys[0]->IsRoundTrip());
  EXPECT_EQ(polys[0]->GetPlotType(), 1u);
}

TEST(Aama, InternalCutLinesKeepTheUsersChoice) {
  // Two layer-11 runs with the choice Reference: both stay Reference.
  const std::string body = Boundary(8, 8) + Point("11", 1, 1) + Point("11", 2, 2) +
                           Point("8", 5, 5) + Point("11", 3, 1) + Point("11", 4, 2) + G(0, "LINE") + G(8, "12") + G(10, 0.0) + G(20, 0.0) + G(11, 1.0) + G(21, 0.0);
  auto setup = [](CDxfFile& f) {
    Aama(f);
    f.aamaOptions.plotInternalCutLines = PLOT_CHOICE_REFERENCE;
  };
  Patterns p;
  ReadInto(p, Blocks(Block("1", body)), "/tmp/a.aam", setup);
  int cutLines = 0;
  for (EPoly* e : Of<EPoly>(*p[0])) {
    if (e->IsRoundTrip()) continue;
    ++cutLines;
    EXPECT_EQ(e->GetPlotType(), 2u);
    EXPECT_TRUE(e->IsCurve());
  }
  EXPECT_EQ(cutLines, 2);
  // The layer-8 point between them is a drill mark.
  EXPECT_EQ(Of<EPoint>(*p[0]).size(), 1u);
}

TEST(Aama, EntitiesNeverCostThePieces) {
  // A line in ENTITIES and the explode setting both used to hand over the ENTITIES
  // pattern in place of every piece.
  const std::string text = File(Section("BLOCKS", Block("1", Boundary(4, 4)) + Block("2", Boundary(5, 5))) +
                                Section("ENTITIES", G(0, "LINE") + G(8, "8") + G(10, 0.0) + G(20, 0.0) +
                                                        G(11, 1.0) + G(21, 1.0)));
  for (bool explode : {false, true}) {
    CDxfFile f;
    Aama(f);
    f.explode = explode;
    ReadText(f, text, "/tmp/e.aam");
    Patterns p;
    f.GetPatterns(p.list);
    ASSERT_EQ(p.Count(), 3) << explode;
    EXPECT_EQ(p[0]->GetName(), CString("1"));
    EXPECT_EQ(p[1]->GetName(), CString("2"));
    EXPECT_EQ(p[2]->GetName(), CString("e.aam"));
  }
}

TEST(Aama, OptionsFromTheProfile) {
  ProfileScope scope;
  AamaOptions o;
  o.Load(*scope.settings);
  EXPECT_TRUE(o.setNotchHeight);
  EXPECT_TRUE(o.joinLines);
  EXPECT_FALSE(o.fileNested);
  EXPECT_DOUBLE_EQ(o.notchHeight, 0.125);
  EXPECT_DOUBLE_EQ(o.thinValue, 0.00001);
  scope.settings->WriteString("AAMA-292", "notch height", "0.001");
  scope.settings->WriteString("AAMA-292", "text height", "0");
  scope.settings->WriteString("AAMA-292", "thin value", "nan");
  o.Load(*scope.settings);
  EXPECT_DOUBLE_EQ(o.notchHeight, 0.01);
  EXPECT_DOUBLE_EQ(o.textHeight, 0.1);
  EXPECT_DOUBLE_EQ(o.thinValue, 0.00001);
}

// The ASTM form: layers 84 to 87 are copies of the boundary and the lines to check
// against. Each piece goes round its layer-1 outline once, its sew line is there once,
// and the layout blocks make no piece.
TEST(Aama, AstmCheckCopiesAreNoOutline) {
  Patterns p;
  ReadInto(p, Fixture("astm_r2000.dxf"), "/tmp/astm_r2000.dxf", Aama);
  ASSERT_EQ(p.Count(), 3);
  const struct {
    const char* name;
    double w, h;
  } pieces[] = {{"FRONT", 12, 20}, {"BACK", 14, 20}, {"POCKET", 5, 6}};
  for (int i = 0; i < 3; ++i) {
    EPattern& piece = *p[i];
    const auto& want = pieces[i];
    EXPECT_EQ(piece.GetName(), CString(want.name));
    EXPECT_NEAR(std::fabs(piece.GetArea()), want.w * want.h, 1e-9) << want.name;
    EXPECT_NEAR(piece.GetPerim().Length(), 2 * (want.w + want.h), 1e-9) << want.name;
    double cut = 0, sew = 0;
    int tees = 0;
    for (EPoly* e : Of<EPoly>(piece)) {
      (e->IsRoundTrip() ? cut : sew) += e->GetLength();
      if (e->IsRoundTrip()) { EXPECT_EQ(e->GetPlotType(), 1u); }
      if (!e->IsRoundTrip()) { EXPECT_EQ(e->GetPlotType(), 0u); }  // sew lines are drawn
      for (ENotch* n : NotchesOf(*e)) tees += n->GetShape() == ENotch::TEE;
    }
    EXPECT_NEAR(cut, 2 * (want.w + want.h), 1e-9) << want.name;
    EXPECT_NEAR(sew, 2 * (want.w + want.h - 2), 1e-9) << want.name;
    EXPECT_EQ(tees, 1) << want.name;
  }
}

// A millimetre file without a unit in its header, read in millimetres: the layout blocks
// $MODEL_SPACE and $PAPER_SPACE make no piece, the sleeve is 546 by 648 mm.
TEST(Aama, AMillimetreFileKeepsItsSize) {
  Patterns p;
  ReadInto(p, Fixture("mm_aama_r12.aam"), "/tmp/mm_aama_r12.aam", [](CDxfFile& f) {
    Aama(f);
    f.units.m_nType = CUnits::MILLIMETERS;
  });
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p[0]->GetName(), CString("SLEEVE"));
  EXPECT_EQ(p[1]->GetName(), CString("CUFF"));
  point2d lo, hi;
  p[0]->GetPerim().MinMaxPts(lo, hi);
  EXPECT_NEAR(hi.x - lo.x, 546 / 25.4, 2e-3);
  EXPECT_NEAR(hi.y - lo.y, 648 / 25.4, 2e-3);
  EXPECT_NEAR(std::fabs(p[1]->GetArea()), 250 * 60 / (25.4 * 25.4), 1e-6);
  // Straight sides and a curved cap; the grain line for reference, the internal line
  // drawn, the drill hole cut, the notches in the hem.
  int straight = 0, curved = 0, notches = 0;
  for (EPoly* e : Of<EPoly>(*p[0])) {
    if (!e->IsRoundTrip()) continue;
    (e->IsCurve() ? curved : straight) += 1;
    notches += static_cast<int>(NotchesOf(*e).size());
  }
  EXPECT_GT(straight, 0);
  EXPECT_EQ(curved, 1);
  EXPECT_EQ(notches, 2);
  std::multiset<unsigned> inner;
  for (EPoly* e : Of<EPoly>(*p[0]))
    if (!e->IsRoundTrip()) inner.insert(e->GetPlotType());
  EXPECT_EQ(inner, (std::multiset<unsigned>{0u, 2u}));
  ASSERT_EQ(Of<EPoint>(*p[0]).size(), 1u);
  EXPECT_EQ(Of<EPoint>(*p[0])[0]->GetPlotType(), 1u);
}

}  // namespace test_aama
