/*
 * Pins down what every drawable element inherits: the packed flag word, the two archive layouts,
 * copying, hit tests, selection drawing, division, stretching and length changes. A line with
 * forced protected fields supplies real geometry, while a probe with a fixed extent exposes the
 * base's own answers. The archive tests build expected records byte by byte, store a line under a
 * chosen file name, compare, and load the bytes back to see that none are left over. Tests that
 * change the static list settings save them first and put them back, because other tests in the
 * program share them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entities/dynentity.h"
#include "entities/eline.h"
#include "entities/entity.h"
#include "entities/entitylist.h"
#include "entities/notch.h"
#include "entities/seam.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/dc.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/tests/testsupport.h"

namespace test_entity {
namespace {

using testsupport::ExpectPt;
using testsupport::Store;

using Bytes = std::vector<BYTE>;

// Reaches the protected fields no line operation sets.
struct TestLine : ELine {
  using ELine::ELine;
  void ForceClosed(bool on) { m_bClosed = on; }
  void ForceType(unsigned t) { m_nEntType = t; }
  // Builds the outline object along with the flag, width and flags. SetSeam only raises the flag,
  // and several tests below depend on that difference.
  void ForceSeamObject(double w) { CreateSeam(w, 0); }
};

// Minimal kind for the base's own behaviour: a fixed extent, draws record the mode.
class Probe : public entity {
 public:
  // The type code is a member of the base class, so it has to be assigned in the body and cannot
  // stand in the initializer list.
  explicit Probe(unsigned type = 0, point2d lo = {}, point2d hi = {}) : lo_(lo), hi_(hi) {
    m_nEntType = type;
  }
  entity* Clone() const override { return new Probe(*this); }
  double DistanceTo(point2d const&) const override { return 0.0; }
  point2d GetEndPt() override { return hi_; }
  char GetNativeData(CString&) const override { return '?'; }
  // Gives the two corners as the element's points. InRect with mode 8 checks these, so hi decides
  // whether the probe lies wholly inside a frame.
  void GetPoly(CPoly& poly, bool) const override {
    poly.SetSize(0);
    poly.Add(lo_);
    poly.Add(hi_);
  }
  void HFlip(double const&, unsigned) override {}
  int HitHandle(tagPOINT, tfm2d const&) override { return -1; }
  // The corners are passed on unsorted, so a test has to give lo as the smaller one on both axes.
  void MinMaxPts(point2d& mn, point2d& mx) const override {
    mn = lo_;
    mx = hi_;
  }
  void Move(point2d&, unsigned) override {}
  void Rotate(angle&, unsigned) override {}
  void SetEndPt(point2d const&) override {}
  void SetStartPt(point2d const&) override {}
  // Records the state before handing on to the base, so each entry holds the draw mode and
  // selection as they were when the call came in.
  void Show(ColorDC& dc, bool showControl) override {
    shows.push_back({dc.GetDrawMode(), IsSelected()});
    entity::Show(dc, showControl);
  }
  void ShowPrimitive(ColorDC&, tfm2d&) const override {}
  void XForm(tfm2d&, unsigned) override {}

  struct ShowCall {
    ColorDC::DRAW_MODE mode;
    bool selected;
  };
  std::vector<ShowCall> shows;

 private:
  point2d lo_, hi_;
};

// A loaded line and the number of bytes the archive had not read. Zero left shows that the
// reader's idea of the layout matches the record exactly.
struct Loaded {
  std::unique_ptr<ELine> line;
  std::uint64_t left;
};

// The name is not a mere label: the layout that is read depends on it, so it has to match the name
// the bytes were stored under.
Loaded LoadLine(const Bytes& b, const char* name, int listVersion = -1) {
  auto l = std::make_unique<ELine>();
  const std::uint64_t left = testsupport::LoadInto(*l, b, name, nullptr, listVersion);
  return {std::move(l), left};
}

// Appends the raw bytes of v in the machine's own order, without padding. The type argument sets
// the field width: Put<BYTE>(b, 1) adds one byte, a plain Put(b, 1) adds four.
template <class T>
void Put(Bytes& b, T v) {
  BYTE raw[sizeof v];
  std::memcpy(raw, &v, sizeof v);
  b.insert(b.end(), raw, raw + sizeof v);
}

void PutPoints(Bytes& b, double x1, double y1, double x2, double y2) {
  Put(b, x1);
  Put(b, y1);
  Put(b, x2);
  Put(b, y2);
}

// Device units: 100 per inch, y downwards from the origin.
tfm2d DeviceTfm() {
  // The negative y factor turns the axis over: the point (2, 0) lands on device (200, 0) and (0,
  // 1) on (0, -100).
  tfm2d t(0.0, 0.0, 0.0, 100.0, -100.0);
  t.InvTfm();
  return t;
}

// Flag word.

TEST(EntityFlags, SelectedClosedSeamedLineOfPlotTwo) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  l.SetSelected(true);
  l.ForceClosed(true);
  l.SetSeam(true);
  l.SetPlotType(2, false);
  // 0x8000 for selected, 2 << 13 = 0x4000 for the plot type, 0x0200 for the seam, 0x0100 for
  // closed and 3 for a line's type code add up to 0xC303.
  EXPECT_EQ(l.GetPUTFlags(), 0xC303);
}

TEST(EntityFlags, SetPUTFlagsUnpacksEveryFieldButTheTypeCode) {
  TestLine l;
  // All bits set would mean type code 31 in the low five bits. The line has to keep its own 3,
  // since an element cannot change kind through its flag word.
  l.SetPUTFlags(0xFFFF);
  EXPECT_EQ(l.GetEntType(), 3u);
  EXPECT_TRUE(l.IsCurve());
  EXPECT_TRUE(l.IsClosed());
  EXPECT_TRUE(l.HasSeam());
  EXPECT_TRUE(l.IsRoundTrip());
  EXPECT_EQ(l.GetAlign(), 3u);
  EXPECT_EQ(l.GetPlotType(), 3u);
  EXPECT_TRUE(l.IsSelected());
  // Bits 6 and 7 and the type bits do not come back.
  EXPECT_EQ(l.GetPUTFlags(), 0xFF23);

  l.SetPUTFlags(0x00FF);  // only the curve bit among the low eight counts
  EXPECT_EQ(l.GetPUTFlags(), 0x0023);
  // 0xDF is 0xFF without 0x20. The curve bit was set by the call before, so this shows that a
  // clear bit resets its field and is not just ignored.
  l.SetPUTFlags(0x00DF);
  EXPECT_EQ(l.GetPUTFlags(), 0x0003);
  // The plot type sits in bits 13 and 14 and the alignment in bits 11 and 12, so 0x2000 + 0x0800
  // puts a 1 in both.
  l.SetPUTFlags(0x2800);  // alignment 1, plot type 1
  EXPECT_EQ(l.GetAlign(), 1u);
  EXPECT_EQ(l.GetPlotType(), 1u);
  EXPECT_FALSE(l.IsCurve());
}

TEST(EntityFlags, SetFlagWordCopiesClosedOnlyForKindsThatClose) {
  TestLine src(point2d(0, 0), point2d(1, 0));
  src.ForceClosed(true);
  src.SetLayer(4);
  src.SetPlotType(3, false);
  src.SetAlign(2);
  src.SetRoundTrip(true);
  src.SetSelected(true);
  src.SetSeam(true);
  double w = 0.375;
  src.SetSeamWidth(w);
  src.SetSeamFlags(5);
  TestLine dst;
  // Starting out closed makes the check below stricter: for a line the flag must be cleared, and
  // merely leaving it uncopied would not pass.
  dst.ForceClosed(true);
  dst.SetFlagWord(src);
  EXPECT_FALSE(dst.IsClosed());  // a line cannot close
  EXPECT_EQ(dst.GetLayer(), 4);
  EXPECT_EQ(dst.GetPlotType(), 3u);
  EXPECT_EQ(dst.GetAlign(), 2u);
  EXPECT_TRUE(dst.IsRoundTrip());
  EXPECT_TRUE(dst.IsSelected());
  // The flag is copied here although src has no outline object. The assignment operator, tested
  // further down, behaves differently.
  EXPECT_TRUE(dst.HasSeam());
  EXPECT_EQ(dst.GetSeamWidth(), 0.375);
  EXPECT_EQ(dst.GetSeamFlags(), 5);
}

// For type code 1 the plot types 1 and 3 both fall to 0, so 3 does not turn into 2, while 2 itself
// is accepted. Type code 5 takes them unchanged.
TEST(EntityFlags, PlotTypeOfTextKindsHasNoCutters) {
  for (unsigned type : {1u, 3u}) {
    Probe text(1);
    text.SetPlotType(type, false);
    EXPECT_EQ(text.GetPlotType(), 0u) << type;
    Probe other(5);
    other.SetPlotType(type, false);
    EXPECT_EQ(other.GetPlotType(), type);
  }
  Probe text(1);
  text.SetPlotType(2, false);
  EXPECT_EQ(text.GetPlotType(), 2u);
}

// Common header.

TEST(EntityHeader, CurrentLayoutIsThirtyNineBytesThenAttachedAndPoints) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  l.SetAlign(2);
  // Larger than a byte can hold, so the stored record shows what becomes of the high part.
  l.SetLayer(0x107);
  l.SetPlotType(3, false);
  l.SetRoundTrip(true);
  l.SetSeamEndStyle(4);
  l.SetSeamStartStyle(1);
  l.SetApexMark(9);
  const Bytes b = Store(l, "x.pat");

  Bytes want;
  Put<BYTE>(want, 1);         // version
  Put<DWORD>(want, 2);        // alignment
  Put<DWORD>(want, 0);        // closed
  Put<DWORD>(want, 0);        // curve
  Put<DWORD>(want, 3);        // type
  Put<int>(want, -1);         // hit code
  Put<BYTE>(want, 4);         // end style
  Put<BYTE>(want, 1);         // start style
  Put<BYTE>(want, 9);         // apex mark
  Put<BYTE>(want, 0x07);      // layer, low byte
  Put<DWORD>(want, 3);        // plot type
  Put<DWORD>(want, 1);        // round trip
  Put<DWORD>(want, 0);        // seam
  Put<WORD>(want, 10001);
  // The sum is 1 + 4 * 4 + 4 + 3 + 1 + 3 * 4 + 2. It fixes the offsets the later tests index
  // directly: type at 13, layer at 24, seam flag at 33, the closing word at 37 and the attached
  // count at 39.
  ASSERT_EQ(want.size(), 39u);
  Put<WORD>(want, 0);  // no attached elements
  PutPoints(want, 0, 0, 1, 0);
  EXPECT_EQ(b, want);

  Loaded r = LoadLine(b, "x.pat");
  EXPECT_EQ(r.left, 0u);
  EXPECT_EQ(r.line->GetAlign(), 2u);
  EXPECT_EQ(r.line->GetPlotType(), 3u);
  EXPECT_TRUE(r.line->IsRoundTrip());
  EXPECT_EQ(r.line->GetSeamEndStyle(), 4);
  EXPECT_EQ(r.line->GetSeamStartStyle(), 1);
  EXPECT_EQ(r.line->GetApexMark(), 9);
  EXPECT_FALSE(r.line->HasSeam());
}

TEST(EntityHeader, LayerByteIsWrittenButNotRestored) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  l.SetLayer(11);
  const Bytes b = Store(l, "x.pat");
  EXPECT_EQ(b[24], 11);
  TestLine back;
  // A layer other than 0 tells a field that loading leaves alone from one it resets. The fresh
  // line made by LoadLine then shows 0.
  back.SetLayer(5);
  EXPECT_EQ(testsupport::LoadInto(back, b, "x.pat"), 0u);
  EXPECT_EQ(back.GetLayer(), 5);
  Loaded r = LoadLine(b, "x.pat");
  EXPECT_EQ(r.line->GetLayer(), 0);
}

TEST(EntityHeader, SeamTailCarriesWidthAndFlagsFromTheOutline) {
  TestLine l(point2d(0, 0), point2d(2, 0));
  l.ForceSeamObject(0.5);
  ASSERT_TRUE(l.HasSeam());
  ASSERT_NE(l.GetSeam(), nullptr);
  const unsigned short flags = l.GetSeam()->GetFlags();
  const Bytes b = Store(l, "x.pat");
  // After the 39 header bytes and the 2-byte attached count come 8 bytes of width and 2 of flags,
  // then the points. That puts the width at 41, the flags at 49 and the points at 51.
  ASSERT_EQ(b.size(), 39u + 2u + 10u + 32u);
  EXPECT_EQ(b[33], 1);  // seam flag
  double w = 0;
  // Offset 41 is not aligned for a double, so the value is copied out and not read through a cast
  // pointer.
  std::memcpy(&w, &b[41], 8);
  EXPECT_EQ(w, 0.5);
  WORD f = 0;
  std::memcpy(&f, &b[49], 2);
  EXPECT_EQ(f, flags);

  Loaded r = LoadLine(b, "x.pat");
  EXPECT_EQ(r.left, 0u);
  EXPECT_TRUE(r.line->HasSeam());
  EXPECT_EQ(r.line->GetSeamWidth(), 0.5);
  // The record holds just the width and flags, so loading has to build the outline again from
  // them.
  EXPECT_NE(r.line->GetSeam(), nullptr);
}

TEST(EntityHeader, ZeroSeamWidthMeansNoSeamWhateverTheFlag) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  Bytes b = Store(l, "x.pat");
  // Turn the seam flag on and append a zero width with its flags.
  b[33] = 1;
  // Cuts the record after the attached count, at byte 41, because the seam tail belongs between
  // that count and the points.
  Bytes patched(b.begin(), b.begin() + 41);
  Put<double>(patched, 0.0);
  Put<WORD>(patched, 0);
  patched.insert(patched.end(), b.begin() + 41, b.end());
  Loaded r = LoadLine(patched, "x.pat");
  // Nothing left over means the ten tail bytes were read because of the flag, and that the flag
  // was dropped only afterwards on seeing the zero width.
  EXPECT_EQ(r.left, 0u);
  EXPECT_FALSE(r.line->HasSeam());
  EXPECT_EQ(r.line->GetSeam(), nullptr);
}

TEST(EntityHeader, OldLayoutIsChosenByTheFileNameAlone) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  l.SetSelected(true);
  l.SetPlotType(2, false);
  // Case does not matter and only the last extension counts: the dot in the directory name is
  // harmless here, and x.put.pat below gets the current layout.
  for (const char* name : {"x.put", "x.PUT", "dir.v2/x.Put"}) {
    const Bytes b = Store(l, name);
    Bytes want;
    Put<BYTE>(want, 1);
    // 0x8000 for selected, 0x4000 for plot type 2 and 3 for the line. The whole state fits in one
    // word where the current layout spends a separate field on each item.
    Put<WORD>(want, 0xC003);
    // 10001 stands where a width in hundredths could be. With the seam bit clear no width follows
    // it and the points come next.
    Put<WORD>(want, 10001);
    PutPoints(want, 0, 0, 1, 0);
    EXPECT_EQ(b, want) << name;
    Loaded r = LoadLine(b, name);
    EXPECT_EQ(r.left, 0u);
    EXPECT_TRUE(r.line->IsSelected());
    EXPECT_EQ(r.line->GetPlotType(), 2u);
  }
  for (const char* name : {"x.pat", "x.puts", "put", "x.put.pat", ""})
    EXPECT_EQ(Store(l, name).size(), 39u + 2u + 32u) << name;
}

TEST(EntityHeader, OldLayoutSeamValueInHundredths) {
  Bytes b;
  Put<BYTE>(b, 1);
  Put<WORD>(b, 0x0203);  // seam bit, type 3
  // 250 / 100 = 2.5. A width given this way has no flags word after it, so the seam flags come
  // back as 0.
  Put<WORD>(b, 250);
  PutPoints(b, 0, 0, 4, 0);
  Loaded r = LoadLine(b, "old.put");
  EXPECT_EQ(r.left, 0u);
  EXPECT_TRUE(r.line->HasSeam());
  EXPECT_DOUBLE_EQ(r.line->GetSeamWidth(), 2.5);
  EXPECT_EQ(r.line->GetSeamFlags(), 0);
}

TEST(EntityHeader, OldLayoutExplicitWidthIsFloatBeforeListVersionTwo) {
  // The two forms differ by four bytes. Reading the wrong one would shift the flags and points and
  // spoil the count of bytes left, so a mistaken choice cannot pass unnoticed.
  auto bytes = [](bool asFloat) {
    Bytes b;
    Put<BYTE>(b, 1);
    Put<WORD>(b, 0x0203);
    Put<WORD>(b, 10001);
    if (asFloat)
      Put<float>(b, 0.75f);
    else
      Put<double>(b, 0.75);
    Put<WORD>(b, 0);
    PutPoints(b, 0, 0, 4, 0);
    return b;
  };
  for (int version : {0, 1}) {
    Loaded r = LoadLine(bytes(true), "old.put", version);
    EXPECT_EQ(r.left, 0u) << version;
    EXPECT_DOUBLE_EQ(r.line->GetSeamWidth(), 0.75);
  }
  for (int version : {-1, 2}) {  // -1: this archive has read no list record
    Loaded r = LoadLine(bytes(false), "old.put", version);
    EXPECT_EQ(r.left, 0u) << version;
    EXPECT_DOUBLE_EQ(r.line->GetSeamWidth(), 0.75);
  }
  // Another file's list version does not change how this archive reads.
  const int saved = CEntityList::VERSION;
  // The static says 1 while the archive's own version is -1. If reading went by the static, the
  // eight-byte width would be taken for a four-byte float.
  CEntityList::VERSION = 1;
  Loaded r = LoadLine(bytes(false), "old.put", -1);
  EXPECT_EQ(r.left, 0u);
  EXPECT_DOUBLE_EQ(r.line->GetSeamWidth(), 0.75);
  // A failed EXPECT does not leave the function, so the restore is reached even when a check above
  // fails.
  CEntityList::VERSION = saved;
}

TEST(EntityHeader, OldLayoutStoresAnExplicitDoubleWidth) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  l.ForceSeamObject(0.25);
  const Bytes b = Store(l, "x.put");
  // This layout has no attached count, so the ten seam bytes start at offset 5, straight after the
  // version, the flag word and 10001.
  ASSERT_EQ(b.size(), 5u + 10u + 32u);
  double w = 0;
  std::memcpy(&w, &b[5], 8);
  EXPECT_EQ(w, 0.25);
  Loaded r = LoadLine(b, "x.put");
  EXPECT_EQ(r.left, 0u);
  EXPECT_EQ(r.line->GetSeamWidth(), 0.25);
}

TEST(EntityHeader, AttachedElementsComeBackOwnedByTheElement) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  auto* t = new CDynTest;
  // Eight different bytes, so a value cut to 32 bits or stored with its halves swapped would show.
  t->SetValue(0x1122334455667788ull);
  l.GetDynEntList().AddTail(t);
  Loaded r = LoadLine(Store(l, "x.pat"), "x.pat");
  EXPECT_EQ(r.left, 0u);
  ASSERT_EQ(r.line->GetDynEntList().GetCount(), 1);
  CDynamicEntity* d = r.line->GetDynEntList().GetElementAt(r.line->GetDynEntList().GetHeadPosition());
  // LoadLine moves just the smart pointer. The line stays at the same address, so the owner
  // recorded during loading can still be compared with it.
  EXPECT_EQ(d->GetOwner(), r.line.get());
  EXPECT_EQ(static_cast<CDynTest*>(d)->GetValue(), 0x1122334455667788ull);
}

// Copying.

TEST(EntityCopy, AssignmentReplacesAttachedElements) {
  TestLine src(point2d(0, 0), point2d(1, 0));
  src.GetDynEntList().AddTail(new CDynTest);
  src.GetDynEntList().AddTail(new CDynTest);
  TestLine dst;
  dst.GetDynEntList().AddTail(new CDynTest);
  // Repeating the assignment would expose one that appends: the count has to stay at 2 and not
  // grow from the first element in dst to 3, 5 and 7.
  for (int i = 0; i < 3; ++i) {
    // The cast picks the base's assignment operator, so what ELine adds on top plays no part.
    static_cast<entity&>(dst) = src;
    ASSERT_EQ(dst.GetDynEntList().GetCount(), 2);
  }
  // The copies must name dst as their owner. A plain copy of the pointers would still refer to
  // src.
  for (POSITION p = dst.GetDynEntList().GetHeadPosition(); p;)
    EXPECT_EQ(dst.GetDynEntList().GetNextElement(p)->GetOwner(), &dst);
  // Self-assignment must not empty the attached list before copying from it.
  static_cast<entity&>(dst) = dst;
  EXPECT_EQ(dst.GetDynEntList().GetCount(), 2);
}

TEST(EntityCopy, AssignmentCopiesCommonFieldsButNotOutlineTypeOrApex) {
  TestLine src(point2d(0, 0), point2d(1, 0));
  src.ForceSeamObject(0.5);
  src.SetHitCode(1);
  src.SetApexMark(7);
  src.SetShowSeam(false);
  TestLine dst;
  // A type code no line has by itself, so the check below can tell that assignment leaves the
  // target's kind alone.
  dst.ForceType(13);
  static_cast<entity&>(dst) = src;
  EXPECT_TRUE(dst.HasSeam());
  EXPECT_EQ(dst.GetSeam(), nullptr);  // each kind builds its own
  EXPECT_EQ(dst.GetSeamWidth(), 0.5);
  EXPECT_EQ(dst.GetHitCode(), 1);
  EXPECT_EQ(dst.GetApexMark(), 0);
  EXPECT_EQ(dst.GetEntType(), 13u);
  EXPECT_FALSE(dst.ShowSeam());

  // A seam flag without an outline does not travel.
  TestLine flagOnly(point2d(0, 0), point2d(1, 0));
  flagOnly.SetSeam(true);
  // dst still has its seam flag from the first assignment, so the flag is actively cleared when
  // the source has no outline.
  static_cast<entity&>(dst) = flagOnly;
  EXPECT_FALSE(dst.HasSeam());

  Probe p(6);
  p.SetHitCode(2);
  // Copy construction follows other rules than assignment: it takes the type code and starts with
  // no hit, whereas assignment took the hit code and kept the type.
  Probe copy(p);
  EXPECT_EQ(copy.GetEntType(), 6u);
  EXPECT_EQ(copy.GetHitCode(), -1);
}

// Hit tests.

TEST(EntityHit, ClickDistOfSelectedHandleIsZero) {
  tfm2d t = DeviceTfm();
  TestLine l(point2d(0, 0), point2d(1, 0));
  l.SetSelected(true);
  // The end lies at device (100, 0), one unit off in x and y. On a selected line that counts as
  // its handle, so the distance is 0 and hit code 1 names the end.
  EXPECT_EQ(l.ClickDist(tagPOINT{101, 1}, t), 0);
  EXPECT_EQ(l.GetHitCode(), 1);
  // No handle is near, so the result is the plain distance of 7 units and the hit code left by the
  // previous call is reset.
  EXPECT_EQ(l.ClickDist(tagPOINT{50, 7}, t), 7);
  EXPECT_EQ(l.GetHitCode(), -1);
  l.SetSelected(false);
  // Without selection handles do not count: the same end now gives its true distance of 1.
  EXPECT_EQ(l.ClickDist(tagPOINT{101, 0}, t), 1);
  EXPECT_EQ(l.GetHitCode(), -1);
}

TEST(EntityHit, HitNotchTestsTheBoxAroundEachNotch) {
  tfm2d t = DeviceTfm();
  TestLine l(point2d(0, 0), point2d(2, 0));
  // An attached element of another kind comes first, so the position handed back must be that of
  // the notch and not simply the head.
  l.GetDynEntList().AddTail(new CDynTest);
  // The 0.5 is a distance along the line, not a fraction of it: the notch is found at device x 50,
  // while the middle of this line is at 100.
  auto* n = new ENotch(0.5, &l, 0);
  n->Update(&l);
  l.GetDynEntList().AddTail(n);
  POSITION pos = nullptr;
  struct Case {
    LONG x, y;
    bool hit;
  };
  // The box reaches two device units each way and includes its edge: 48 to 52 in x and -2 to 2 in
  // y hit, one unit more misses.
  for (Case c : {Case{50, 0, true}, Case{48, -2, true}, Case{52, 2, true}, Case{47, 0, false},
                 Case{53, 0, false}, Case{50, 3, false}}) {
    pos = nullptr;
    EXPECT_EQ(l.HitNotch(tagPOINT{c.x, c.y}, t, pos), c.hit) << c.x << "," << c.y;
    if (c.hit) {
      EXPECT_EQ(l.GetDynEntList().GetElementAt(pos), n);
    }
  }
}

TEST(EntityHit, IntersectIsExtentOverlapTouchingIncluded) {
  Probe a(0, point2d(0, 0), point2d(1, 1));
  Probe touching(0, point2d(1, 1), point2d(2, 2));
  // The y ranges overlap and only a gap of 0.001 in x separates the two, so overlap is needed on
  // both axes.
  Probe apart(0, point2d(1.001, 0), point2d(2, 1));
  CPoly out;
  EXPECT_EQ(a.Intersect(&touching, 1, out), 1);
  EXPECT_EQ(a.Intersect(&apart, 1, out), 0);
  EXPECT_EQ(out.GetSize(), 0);
}

TEST(EntityHit, InRectByCentreOrByEveryPoint) {
  tfm2d t = DeviceTfm();
  Probe p(0, point2d(0, 0), point2d(1, 0));
  const CRect r(-10, -10, 60, 10);
  EXPECT_EQ(p.InRect(r, t, 0), 1);  // the base's centre is (0, 0)
  EXPECT_EQ(p.InRect(r, t, 8), 0);  // (100, 0) lies outside
  // Moving the right edge from 60 to 110 takes in the second point at (100, 0), so now both points
  // are inside.
  EXPECT_EQ(p.InRect(CRect(-10, -10, 110, 10), t, 8), 1);
}

TEST(EntityShow, SelToggleErasesThenPaintsAndClearsTheHitCode) {
  tfm2d t = DeviceTfm();
  ColorDC dc(&t);
  Probe p;
  // The probe is not selected yet, so there is no change of state and nothing may be drawn.
  p.SelToggle(dc, false);
  EXPECT_TRUE(p.shows.empty());
  // The erasing pass has to run while the element is still unselected, since it must cover the
  // look now on the screen. Only then does the state change and the new look get painted.
  p.SelToggle(dc, true);
  ASSERT_EQ(p.shows.size(), 2u);
  EXPECT_EQ(p.shows[0].mode, ColorDC::MODE_ERASING);
  EXPECT_FALSE(p.shows[0].selected);
  EXPECT_EQ(p.shows[1].mode, ColorDC::MODE_PAINTING);
  EXPECT_TRUE(p.shows[1].selected);
  p.SetHitCode(3);
  p.SelToggle(dc, false);
  EXPECT_EQ(p.GetHitCode(), -1);
  EXPECT_FALSE(p.IsSelected());
}

// Division.

TEST(EntityDivide, RoundTripElementsShrinkByAQuarterTolerance) {
  const double saved = CEntityList::PERIM_PT_TOL;
  CEntityList::PERIM_PT_TOL = 0.02;
  TestLine l(point2d(0, 0), point2d(2, 0));
  entity *a = nullptr, *b = nullptr, *c = nullptr;
  // The line reaches 2 - 1.986 = 0.014 past the cut, which is enough to split it at this
  // tolerance.
  EXPECT_EQ(l.Divide(a, b, c, 1.986), 0);
  EXPECT_NE(a, nullptr);  // cut into two pieces
  EXPECT_NE(b, nullptr);
  delete a;
  delete b;
  // The extent now shrinks by 0.02 / 4 = 0.005 to 1.995. Just 0.009 remains past the cut, too
  // little to count, so the line stays whole.
  l.SetRoundTrip(true);
  EXPECT_EQ(l.Divide(a, b, c, 1.986), 0);
  ASSERT_NE(a, nullptr);  // wholly left of the cut
  // b still held the deleted pointer before the call, so Divide itself has to set the outputs it
  // does not use to null.
  EXPECT_EQ(b, nullptr);
  // The shrinking affects the comparison with the cut and not the geometry handed back.
  EXPECT_EQ(a->GetEndPt().x, 2.0);
  delete a;
  CEntityList::PERIM_PT_TOL = saved;

  Probe p(0, point2d(0, 0), point2d(2, 0));
  // The base does not know how to split itself: a cut through the extent returns 1 and yields no
  // pieces. An element wholly on one side is still handed out, in a for the left and b for the
  // right.
  EXPECT_EQ(p.Divide(a, b, c, 1.0), 1);
  EXPECT_TRUE(a == nullptr && b == nullptr && c == nullptr);
  EXPECT_EQ(p.Divide(a, b, c, 2.5), 0);
  EXPECT_NE(a, nullptr);
  delete a;
  // The cut is slightly inside the extent, yet so near the left end that the whole element counts
  // as lying to its right.
  EXPECT_EQ(p.Divide(a, b, c, 0.01), 0);
  EXPECT_NE(b, nullptr);
  delete b;
}

// Stretches and lengths.

TEST(EntityGeosim, MovesOneEndAlongTheChord) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  // The chord (1, 0) becomes (0, 2), a quarter turn and a doubling, with the start as the fixed
  // point.
  EXPECT_EQ(l.Geosim(point2d(0, 2), 1), 1);
  ExpectPt(l.start, 0, 0);
  ExpectPt(l.end, 0, 2);

  TestLine m(point2d(0, 0), point2d(1, 0));
  EXPECT_EQ(m.Geosim(point2d(1, 3), 0), 1);  // the start moves, the end stays
  ExpectPt(m.start, 1, 3);
  ExpectPt(m.end, 1, 0);
}

TEST(EntityGeosim, RefusesDegenerateStretches) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  // The target is about 0.007 from the fixed start, so the stretched chord would nearly vanish.
  EXPECT_EQ(l.Geosim(point2d(0.005, 0.005), 1), 0);
  EXPECT_EQ(l.Geosim(point2d(1.005, 0), 0), 0);  // within 0.01 of the fixed end
  ExpectPt(l.start, 0, 0, 0);
  ExpectPt(l.end, 1, 0, 0);
  // A chord of zero length has no direction to turn and no length to scale, so the request is
  // refused and the point stays exactly in place.
  TestLine dot(point2d(1, 1), point2d(1, 1));
  EXPECT_EQ(dot.Geosim(point2d(3, 3), 1), 0);
  ExpectPt(dot.end, 1, 1, 0);
}

TEST(EntityGeosim, NeighboursFollowTheMovedEnd) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  TestLine startsThere(point2d(1, 0), point2d(2, 0));
  TestLine endsThere(point2d(1, -1), point2d(1, 0));
  TestLine away(point2d(5, 5), point2d(6, 5));
  // Whichever end of a neighbour lay at the old (1, 0) is taken along and its other end stays put.
  // The third element touches neither end and must not change.
  EXPECT_EQ(l.Geosim(point2d(1, 1), &startsThere, &endsThere, &away), 1);
  ExpectPt(l.end, 1, 1);
  ExpectPt(startsThere.start, 1, 1);
  ExpectPt(startsThere.end, 2, 0);
  ExpectPt(endsThere.end, 1, 1);
  ExpectPt(endsThere.start, 1, -1);
  ExpectPt(away.start, 5, 5, 0);
}

TEST(EntityGeosim, StretchTransformScalesAcrossByThePercentage) {
  TestLine l(point2d(0, 0), point2d(2, 0));
  tfm2d t;
  l.GetGeosimTFM(point2d(1, 1), point2d(1, 5), 50.0, t);
  point2d out;
  // The chord from (0, 0) to (2, 0) is mapped to the one from (1, 1) to (1, 5): a quarter turn and
  // a factor of 4 / 2 = 2.
  t.P2P(point2d(2, 0), out);
  ExpectPt(out, 1, 5);
  // The unit along the chord doubles and gives y = 1 + 2 = 3. The three units across point left
  // after the turn and give x = 1 - 3 = -2.
  t.P2P(point2d(1, 1), out);  // one unit across becomes 1.5 * 2 = 3 units
  ExpectPt(out, -2, 3);

  TestLine dot(point2d(1, 1), point2d(1, 1));
  dot.GetGeosimTFM(point2d(3, 4), point2d(9, 9), 100.0, t);
  t.P2P(point2d(2, 1), out);
  ExpectPt(out, 6, 5);  // (2, 1) * 2 + (2, 3)
}

TEST(EntityLength, SetLengthScalesAboutTheStart) {
  TestLine l(point2d(1, 1), point2d(4, 5));
  // The length is 5 from sides 3 and 4, so both sides double: (1 + 6, 1 + 8) = (7, 9).
  EXPECT_EQ(l.SetLength(10.0), 1);
  ExpectPt(l.start, 1, 1);
  ExpectPt(l.end, 7, 9);
}

TEST(EntityLength, SetLengthOfZeroLengthElementIsRefused) {
  TestLine l(point2d(2, 3), point2d(2, 3));
  EXPECT_EQ(l.SetLength(5.0), 0);
  TestLine n(point2d(2, 3), point2d(4, 3));
  EXPECT_EQ(l.SetLength(5.0, &n), 0);
  EXPECT_EQ(l.SetLength(5.0, &n, &n), 0);
  ExpectPt(l.start, 2, 3, 0);
  ExpectPt(l.end, 2, 3, 0);
  ExpectPt(n.end, 4, 3, 0);
  // Scaling by 5 / 0 would put infinities into the neighbour's joint, so the refusal has to come
  // before anything is written.
  EXPECT_TRUE(std::isfinite(n.start.x));
}

TEST(EntityLength, SetLengthKeepsTheJointWithTheNeighbour) {
  TestLine l(point2d(0, 0), point2d(3, 0));
  TestLine n(point2d(3, 0), point2d(3, 4));
  // The far ends stay fixed. The new joint is where a circle of radius 4 about (0, 0) meets one of
  // radius 4 about (3, 4), near (4.00, 0.13) or (-1.00, 3.87).
  ASSERT_EQ(l.SetLength(4.0, &n), 1);
  ExpectPt(l.start, 0, 0);
  ExpectPt(n.end, 3, 4);
  ExpectPt(l.end, n.start.x, n.start.y);
  EXPECT_NEAR(l.GetLength(), 4.0, 1e-9);
  EXPECT_NEAR(n.GetLength(), 4.0, 1e-9);
  // Of the two joints the one nearer the old (3, 0) is taken.
  EXPECT_GT(l.end.x, 1.5);

  // The triangle cannot close: nothing changes.
  TestLine a(point2d(0, 0), point2d(3, 0));
  TestLine b(point2d(3, 0), point2d(3, 4));
  // The far ends are 5 apart and b is 4 long, so a can only be between 1 and 9 long. 10 and 0.5
  // fall outside on either side.
  EXPECT_EQ(a.SetLength(10.0, &b), 0);
  EXPECT_EQ(a.SetLength(0.5, &b), 0);
  ExpectPt(a.end, 3, 0, 0);
  ExpectPt(b.start, 3, 0, 0);
  TestLine far(point2d(9, 9), point2d(9, 10));
  // 3.5 would be a possible length; the refusal comes from the neighbour sharing no end with a, or
  // from there being no neighbour.
  EXPECT_EQ(a.SetLength(3.5, &far), 0);
  EXPECT_EQ(a.SetLength(3.5, nullptr), 0);
}

TEST(EntityLength, TenStepWalkEndsAtTheLength) {
  TestLine first(point2d(-3, 4), point2d(0, 0));
  TestLine l(point2d(0, 0), point2d(3, 0));
  TestLine second(point2d(3, 0), point2d(3, 4));
  // With a neighbour at both ends both joints may move. The outer ends (-3, 4) and (3, 4) stay
  // fixed and each joint must still coincide afterwards.
  ASSERT_EQ(l.SetLength(4.0, &first, &second), 1);
  EXPECT_NEAR(l.GetLength(), 4.0, 1e-9);
  ExpectPt(first.start, -3, 4);
  ExpectPt(second.end, 3, 4);
  ExpectPt(first.end, l.start.x, l.start.y);
  ExpectPt(second.start, l.end.x, l.end.y);
}

TEST(EntityFlip, VFlipMirrorsAboutTheVerticalThroughThePoint) {
  TestLine l(point2d(1, 0), point2d(2, 1));
  // x becomes 1 - x, so (1, 0) goes to (0, 0) and (2, 1) to (-1, 1). The y of the given point
  // plays no part.
  l.VFlip(point2d(0.5, 7), 0);
  // The line's own flip reverses it.
  ExpectPt(l.start, -1, 1, 1e-9);
  ExpectPt(l.end, 0, 0, 1e-9);
}

TEST(EntityEnds, EndPointsMeetInAnyPairing) {
  TestLine l(point2d(0, 0), point2d(1, 0));
  struct Case {
    point2d a, b;
    int meet;
  };
  // The first four cases bring each end of the other line near each end of this one. (0.01, 0.01)
  // is about 0.0141 away, inside 0.015; the last case is 0.02 off at both ends.
  for (Case c : {Case{{0.01, 0.01}, {5, 5}, 1}, Case{{5, 5}, {-0.01, 0}, 1},
                 Case{{1, 0.01}, {5, 5}, 1}, Case{{5, 5}, {1.01, -0.01}, 1},
                 Case{{0.02, 0}, {1.02, 0}, 0}}) {
    TestLine o(c.a, c.b);
    EXPECT_EQ(l.EndPointsMeet(&o, 0.015), c.meet) << c.a.x << "," << c.a.y;
  }
  EXPECT_EQ(l.EndPointsMeet(nullptr, 1.0), 0);
}

TEST(EntityDefaults, BaseAnswers) {
  Probe p;
  EXPECT_EQ(p.GetHitCode(), -1);
  EXPECT_EQ(p.SetHitCode(4), 4);
  EXPECT_EQ(p.GetSize(), 1);
  EXPECT_EQ(p.GetSnapBound(), 0);
  EXPECT_EQ(p.GetSnapPtType(0), 0xFFFFFFFFu);
  EXPECT_TRUE(p.ShowSeam());
  // Preset to something else, so the zeros below must have been written by the call.
  point2d pos(5, 5);
  angle dir;
  p.GetButtonPlacement(2, 1, pos, dir, 0, 0);
  ExpectPt(pos, 0, 0, 0);
  EXPECT_NEAR(dir.rads, GEOM_PI / 4, 1e-12);
  point2d normal;
  p.GetNotchPlacement(1.0, false, false, pos, normal);
  ExpectPt(normal, 1, 0, 0);
  CEntityList list;
  // The base has no seam elements, so code that walks such a list has to be ready for a null
  // entry.
  EXPECT_EQ(p.GetSeamEntities(list), nullptr);
  EXPECT_EQ(list.GetCount(), 1);  // the null result is appended too
}

TEST(EntityFont, DisplayFontIsTheElementBaseStrokeFont) {
  EXPECT_EQ(ColorDC::GetDspFontMaker(), &entity::CreateDspFont);
  std::unique_ptr<CFont> f = entity::CreateDspFont(12, 5, 900, 450);
  ASSERT_NE(f->GetSafeHandle(), nullptr);
  const LOGFONT& lf = f->GetInfo();
  // In a LOGFONT a negative height asks for the character height and a positive one for the cell
  // height, so the sign is part of the contract.
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWidth, 5);
  // Both angles are in tenths of a degree: 900 is a quarter turn, 450 half of that.
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOrientation, 450);
  EXPECT_EQ(lf.lfWeight, 100);
  EXPECT_EQ(lf.lfItalic | lf.lfUnderline | lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfCharSet, 255);
  EXPECT_EQ(lf.lfOutPrecision, 3);
  EXPECT_EQ(lf.lfClipPrecision, 2);
  EXPECT_EQ(lf.lfQuality, 2);
  EXPECT_EQ(lf.lfPitchAndFamily, 0x32);
  EXPECT_STREQ(lf.lfFaceName, "Modern");
}

}  // namespace

}  // namespace test_entity
