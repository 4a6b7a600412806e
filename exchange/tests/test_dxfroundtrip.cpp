// What the writer writes the reader reads back: each fixture piece written as plain
// DXF, as AAMA-292 and as a table export, and read again, keeps its kinds of line
// with their plot types, its notches, points and texts, the layers each goes on, and
// its area and perimeter.
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "exchange/dxfimport.h"
#include "exchange/tests/dxfsupport.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/table.h"

namespace test_dxfroundtrip {

using namespace dxftest;

namespace {

constexpr double kRelTol = 1e-4;

// The elements of a piece: its cut line in order, what lies inside it, and an
// allowance around the cut line (0 for none: then the elements are the cut line).
struct PieceSpec {
  const char* name;
  double seam;
  std::vector<entity*> loop;
  std::vector<entity*> inside;
};

entity* Plotted(entity* e, unsigned plotType) {
  e->SetPlotType(plotType, false);
  return e;
}
entity* Line(point2d a, point2d b, unsigned plotType = 1) { return Plotted(new ELine(a, b), plotType); }
entity* Curve(std::initializer_list<point2d> pts, unsigned plotType = 1) {
  CPoly poly;
  for (const point2d& p : pts) poly.Add(p);
  auto* e = new EPoly(poly);
  e->SetCurve(true);
  return Plotted(e, plotType);
}
entity* Notched(entity* e, std::initializer_list<std::pair<double, unsigned>> notches) {
  for (const auto& [at, shape] : notches) {
    auto* n = new ENotch(at, e, shape | ENotch::RULE_DISTANCE);
    n->SetDepth(0.25);
    n->SetWidth(0.25);
    n->SetPlotType(1);
    e->GetDynEntList().AddTail(n);
  }
  return e;
}

EPattern* Build(PieceSpec spec) {
  CEntityList list;
  for (entity* e : spec.loop) {
    if (spec.seam > 0) e->CreateSeam(spec.seam, 0);
    list.AddTail(e);
  }
  auto* p = new EPattern(list);
  POSITION last = nullptr;
  EXPECT_TRUE(p->OrderPerimeter(last)) << spec.name;
  p->SetClosed(true);
  for (entity* e : spec.inside) p->GetEntList().AddTail(e);
  p->MakePerim();
  p->SetName(spec.name);
  p->SetSelected(true);
  return p;
}

// The fixture pieces: straight and curved cut lines, with and without allowances (the
// sew line), notches of each kind, internal lines and cut-outs, drill holes, a grain
// line and texts.
EPattern* Cuff() {
  return Build({"Cuff", 0.0,
                {Notched(Line({0, 0}, {10, 0}), {{5.0, ENotch::SLIT}, {7.5, ENotch::TEE}}), Line({10, 0}, {10, 2.5}),
                 Line({10, 2.5}, {0, 2.5}), Line({0, 2.5}, {0, 0})},
                {Line({1, 1.25}, {9, 1.25}, 0), Plotted(new EPoint(point2d(5, 1.8)), 1),
                 Plotted(new EText(point2d(2, 0.5), "CUFF", 0.5, 0.0, 0.0), 0)}});
}
EPattern* Sleeve() {
  return Build({"Sleeve", 0.5,
                {Notched(Line({3, 0}, {17, 0}, 0), {{3.5, ENotch::VEE}}), Line({17, 0}, {20, 19}, 0),
                 Notched(Curve({{20, 19}, {16.5, 22.5}, {10, 25}, {3.5, 22.5}, {0, 19}}, 0),
                         {{8.0, ENotch::CASTLE}, {19.0, ENotch::VEE}}),
                 Line({0, 19}, {3, 0}, 0)},
                {Line({10, 2}, {10, 20}, 2), Plotted(new EArc(point2d(10, 12), 1.0), 1),
                 Plotted(new EText(point2d(8, 6), "SLEEVE", 1.0, 0.0, 0.0), 2)}});
}
EPattern* Collar() {
  return Build({"Collar", 0.0,
                {Line({0, 0}, {16, 0}), Line({16, 0}, {16, 2.5}),
                 Curve({{16, 2.5}, {12, 3.3}, {8, 3.5}, {4, 3.3}, {0, 2.5}}),
                 Notched(Line({0, 2.5}, {0, 0}), {{1.25, ENotch::SLIT}})},
                {Curve({{2, 1}, {8, 2}, {14, 1}}, 0), Line({8, 0.5}, {8, 2.8}, 2)}});
}
EPattern* Waistband() {
  return Build({"Waistband", 0.625,
                {Line({0, 0}, {30, 0}, 0), Line({30, 0}, {30, 2}, 0), Line({30, 2}, {0, 2}, 0),
                 Line({0, 2}, {0, 0}, 0)},
                {Plotted(new EPoint(point2d(2, 1)), 1), Plotted(new EPoint(point2d(28, 1)), 1)}});
}

using Maker = EPattern* (*)();
const std::vector<std::pair<Maker, std::set<int>>>& Fixtures() {
  // The layers each piece's AAMA-292 block holds (1 the boundary and the piece name).
  static const std::vector<std::pair<Maker, std::set<int>>> f = {
      {Cuff, {1, 2, 4, 8, 13, 15, 80}},
      {Sleeve, {1, 2, 3, 4, 7, 11, 14, 15, 81}},
      {Collar, {1, 2, 3, 4, 7, 8}},
      {Waistband, {1, 2, 13, 14}},
  };
  return f;
}

// What a piece is made of, as its cut outline gives it to the writer: the length of
// each kind of line by plot type, and the count of points, texts and notches.
struct Profile {
  std::map<std::string, double> lengths;
  std::map<std::string, int> counts;
};

Profile ProfileOf(const EPattern& p, bool withCutLine, bool withNotches) {
  Profile out;
  std::unique_ptr<CEntityList> outline(p.GetSeamlessList(true));
  if (!outline) return out;
  for (POSITION pos = outline->GetHeadPosition(); pos;) {
    entity* e = outline->GetNextEntity(pos);
    const std::string plot = "/" + std::to_string(e->GetPlotType());
    if (auto* t = dynamic_cast<EText*>(e)) {
      ++out.counts["text " + t->GetText().str() + plot];
    } else if (dynamic_cast<EPoint*>(e)) {
      ++out.counts["point" + plot];
    } else {
      const bool curved = e->IsCurve() || dynamic_cast<EArc*>(e);
      const std::string kind =
          (withCutLine && e->IsRoundTrip() ? "cut " : "") + std::string(curved ? "curve" : "straight");
      // Measured along the points of the line, as the writer takes them: a curve's own
      // length is only as fine as the spline it has at hand.
      CPoly along;
      e->GetPoly(along, false);
      out.lengths[kind + plot] += along.Length();
    }
    if (!withNotches) continue;
    const CDynamicEntityList& dyn = e->GetDynEntList();
    for (POSITION d = dyn.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); d;) {
      const auto* n = static_cast<ENotch*>(dyn.GetNextOfKind(d, RUNTIME_CLASS(ENotch)));
      ++out.counts["notch " + std::to_string(n->GetShape()) + "/" + std::to_string(n->GetPlotType())];
    }
  }
  outline->DestroyAll();
  return out;
}

void ExpectSameProfile(const Profile& want, const Profile& got, const std::string& what) {
  EXPECT_EQ(want.counts, got.counts) << what;
  std::set<std::string> kinds;
  for (const auto& [k, v] : want.lengths) kinds.insert(k);
  for (const auto& [k, v] : got.lengths) kinds.insert(k);
  for (const std::string& k : kinds) {
    const double a = want.lengths.count(k) ? want.lengths.at(k) : 0.0;
    const double b = got.lengths.count(k) ? got.lengths.at(k) : 0.0;
    EXPECT_NEAR(b, a, kRelTol * a) << what << ": " << k;
  }
}

void ExpectSameShape(EPattern& want, EPattern& got, const std::string& what) {
  const double area = std::fabs(want.GetArea());
  EXPECT_NEAR(std::fabs(got.GetArea()), area, kRelTol * area) << what;
  const double length = want.GetPerim().Length();
  EXPECT_NEAR(got.GetPerim().Length(), length, kRelTol * length) << what;
}

std::string TempPath(const std::string& name) {
  const std::string file = "qm_roundtrip_" + std::to_string(::getpid()) + "_" + name;
  return (std::filesystem::temp_directory_path() / file).string();
}

void AamaDefaults(CDxfFile& f) {
  f.aama = true;
  f.aamaOptions = AamaOptions();
  f.aamaOptions.setNotchHeight = false;
}

void AamaUnjoined(CDxfFile& f) {
  AamaDefaults(f);
  f.aamaOptions.joinLines = false;
}

// The layers of a file's records (group 8), but for the inserts' layer 0.
std::set<int> LayersOf(const std::string& text) {
  std::set<int> layers;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value))
    if (std::atoi(code.c_str()) == 8 && std::atoi(value.c_str()) != 0)
      layers.insert(std::atoi(value.c_str()));
  return layers;
}

}  // namespace

