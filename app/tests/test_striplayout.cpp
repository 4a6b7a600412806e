// The pattern strip at the size a first start gives the program (1280 by 800): every
// piece's name and copy count is written where it can be read, for the sample marker
// and for the seventeen pieces of an imported shirt.
#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/programfixture.h"
#include "app/views/kestromview.h"
#include "app/views/striplayout.h"
#include "exchange/dxfimport.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/viewwnd.h"
#include "samples/shirt17.h"

namespace test_striplayout {
namespace {

// A picture that notes where each text is written and how much room it takes.
class TextSpy : public QPainterDC {
 public:
  using QPainterDC::QPainterDC;
  std::vector<std::pair<std::string, CRect>> texts;

 protected:
  BOOL Render(const DCCall& c) override {
    if (c.op == DCOp::TextOut) {
      POINT at = c.points[0];
      LPtoDP(&at, 1);
      const CSize size = GetTextExtent(c.text, c.length);
      texts.emplace_back(std::string(c.text, static_cast<std::size_t>(c.length)),
                         CRect(at.x, at.y, at.x + size.cx, at.y + size.cy));
    }
    return QPainterDC::Render(c);
  }
};

bool Meet(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class StripLayout : public apptest::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
    savedInfoBox = EPattern::bShowInfoBox;
    EPattern::bShowInfoBox = true;
    ASSERT_TRUE(Start({}));
    QWidget* w = Main()->GetWidget();
    w->showNormal();
    w->resize(1280, 800);
    qttest::Settle();
  }
  void TearDown() override {
    EPattern::bShowInfoBox = savedInfoBox;
    Program::TearDown();
  }

  // The strip's client area and what it writes there, as a repaint writes it.
  struct Shown {
    CRect client;
    std::vector<std::pair<std::string, CRect>> texts;
    std::vector<CRect> pieces;
    std::vector<std::string> names;  // of the pieces, in the same order
  };
  Shown Paint(CKestromDoc* doc) {
    platform::DispatchPostedMessages();
    qttest::Settle();
    auto* strip = dynamic_cast<CKestromView*>(doc->GetVisibleKestromView());
    EXPECT_NE(strip, nullptr);
    Shown shown;
    if (!strip) return shown;
    strip->GetViewWnd()->GetClientRect(&shown.client);
    QImage picture(shown.client.Width(), shown.client.Height(), QImage::Format_RGB32);
    TextSpy spy(&picture);
    strip->Draw(&spy, &shown.client);
    spy.End();
    shown.texts = spy.texts;
    for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;) {
      point2d min, max;
      const EPattern* p = doc->m_Project.m_Patterns.GetNextPattern(pos);
      p->MinMaxPts(min, max);
      shown.names.push_back(p->GetName().str());
      const CPoint a = strip->m_DC.GetOrigin() + strip->m_pTfm->P2P(min);
      const CPoint b = strip->m_DC.GetOrigin() + strip->m_pTfm->P2P(max);
      shown.pieces.emplace_back(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    }
    return shown;
  }

  // Every piece's two lines whole in the pane, on nothing else written or drawn.
  void ExpectLegible(const Shown& s, const std::set<std::string>& names) {
    std::set<std::string> written;
    for (const auto& [text, rect] : s.texts) written.insert(text);
    for (const std::string& name : names) EXPECT_TRUE(written.count(name)) << name;
    ASSERT_EQ(s.texts.size(), 2 * s.pieces.size());
    for (std::size_t i = 0; i < s.texts.size(); ++i) {
      const auto& [text, r] = s.texts[i];
      EXPECT_TRUE(r.left >= s.client.left && r.top >= s.client.top && r.right <= s.client.right &&
                  r.bottom <= s.client.bottom)
          << text << " leaves the pane";
      for (std::size_t j = i + 1; j < s.texts.size(); ++j)
        EXPECT_FALSE(Meet(r, s.texts[j].second)) << text << " meets " << s.texts[j].first;
      // A piece's name and then its count hang below its own box; no other piece lies
      // under them.
      const std::string& owner = s.texts[i - i % 2].first;
      for (std::size_t k = 0; k < s.pieces.size(); ++k) {
        if (s.names[k] != owner) {
          EXPECT_FALSE(Meet(r, s.pieces[k])) << text << " lies on " << s.names[k];
        }
      }
    }
  }

