// The Gerber reader: blocks and their fields, pieces and names, knife and pen moves,
// V and slit notches broken as they are cut, the passes over finished pieces, and the
// Break Gerber Notches options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "exchange/gerberfile.h"
#include "exchange/gerbernotches.h"
#include "exchange/gerberoptions.h"
#include "exchange/imports.h"
#include "exchange/tests/dxfsupport.h"
#include "model/epattern.h"
#include "platform/settings.h"

namespace test_gerberfile {

using dxftest::Elements;
using dxftest::Patterns;
using dxftest::ProfileScope;

namespace {

void Read(Patterns& out, const std::string& text, const GerberNotchLimits& limits = {},
          const char* path = "C:\\cut\\job.cut") {
  CGerberFile f;
  f.limits = limits;
  CMemFile mem(std::vector<BYTE>(text.begin(), text.end()));
  f.ReadFrom(mem, path, out.list);
}

// The elements of a piece as their native lines where the file put them, sorted: the
// piece is centred on its elements and its perimeter ordering may regroup them.
std::vector<std::string> Shapes(const EPattern& p) {
  std::vector<std::string> out;
  for (entity* e : Elements(p)) {
    std::unique_ptr<entity> placed(e->Clone());
    point2d shift = p.GetPosition();
    placed->Move(shift, 0x100);
    CString line;
    const char letter = placed->GetNativeData(line);
    out.push_back(std::string(1, letter) + std::to_string(placed->GetPlotType()) + " " + line.str());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

GerberNotchLimits VNotches(int mode) {
  GerberNotchLimits l;
  l.breakVNotches = true;
  l.notchMode = mode;
  return l;
}

// An edge with a V notch whose apex is (1.1, 0.15): out to (1, 0), in to the apex, out to
// (1.2, 0), on to (3, 0).
const char kVNotch[] = "N1*M15*X0Y0*M14*X100Y0*X110Y15*X120Y0*X300Y0*M0*";

}  // namespace

TEST(Gerber, OnePieceFromKnifeMoves) {
  Patterns p;
  Read(p, "N1*M15*X100Y200*M14*X500Y200*X500Y600*M0*");
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p[0]->GetName(), CString("job.cut-1"));
  EXPECT_EQ(p[0]->GetPosition(), point2d(3, 4));
  EXPECT_EQ(Shapes(*p[0]), std::vector<std::string>{"P1 A 3 (1,2) (5,2) (5,6) 0 0"});
  // Centred on its elements.
  point2d min, max;
  p[0]->GetEntList().MinMaxPts(min, max, false);
  EXPECT_EQ(min, point2d(-2, -2));
  EXPECT_EQ(max, point2d(2, 2));
}

TEST(Gerber, BlockFields) {
  Patterns p;
  // One file unit in x and y from the last point is no move; G71 makes X100 a metre.
  Read(p, "N1*M15*X100Y200*M14*X500Y200*X501Y201*X500Y600*M0*");
  EXPECT_EQ(Shapes(*p[0]), std::vector<std::string>{"P1 A 3 (1,2) (5,2) (5,6) 0 0"});
  Patterns metric;
  Read(metric, "G71*N1*M14*X0Y0*X100Y0*M0*");
  auto els = Elements(*metric[0]);
  ASSERT_EQ(els.size(), 1u);
  EXPECT_NEAR(els[0]->GetLength(), 39.370079, 1e-9);
  // A coordinate left out keeps the last one, negative values too.
  Patterns kept;
  Read(kept, "N1*M14*X0Y0*X200*Y-100*X-300*M0*");
  EXPECT_EQ(Shapes(*kept[0]),
            std::vector<std::string>{"P1 A 4 (0,0) (2,0) (2,-1) (-3,-1) 0 0"});
}

TEST(Gerber, NamesPagesSkipsAndDrillHoles) {
  Patterns p;
  CString message;
  ASSERT_EQ(ImportGerberFile("data/shirt.cut", p.list, false, message), ImportResult::ok)
      << message.c_str();
  ASSERT_EQ(p.Count(), 3);
  EXPECT_EQ(p[0]->GetName(), CString("SHIRT-3"));
  EXPECT_EQ(p[1]->GetName(), CString("SHIRT-4"));
  EXPECT_EQ(p[2]->GetName(), CString("SHIRT-5"));
  // The rectangle closes: its perimeter comes from the outline.
  EXPECT_TRUE(p[0]->IsClosed());
  EXPECT_EQ(p[0]->GetPosition(), point2d(2, 1.5));
  const auto front = Shapes(*p[0]);
  ASSERT_EQ(front.size(), 2u);
  EXPECT_EQ(front[0], "+1 A    (2,1.5) 0.5 0 0 0");
  // Y-25 skips every block up to the next N: piece 4 is empty.
  EXPECT_TRUE(Elements(*p[1]).empty());
  EXPECT_FALSE(p[1]->IsClosed());
  // D1 draws with the pen: a Plot polyline.
  EXPECT_EQ(Shapes(*p[2]), std::vector<std::string>{"P0 A 2 (0,0) (1,1) 0 0"});
}

TEST(Gerber, NamesComeFromEachM20) {
  Patterns p;
  Read(p, "M20*SHIRT/FRONT*N3*M14*X0Y0*X100Y0*M20*SLEEVE*N4*M14*X0Y0*X100Y0*N5*M14*X0Y0*X100Y0*M0*");
  ASSERT_EQ(p.Count(), 3);
  EXPECT_EQ(p[0]->GetName(), CString("SHIRT-3"));
  EXPECT_EQ(p[1]->GetName(), CString("SLEEVE-4"));
  EXPECT_EQ(p[2]->GetName(), CString("SLEEVE-5"));
}

TEST(Gerber, VNotchModes) {
  struct Case {
    int mode;
    std::vector<std::string> shapes;
  };
  const Case cases[] = {
      // Ordering the perimeter turned the second line round to chain it.
      {GerberNotchLimits::SEPARATE,
       {"P1 A 2 (0,0) (1,0) 0 0", "L1 A (1,0) (1.1,0.15) 0 0", "L1 A (1.1,0.15) (1.2,0) 0 0",
        "P1 A 2 (1.2,0) (3,0) 0 0"}},
      {GerberNotchLimits::SEPARATE_REJOIN,
       {"P1 A 4 (0,0) (1,0) (1.2,0) (3,0) 0 0", "L1 A (1,0) (1.1,0.15) 0 0",
        "L1 A (1.2,0) (1.1,0.15) 0 0"}},
      {GerberNotchLimits::APEX_ONLY,
       {"P1 A 3 (0,0) (1,0) (1.1,0.15) 0 0", "P1 A 3 (1.1,0.15) (1.2,0) (3,0) 0 0"}},
  };
  for (const Case& c : cases) {
    Patterns p;
    Read(p, kVNotch, VNotches(c.mode));
    ASSERT_EQ(p.Count(), 1);
    EXPECT_EQ(Shapes(*p[0]), Sorted(c.shapes)) << c.mode;
  }
  // Without "Break V Notches" the outline stays whole.
  Patterns whole;
  Read(whole, kVNotch);
  EXPECT_EQ(Shapes(*whole[0]),
            std::vector<std::string>{"P1 A 5 (0,0) (1,0) (1.1,0.15) (1.2,0) (3,0) 0 0"});
  // Too deep a notch is no notch.
  GerberNotchLimits shallow = VNotches(0);
  shallow.vMaxLength = 0.15;
  Patterns deep;
  Read(deep, kVNotch, shallow);
  EXPECT_EQ(Elements(*deep[0]).size(), 1u);
}

TEST(Gerber, SlitNotchesAndPasses) {
  GerberNotchLimits slits;
  slits.breakSlitNotches = true;
  // Out to the tip and back: the slit becomes a line.
  Patterns cut;
  Read(cut, "N1*M14*X0Y0*X100Y0*X100Y20*X100Y0*X300Y0*M0*", slits);
  EXPECT_EQ(Shapes(*cut[0]), Sorted({"P1 A 3 (0,0) (1,0) (3,0) 0 0", "L1 A (1,0) (1,0.2) 0 0"}));
  // A finished polyline is cut where its second point turns onto a short segment.
  Patterns pass;
  Read(pass, "N1*M14*X0Y0*X100Y0*X100Y20*X300Y20*M0*", slits);
  EXPECT_EQ(Shapes(*pass[0]),
            Sorted({"P1 A 2 (0,0) (1,0) 0 0", "P1 A 3 (1,0) (1,0.2) (3,0.2) 0 0"}));

  // Corners: the square falls into its four sides, which close into its perimeter.
  GerberNotchLimits corners;
  corners.breakCorners = true;
  Patterns square;
  Read(square, "N1*M14*X0Y0*X400Y0*X400Y300*X0Y300*X0Y0*M0*", corners);
  EXPECT_EQ(Elements(*square[0]).size(), 4u);
  EXPECT_TRUE(square[0]->IsClosed());
  EXPECT_NEAR(std::fabs(square[0]->GetStoredArea()), 12.0, 1e-9);
}

TEST(Gerber, PassesOnLongPolylinesAreLinear) {
  // A zigzag whose every corner and end qualifies: 20,000 points make 19,999 parts.
  CEntityList list;
  CPoly pts;
  for (int i = 0; i < 20000; ++i) pts.Add(point2d(i * 0.2, (i % 2) * 0.2));
  list.AddTail(new EPoly(pts));
  GerberNotchLimits l;
  l.cornerMinAngle = 30;
  l.cornerMaxAngle = 120;
  gerber::CornerPass(list, l);
  EXPECT_EQ(list.GetCount(), 19999);
  EXPECT_EQ(list.GetHeadEntity()->GetEndPt(), point2d(0.2, 0.2));
  EXPECT_EQ(list.GetTailEntity()->GetEndPt(), pts[19999]);
  list.DestroyAll();

  CEntityList slits;
  slits.AddTail(new EPoly(pts));
  l.slitMinAngle = 30;
  l.slitMaxAngle = 120;
  l.slitMinLength = 0.1;
  l.slitMaxLength = 0.5;
  gerber::SlitPass(slits, l);
  EXPECT_EQ(slits.GetCount(), 19999);
  slits.DestroyAll();
}

TEST(Gerber, ErrorsAndDamagedFiles) {
  struct Case {
    const char* text;
    int cause;
    long line;
  };
  const Case cases[] = {
      {"N1*\nM14*\nX100000000000Y1*M0*", CFileException::genericException, 3},  // 15 characters
      {"N1*M14*X0Y0*X100Y0*", CFileException::endOfFile, 1},
      {"N1*\n\nM20*", CFileException::endOfFile, 3},
  };
  for (const Case& c : cases) {
    CGerberFile f;
    Patterns p;
    CMemFile mem(std::vector<BYTE>(c.text, c.text + std::strlen(c.text)));
    int cause = 0;
    try {
      f.ReadFrom(mem, "x.nc", p.list);
    } catch (const CFileException& e) {
      cause = e.m_cause;
    }
    EXPECT_EQ(cause, c.cause) << c.text;
    EXPECT_EQ(f.GetLineCount(), c.line) << c.text;
    EXPECT_EQ(p.Count(), 0) << c.text;
  }
  // A name longer than 254 characters.
  Patterns p;
  EXPECT_THROW(Read(p, "M20*" + std::string(300, 'A') + "*N1*M0*"), CFileException);
  // Through the document's call: the message, and the caller's list as it was.
  Patterns kept;
  kept.list.AddTail(new EPattern);
  CString message;
  EXPECT_EQ(ImportGerberFile("data/front.ntv", kept.list, false, message), ImportResult::failed);
  EXPECT_EQ(message, CString("data/front.ntv\nFile Error\non line 1"));
  EXPECT_EQ(kept.Count(), 1);
}

namespace {

struct ScriptedNotchesDialog : IBreakGerberNotchesDialog {
  int answer = OK;
  int shown = 0;
  int DoModal(BreakGerberNotchesOptions& o) override {
    ++shown;
    o.Click(BreakGerberNotchesOptions::IDC_MODE_APEX);
    return answer;
  }
};

}  // namespace

TEST(BreakGerberNotches, ProfileDefaultsAndKeys) {
  ProfileScope profile;
  BreakGerberNotchesOptions o;
  EXPECT_TRUE(o.values.breakSlitNotches);
  EXPECT_TRUE(o.values.breakVNotches);
  EXPECT_FALSE(o.values.breakCorners);
  EXPECT_EQ(o.values.notchMode, 0);
  EXPECT_EQ(o.EditText(BreakGerberNotchesOptions::IDC_V_MIN_LENGTH), CString("0.125"));
  EXPECT_EQ(o.EditText(BreakGerberNotchesOptions::IDC_CORNER_MIN_ANGLE), CString("30"));

  o.values.vMaxAngle = 100;
  o.values.slitMinLength = 0.0625;
  o.Click(BreakGerberNotchesOptions::IDC_BREAK_CORNERS);
  o.Click(BreakGerberNotchesOptions::IDC_MODE_REJOIN);
  o.Save(Profile());
  const auto stored = profile.settings->Snapshot();
  const auto& g = stored.at("Gerber");
  EXPECT_EQ(g.at("maximim notch angle"), "100");
  EXPECT_EQ(g.at("minimum slit notch length"), "0.0625");
  EXPECT_EQ(g.at("break corners"), "1");
  EXPECT_EQ(g.at("break notch mode"), "1");
  EXPECT_EQ(g.size(), 14u);
  BreakGerberNotchesOptions back;
  EXPECT_EQ(back.values.vMaxAngle, 100);
  EXPECT_TRUE(back.values.breakCorners);
  EXPECT_TRUE(back.IsChecked(BreakGerberNotchesOptions::IDC_MODE_REJOIN));
}

TEST(BreakGerberNotches, RangesAndEnabling) {
  ProfileScope profile;
  using O = BreakGerberNotchesOptions;
  O o;
  CString message;
  int control = 0;
  EXPECT_TRUE(o.Validate(message, control));
  o.values.cornerMaxAngle = 200;  // the corner group is off: not checked
  EXPECT_TRUE(o.Validate(message, control));
  EXPECT_FALSE(o.IsEnabled(O::IDC_CORNER_MAX_ANGLE));
  o.Click(O::IDC_BREAK_CORNERS);
  EXPECT_TRUE(o.IsEnabled(O::IDC_CORNER_MAX_ANGLE));
  EXPECT_FALSE(o.Validate(message, control));
  EXPECT_EQ(control, O::IDC_CORNER_MAX_ANGLE);
  EXPECT_EQ(message, CString("Please enter a number between 0 and 170."));
  EXPECT_TRUE(o.SetEditText(O::IDC_CORNER_MAX_ANGLE, "150"));
  EXPECT_TRUE(o.Validate(message, control));
  EXPECT_FALSE(o.SetEditText(O::IDC_V_MIN_LENGTH, "-0.1"));
  EXPECT_FALSE(o.SetEditText(O::IDC_V_MIN_LENGTH, "abc"));
  EXPECT_TRUE(o.SetEditText(O::IDC_V_MIN_LENGTH, "0.7"));
  EXPECT_FALSE(o.Validate(message, control));
  EXPECT_EQ(control, O::IDC_V_MIN_LENGTH);
  o.Click(O::IDC_BREAK_NOTCHES);
  EXPECT_FALSE(o.IsEnabled(O::IDC_MODE_APEX));
  EXPECT_FALSE(o.IsEnabled(O::IDC_V_MIN_LENGTH));
  EXPECT_TRUE(o.Validate(message, control));
  // The reader gets the V limits only while their box is checked.
  o.values.vMinAngle = 50;
  GerberNotchLimits r = o.ReaderLimits();
  EXPECT_FALSE(r.breakVNotches);
  EXPECT_EQ(r.vMinAngle, 45);
  EXPECT_TRUE(r.breakCorners);
  EXPECT_EQ(r.cornerMaxAngle, 150);
}

TEST(BreakGerberNotches, TheImportAsksFirst) {
  ProfileScope profile;
  ScriptedNotchesDialog dialog;
  CGerberFile::NotchesDialog = &dialog;
  Patterns p;
  CString message;
  dialog.answer = IBreakGerberNotchesDialog::CANCEL;
  EXPECT_EQ(ImportGerberFile("data/shirt.cut", p.list, true, message), ImportResult::cancelled);
  EXPECT_EQ(p.Count(), 0);
  EXPECT_FALSE(profile.settings->HasKey("Gerber", "break notch mode"));
  dialog.answer = IBreakGerberNotchesDialog::OK;
  EXPECT_EQ(ImportGerberFile("data/shirt.cut", p.list, true, message), ImportResult::ok);
  EXPECT_EQ(p.Count(), 3);
  EXPECT_EQ(profile.settings->GetInt("Gerber", "break notch mode", 0), 2);
  // Without asking, the stored settings are used and nothing is shown.
  EXPECT_EQ(ImportGerberFile("data/shirt.cut", p.list, false, message), ImportResult::ok);
  EXPECT_EQ(dialog.shown, 2);
  CGerberFile::NotchesDialog = nullptr;
}

}  // namespace test_gerberfile