TEST(DxfRoundTrip, EachPieceAsPlainDxfAndAsAama) {
  ProfileScope profile;
  struct Way {
    const char* what;
    bool block;
    void (*setup)(CDxfFile&);
  };
  // AAMA-292 read with the runs of points joined, as the reader's default is, and not.
  const Way ways[] = {{"plain DXF", false, nullptr}, {"AAMA-292", true, AamaDefaults},
                      {"AAMA-292 unjoined", true, AamaUnjoined}};
  for (const auto& [make, layers] : Fixtures()) {
    Patterns original;
    original.list.AddTail(make());
    EPattern& piece = *original[0];
    const std::string name = piece.GetName().str();
    for (const Way& way : ways) {
      const std::string what = name + " as " + way.what;
      const std::string path = TempPath(name + (way.block ? ".aam" : ".dxf"));
      CString message;
      ASSERT_TRUE(ExportDxfFile(path.c_str(), original.list, tfm2d(), true, message)) << message.c_str();
      const std::string text = testsupport::ReadAll(path);
      ForOutsideReader(path, "roundtrip_" + name + (way.block ? ".aam" : ".dxf"));
      std::filesystem::remove(path);
      Patterns back;
      ReadInto(back, text, path.c_str(), way.setup);
      ASSERT_EQ(back.Count(), 1) << what;
      EPattern& got = *back[0];
      if (way.block) {
        EXPECT_EQ(LayersOf(text), layers) << what;
        EXPECT_EQ(got.GetName(), piece.GetName());
        EXPECT_TRUE(got.IsClosed()) << what;
        ExpectSameProfile(ProfileOf(piece, true, true), ProfileOf(got, true, true), what);
      } else {
        // Plain DXF has one layer and no loop: the user orders the cut line.
        EXPECT_EQ(LayersOf(text), std::set<int>{1}) << what;
        POSITION last = nullptr;
        EXPECT_TRUE(got.OrderPerimeter(last)) << what;
        got.SetClosed(true);
        got.MakePerim();
        ExpectSameProfile(ProfileOf(piece, false, false), ProfileOf(got, false, false), what);
      }
      ExpectSameShape(piece, got, what);
    }
  }
}