  bool savedInfoBox = true;
};

}  // namespace

TEST_F(StripLayout, TheSampleMarkersPiecesAreReadableAtTheFirstStartsSize) {
  auto* doc = dynamic_cast<CKestromDoc*>(app->OpenDocumentFile(WriteShirt().c_str()));
  ASSERT_NE(doc, nullptr);
  const Shown shown = Paint(doc);
  EXPECT_GT(shown.client.Width(), 1000);
  ExpectLegible(shown, {"Front", "Back", "Sleeve", "Collar", "Cuff", "2 of 2 Copies", "1 of 1 Copy"});
  // Laying the strip out is no change of the marker.
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(StripLayout, SeventeenImportedPiecesAreReadableAtTheFirstStartsSize) {
  // The pieces come in from an AAMA file without their places: all at the origin.
  PatternList pieces;
  std::set<std::string> names;
  for (EPattern* p : shirt::Pieces17()) {
    pieces.AddTail(p);
    names.insert(p->GetName().str());
  }
  const std::string path = Path("shirt17.aam");
  CString message;
  const tfm2d unit;
  ASSERT_TRUE(ExportDxfFile(path.c_str(), pieces, unit, true, message)) << message.c_str();
  pieces.DestroyAll();

  app->OnFileNew();
  CKestromDoc* doc = Documents().back();
  platform::ScriptedFileDialogs files;
  files.Choose(path.c_str());
  Main()->SendMessage(WM_COMMAND, ID_FILE_IMPORT, 0);
  ASSERT_EQ(doc->m_Project.m_Patterns.GetCount(), 17);
  const Shown shown = Paint(doc);
  ExpectLegible(shown, names);
  // Big enough to tell a placket from a cuff: the widest piece spans 80 pixels or more.
  int widest = 0;
  for (const CRect& r : shown.pieces) widest = std::max(widest, static_cast<int>(r.Width()));
  EXPECT_GE(widest, 80);

  // A smaller window lays the strip out again, legible still.
  Main()->GetWidget()->resize(1000, 640);
  ExpectLegible(Paint(doc), names);
}

TEST(StripArrangement, RowsKeepTheOrderAndTheLargestScaleThatFits) {
  // Three pieces 10 inches square with lines 60 by 30 pixels, in a 400 by 200 pane.
  const std::vector<StripPiece> pieces(3, StripPiece{point2d(0, 0), point2d(10, 10), CSize(60, 30)});
  const CRect client(0, 0, 400, 200);
  StripArrangement rows;
  ASSERT_TRUE(ArrangeStrip(pieces, client, 100.0, rows));
  // One row of three: 3 boxes and two gaps within 392 pixels.
  EXPECT_GT(rows.scale, 11.0);
  EXPECT_LT(rows.scale, 13.0);
  std::vector<StripPiece> moved = pieces;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    moved[i].min = moved[i].min + rows.moves[i];
    moved[i].max = moved[i].max + rows.moves[i];
  }
  EXPECT_TRUE(StripIsLegible(moved, rows.scale, rows.origin, client));
  EXPECT_LT(moved[0].min.x, moved[1].min.x);
  EXPECT_LT(moved[1].min.x, moved[2].min.x);
  // All on the origin, they are not.
  EXPECT_FALSE(StripIsLegible(pieces, rows.scale, rows.origin, client));
  // Lines wider than the pane fit at no scale.
  const std::vector<StripPiece> wide(1, StripPiece{point2d(0, 0), point2d(1, 1), CSize(500, 30)});
  EXPECT_FALSE(ArrangeStrip(wide, client, 100.0, rows));
  // The scale never passes the one the strip would fit them at anyway.
  ASSERT_TRUE(ArrangeStrip(pieces, client, 2.0, rows));
  EXPECT_EQ(rows.scale, 2.0);
}

}  // namespace test_striplayout
