/*
 * Renders a control's picture off screen and copies it to the widget in each paint event. Paint
 * asks the derived class for its box, has Fit set the shared transform and origin from that box,
 * fills the background and then calls Draw. Draw therefore relies on a Fit made earlier in the
 * same pass. The diagram class supplies the box and the lines, and a change of highlight only
 * marks lines and invalidates the control.
 */
#include "controls/previewctrls.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "controls/treelistctrl.h"
#include "entities/eline.h"
#include "platform/qt/qmwidget.h"
#include "platform/qt/qpainterdc.h"

IMPLEMENT_DYNAMIC(CPreviewStatic, CWidgetWnd)
IMPLEMENT_DYNAMIC(CEntPreviewStatic, CPreviewStatic)

namespace {

// The control's widget paints its owner's picture.
class PreviewWidget : public QmWidget<QWidget> {
 public:
  explicit PreviewWidget(CPreviewStatic* owner) : owner_(owner) { setMinimumSize(120, 120); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // A new QImage has undefined pixels; Paint fills the whole rectangle before it draws, so none
    // of them reach the screen.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    {
      // The inner scope destroys this context, ending its work on the image, before the image is
      // drawn onto the widget.
      QPainterDC dc(&image);
      owner_->Paint(&dc, CRect(0, 0, width(), height()));
    }
    QPainter p(this);
    p.drawImage(0, 0, image);
  }

 private:
  CPreviewStatic* owner_;
};

}  // namespace

// m_DC is built on the address of m_Tfm, so m_Tfm has to stay declared before it.
CPreviewStatic::CPreviewStatic() : m_DC(&m_Tfm) {}
CPreviewStatic::~CPreviewStatic() = default;

BOOL CPreviewStatic::CreateOver(CWidgetWnd* parent, int id) {
  auto* w = new PreviewWidget(this);
  if (!qt::PlaceInCustomArea(parent, id, w)) {
    delete w;
    return FALSE;
  }
  AttachWidget(w, false);
  return TRUE;
}

void CPreviewStatic::Fit(point2d min, point2d max, const CRect& client) {
  point2d centre((min.x + max.x) / 2, (min.y + max.y) / 2);
  const double w = std::max(2.0, max.x - min.x);
  const double h = std::max(2.0, max.y - min.y);
  const double cw = client.Width(), ch = client.Height();
  // The 2-inch minimum also keeps a flat box from dividing by zero. A box from 0 to 1.5 both ways
  // in a 120 by 120 area counts as 2 by 2, so the scale is 0.94 * 60 = 56.4 and the origin rounds
  // to (18, 102).
  const double scale = 0.94 * std::min(cw / w, ch / h);
  m_Tfm.SetRTS(0.0, 0.0, 0.0, scale, -scale);
  m_Tfm.InvTfm();
  // The box's centre onto the centre of the client area.
  const int ox = static_cast<int>(std::lround(client.left + cw / 2 - scale * centre.x));
  const int oy = static_cast<int>(std::lround(client.top + ch / 2 + scale * centre.y));
  m_DC.SetOrigin(ox, oy);
}

void CPreviewStatic::Paint(CDC* dc, const CRect& client) {
  point2d min, max;
  GetBox(min, max);
  Fit(min, max, client);
  CBrush back(m_DC.GetColor(ColorDC::PEN_BKGND));
  dc->FillRect(&client, &back);
  m_DC.PrepDC(this, nullptr, dc, false);
  m_DC.SetOrigin(m_DC.GetOrigin().x, m_DC.GetOrigin().y);
  m_DC.Painting();
  Draw(m_DC);
  m_DC.FinishDC(this);
}

// The cell diagram

CEntPreviewStatic::CEntPreviewStatic(entity* base) : m_bHasBase(base != nullptr) {
  // The order gives the indices that GetLine and Highlight take: top, left, the two diagonals,
  // right, bottom.
  const point2d ends[6][2] = {{{1.5, 1.5}, {0, 1.5}}, {{0, 1.5}, {0, 0}},   {{0, 0}, {1.5, 1.5}},
                              {{0, 1.5}, {1.5, 0}},   {{1.5, 0}, {1.5, 1.5}}, {{0, 0}, {1.5, 0}}};
  double c = 1, s = 0;
  if (base) {
    const point2d d = base->GetEndPt() - base->GetStartPt();
    // The quarter turn is taken off because the left side is upright in the table: a base pointing
    // straight up gives angle 0 and leaves the square unturned.
    const double a = std::atan2(d.y, d.x) - 3.14159265358979323846 / 2;
    c = std::cos(a);
    s = std::sin(a);
  }
  for (int i = 0; i < 6; ++i) {
    point2d a = ends[i][0], b = ends[i][1];
    if (base) {
      a.Rotate(c, s);
      b.Rotate(c, s);
    }
    auto l = std::make_unique<ELine>(a, b);
    if (i == 2 || i == 3) l->SetPlotType(2, false);
    l->SetSelected(false);
    m_Lines.push_back(std::move(l));
  }
}

CEntPreviewStatic::~CEntPreviewStatic() = default;

ELine* CEntPreviewStatic::GetLine(int index) const {
  return index >= 0 && index < static_cast<int>(m_Lines.size()) ? m_Lines[index].get() : nullptr;
}

void CEntPreviewStatic::Highlight(int index) {
  for (auto& l : m_Lines) l->SetSelected(false);
  // An index outside 0 to 5 is stored as -1, and no line is then selected.
  m_nHighlight = index >= 0 && index < 6 ? index : -1;
  if (m_nHighlight >= 0) m_Lines[m_nHighlight]->SetSelected(true);
  Invalidate();
}

void CEntPreviewStatic::GetBox(point2d& min, point2d& max) {
  min = point2d(1e30, 1e30);
  max = point2d(-1e30, -1e30);
  for (auto& l : m_Lines) {
    for (point2d p : {l->GetStartPt(), l->GetEndPt()}) {
      min.x = std::min(min.x, p.x);
      min.y = std::min(min.y, p.y);
      max.x = std::max(max.x, p.x);
      max.y = std::max(max.y, p.y);
    }
  }
}

void CEntPreviewStatic::Draw(ColorDC& dc) {
  for (auto& l : m_Lines) l->Show(dc, false);
  if (m_bHasBase) {
    // The left side stands for the base element: drawn again, then in the back-line look.
    m_Lines[1]->Show(dc, false);
    dc.BackLines();
    m_Lines[1]->Show(dc, false);
  }
}