TEST(DxfRoundTrip, TheTableExportGivesEveryCopyBack) {
  ProfileScope profile;
  Patterns patterns;
  CTable table;
  double x = 0.0;
  std::vector<Copy*> copies;
  for (const auto& [make, layers] : Fixtures()) {
    EPattern* p = make();
    patterns.list.AddTail(p);
    // Three copies of each: as it is, turned a quarter, and mirrored.
    for (int k = 0; k < 3; ++k) {
      auto* c = new Copy(point2d(x, -20.0), angle(k == 1 ? GEOM_PI / 2.0 : 0.0), p, false);
      c->SetHFlip(k == 2);
      table.AddCopy(c);
      c->UpdateData();
      copies.push_back(c);
      x += 40.0;
    }
  }
  const std::string path = TempPath("table.dxf");
  CString message;
  ASSERT_TRUE(ExportTableDxf(path.c_str(), table.GetCopyList(), tfm2d(), message)) << message.c_str();
  const std::string text = testsupport::ReadAll(path);
  ForOutsideReader(path, "roundtrip_table.dxf");
  std::filesystem::remove(path);
  Patterns back;
  ReadInto(back, text, path.c_str(), [](CDxfFile& f) {
    AamaDefaults(f);
    f.aamaOptions.fileNested = true;
  });
  ASSERT_EQ(back.Count(), static_cast<int>(copies.size()));
  for (int i = 0; i < back.Count(); ++i) {
    EPattern& want = *copies[static_cast<size_t>(i)]->GetPattern();
    EPattern& got = *back[i];
    const std::string what = want.GetName().str() + " copy " + std::to_string(i % 3);
    EXPECT_EQ(got.GetName(), want.GetName()) << what;
    ExpectSameProfile(ProfileOf(want, true, true), ProfileOf(got, true, true), what);
    ExpectSameShape(want, got, what);
    // Where the copy lies on the table, turned and mirrored as it is there.
    const CPoly& placed = copies[static_cast<size_t>(i)]->GetOutline().GetCPoly();
    double off = 0.0;
    for (int k = 0; k < got.GetPerim().GetSize(); ++k)
      off = std::max(off, placed.DistanceTo(got.GetPerim()[k] + got.GetPosition()));
    EXPECT_LT(off, 2.0 * CSplinePoly::CURV_DEV_PERIM) << what;
  }
}

}  // namespace test_dxfroundtrip
