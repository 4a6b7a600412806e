// The pictures the table view lays its copies down from: each shows the copy exactly
// as the copy draws itself, and copies of one look share one.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

#include "app/tests/programfixture.h"
#include "app/views/copysprites.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "platform/qt/qpainterdc.h"
#include "samples/shirtproject.h"

namespace test_copysprites {
namespace {

class CopySprite : public apptest::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    // 8 pixels an inch, y down the screen, as the table view's fit makes it.
    tfm.SetRTS(0.0, 0.0, 0.0, 8.0, -8.0);
    tfm.InvTfm();
    sprites = std::make_unique<CopySprites>(&tfm);
    front.reset(shirt::Front());
    colour = RGB(214, 228, 240);
  }
  QImage Blank() const {
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::black);
    return picture;
  }
  // The copy drawn by itself, as the view drew every copy before.
  QImage Itself(Copy& c) {
    QImage picture = Blank();
    QPainterDC out(&picture);
    ColorDC dc(&tfm);
    dc.SetOrigin(kOrigin.x, kOrigin.y);
    dc.PrepDC(nullptr, nullptr, &out, false);
    dc.Painting();
    c.Show(dc);
    dc.FinishDC(nullptr);
    out.End();
    return picture;
  }
  QImage FromPicture(std::vector<Copy*> copies) {
    QImage picture = Blank();
    QPainterDC out(&picture);
    out.SetViewportOrg(kOrigin.x, kOrigin.y);
    for (Copy* c : copies) EXPECT_TRUE(sprites->Draw(*c, out));
    out.End();
    return picture;
  }
  std::unique_ptr<Copy> Make(point2d at, double rads = 0.0, bool hflip = false) {
    auto c = std::make_unique<Copy>(at, angle(rads), front.get(), false);
    c->SetHFlip(hflip);
    c->SetColor(&colour);
    c->UpdateData();
    return c;
  }

  static constexpr CPoint kOrigin{20, 380};
  tfm2d tfm;
  std::unique_ptr<CopySprites> sprites;
  std::unique_ptr<EPattern> front;
  COLORREF colour = 0;
};

}  // namespace

TEST_F(CopySprite, APictureShowsTheCopyAsItDrawsItselfInEachLookAndFill) {
  struct Case {
    double rads;
    bool hflip;
    int fillStyle;
  } cases[] = {{0.0, false, 0}, {3.14159265358979, false, 0}, {0.0, true, 0}, {1.2, false, 2}, {0.0, false, 1}};
  // (A flipped copy's fill is a cross hatch: in a picture it keeps to the copy instead
  // of to the window's corner, so it is not compared pixel for pixel.)
  for (const Case& k : cases) {
    front->SetCopyFillStyle(k.fillStyle);
    front->SetCopyFillColor(RGB(200, 30, 30));
    sprites->Clear();
    std::unique_ptr<Copy> c = Make(point2d(12, 22), k.rads, k.hflip);
    const QImage itself = Itself(*c);
    EXPECT_EQ(FromPicture({c.get()}), itself) << k.rads << " " << k.hflip << " " << k.fillStyle;
    // The picture holds what was drawn: the copy is there, not a blank.
    EXPECT_NE(itself, Blank());
  }
}

TEST_F(CopySprite, CopiesOfOneLookShareOnePictureAndEachLandsAtItsPlace) {
  // Whole pixels apart (8 pixels an inch): each as it would draw itself.
  std::unique_ptr<Copy> a = Make(point2d(2, 10)), b = Make(point2d(20, 12)), turned = Make(point2d(30, 30), 3.14159265358979);
  const QImage both = FromPicture({a.get(), b.get()});
  EXPECT_EQ(sprites->Count(), 1);
  QImage itself = Itself(*a);
  {
    // b drawn over a's picture as the table draws them, one after the other.
    QPainterDC out(&itself);
    ColorDC dc(&tfm);
    dc.SetOrigin(kOrigin.x, kOrigin.y);
    dc.PrepDC(nullptr, nullptr, &out, false);
    dc.Painting();
    b->Show(dc);
    dc.FinishDC(nullptr);
    out.End();
  }
  EXPECT_EQ(both, itself);
  FromPicture({turned.get()});
  EXPECT_EQ(sprites->Count(), 2);
  // Another colour of the material is another look.
  COLORREF other = RGB(10, 200, 10);
  front->SetCopyFillStyle(2);
  b->SetColor(&other);
  FromPicture({a.get(), b.get()});
  EXPECT_EQ(sprites->Count(), 4);
  sprites->Clear();
  EXPECT_EQ(sprites->Count(), 0);
}

TEST_F(CopySprite, ACopyTooLargeForAPictureIsLeftToDrawItself) {
  tfm.SetRTS(0.0, 0.0, 0.0, 40.0, -40.0);
  tfm.InvTfm();
  std::unique_ptr<Copy> c = Make(point2d(1, 1));
  QImage picture = Blank();
  QPainterDC out(&picture);
  EXPECT_FALSE(sprites->Draw(*c, out));
  out.End();
  EXPECT_EQ(picture, Blank());
}

}  // namespace test_copysprites
