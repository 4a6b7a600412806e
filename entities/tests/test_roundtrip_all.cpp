// Every archivable element kind in one element list: what is stored, loaded and stored
// again comes out byte for byte the same, in each archive form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entities/dynentity.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/edart.h"
#include "entities/eellipse.h"
#include "entities/efont.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/erect.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"

namespace test_roundtrip_all {
namespace {

using testsupport::LoadInto;
using testsupport::Store;

using Bytes = std::vector<BYTE>;

int kDocument;  // only its address matters: a document is attached

// Both lists in the test own elements made with new, so the destructor frees them on every way out
// of the test.
struct OwnedList : CEntityList {
  ~OwnedList() override { DestroyAll(); }
  // Class names in list order, so comparing two of these vectors checks the count, order and kind
  // of the elements at once.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> v;
    for (POSITION p = GetHeadPosition(); p;)
      v.push_back(GetNextEntity(p)->GetRuntimeClass()->m_lpszClassName);
    return v;
  }
};

EPoly* Poly(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& q : pts) p.Add(q);
  return new EPoly(p);
}

// Returns the pointer it was given, still of its own type, so a new element can get its seam
// inside the AddTail call.
template <class E>
E* Seamed(E* e, double w = 0.25) {
  e->CreateSeam(w, 0);
  return e;
}

// One element of each kind; seams on those that carry one, a notch on the line.
void Fill(CEntityList& l) {
  EPoint* pt = new EPoint(1.5, 2.5);
  pt->SetName("P1");
  pt->SetPlotType(1, false);
  l.AddTail(pt);
  l.AddTail(new CHandle(point2d(3, 4), 5));

  // The notch is given the line as its owner and also sits in that line's attached list, which
  // gives the count check in the test something other than zero to compare.
  ELine* line = Seamed(new ELine(point2d(0, 0), point2d(4, 0)), 0.5);
  line->GetDynEntList().AddTail(new ENotch(1.0, line));
  l.AddTail(line);
  l.AddTail(Seamed(new EArc(point2d(2, 2), 1.5, 0.25, 1.75)));
  // Without angles the arc is a whole circle, so a closed seam outline is stored as well as the
  // open one above.
  l.AddTail(Seamed(new EArc(point2d(8, 8), 1.0)));

  l.AddTail(Seamed(Poly({{0, 5}, {1, 5}, {2, 6}})));
  // The last vertex repeats the first, and the closed flag is set as well.
  EPoly* closed = Poly({{5, 0}, {7, 0}, {7, 2}, {5, 0}});
  closed->SetClosed(true);
  l.AddTail(Seamed(closed));
  EPoly* curved = Poly({{0, 8}, {1, 9}, {2, 8.5}, {3, 9.5}, {4, 8}});
  curved->SetCurve(true);
  l.AddTail(Seamed(curved));

  l.AddTail(Seamed(new ERect(point2d(10, 0), point2d(12, 1))));
  l.AddTail(Seamed(new EBezier(point2d(0, 12), point2d(3, 14))));
  l.AddTail(Seamed(new EEllipse(point2d(15, 5), 2.0, 1.0, 0.3, 0)));

  EDart* dart = new EDart;
  dart->SetStartPt(point2d(20, 0));
  dart->SetEndPt(point2d(22, 0));
  dart->AddPtatApex(1);
  l.AddTail(dart);

  l.AddTail(new EText(point2d(6, 6), "Front", 0.5, 0.2, 0.2));
  // Outline text with its outline elements and handles, drawn through a view of 50
  // device units to the inch.
  tfm2d view(0.0, 0.0, 0.0, 50.0, -50.0);
  view.InvTfm();
  ColorDC dc(&view);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  rec.SetTextAlign(TA_BASELINE);
  LOGFONT lf;
  // A negative height asks for character height rather than cell height: 60 device units, which is
  // 60 / 50 = 1.2 inches in this view.
  lf.lfHeight = -60;
  std::strncpy(lf.lfFaceName, "DejaVu Sans", LF_FACESIZE - 1);
  l.AddTail(new EFont("Ax", 1.5, lf, &dc));
  // rec is declared after dc and so is destroyed before it; drawing is finished here while both
  // still exist.
  dc.FinishDC(nullptr);
}

// The name's extension tells the layouts apart; doc is null or the address of the attached
// document.
struct Form {
  const char* name;
  void* doc;
};

// RegClassList and the profile are shared beyond one test, so each run registers ENotch and starts
// on empty in-memory settings, then undoes both. Without the Remove, every further run would add
// ENotch once more.
class RoundTripAll : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    SetProfile(std::make_shared<MemorySettings>());
    CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(RUNTIME_CLASS(ENotch)));
  }
  void TearDown() override {
    CDynamicEntityList::RegClassList.Remove(RUNTIME_CLASS(ENotch));
    SetProfile(std::make_shared<MemorySettings>());
  }
};

// Equal bytes alone can't show that data was kept: anything the store leaves out is absent from
// both results. That is why the loaded elements are also compared with the originals before the
// second store.
TEST_P(RoundTripAll, StoreLoadStoreGivesTheSameBytes) {
  const Form form = GetParam();
  OwnedList original;
  Fill(original);
  const Bytes first = Store(original, form.name, form.doc);

  OwnedList loaded;
  EXPECT_EQ(LoadInto(loaded, first, form.name, form.doc), 0u) << form.name;
  EXPECT_EQ(loaded.Kinds(), original.Kinds());
  // What the second store writes was really read: seams, and attached elements where
  // the form keeps them.
  const bool oldLayout = std::string(form.name).find(".pat") == std::string::npos;
  // Walks both lists in step and stops at the end of the shorter one; a difference in length has
  // already been reported by the comparison of kinds.
  for (POSITION a = original.GetHeadPosition(), b = loaded.GetHeadPosition(); a && b;) {
    entity* was = original.GetNextEntity(a);
    entity* is = loaded.GetNextEntity(b);
    const char* kind = was->GetRuntimeClass()->m_lpszClassName;
    EXPECT_EQ(is->HasSeam(), was->HasSeam()) << kind;
    // For the line with its one notch this expects 1 from a .pat name and 0 from the others.
    EXPECT_EQ(is->GetDynEntList().GetCount(), oldLayout ? 0 : was->GetDynEntList().GetCount())
        << kind;
  }
  const Bytes second = Store(loaded, form.name, form.doc);
  EXPECT_EQ(second.size(), first.size());
  // The four-iterator mismatch stops at the shorter buffer, so unequal sizes are fine here. If 90
  // bytes equal the start of 100, the reported position is 90.
  EXPECT_TRUE(second == first) << "first difference at byte "
                               << (std::mismatch(first.begin(), first.end(), second.begin(),
                                                 second.end()).first - first.begin());
}

// Each layout runs with and without a document, and the upper-case name also covers the
// extension's case.
INSTANTIATE_TEST_SUITE_P(Forms, RoundTripAll,
                         ::testing::Values(Form{"piece.pat", nullptr},
                                           Form{"piece.pat", &kDocument},
                                           Form{"piece.put", nullptr},
                                           Form{"piece.PUT", &kDocument}),
                         [](const ::testing::TestParamInfo<Form>& info) {
                           // Test names must be unique and can't contain the dot of a file name,
                           // so they are built from words: piece.PUT with a document becomes
                           // OldPatternFileWithDocument.
                           std::string n = std::string(info.param.name) == "piece.pat"
                                               ? "Project"
                                               : "OldPatternFile";
                           return n + (info.param.doc ? "WithDocument" : "InMemory");
                         });

}  // namespace

}  // namespace test_roundtrip_all
