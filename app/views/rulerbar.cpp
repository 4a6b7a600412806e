/*
 * Paints a measuring scale that follows a table view's zoom and scrolling. An idle update reads
 * the view through a replaceable pair of functions, and the values taken are kept in the bar and
 * compared with the previous ones. A difference invalidates the face widget, whose paint event
 * then has the bar work out a fresh layout from the kept values and draw it into an off-screen
 * picture. No layout is stored, so painting depends only on the bar's current state. Until a first
 * update has supplied a unit row, only the background is painted.
 */
#include "app/views/rulerbar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QToolBar>

#include <cmath>
#include <cstdlib>

#include "app/kestromdoc.h"
#include "app/views/materialview.h"
#include "app/apphooks.h"
#include "app/views/syscolors.h"
#include "model/material.h"
#include "model/table.h"
#include "model/task.h"
#include "platform/document.h"
#include "platform/qt/frame.h"
#include "platform/qt/qmwidget.h"
#include "platform/qt/qpainterdc.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_DYNAMIC(CRulerBar, CControlBar)

namespace {

constexpr double kTwipsPerMetre = kTwipsPerInch / 0.0254;
// A pass never draws more ticks than this, however small the zoom.
constexpr long long kMaxTicks = 1 << 14;

// Indexed by the unit number, so the order of the rows matters. The multiplier turns large steps
// into the number shown: in the first row the second large step is 34560 twips, 34560 / 17280 = 2,
// and 2 * 12 is drawn as "24".
const RulerUnitRow kRows[] = {
    {17280, 1440, 8640, 17280, IDS_UNIT_INCHES, 12},
    {kTwipsPerMetre, kTwipsPerMetre / 10, kTwipsPerMetre / 2, kTwipsPerMetre, IDS_UNIT_METERS, 1},
    {kTwipsPerMetre, kTwipsPerMetre / 10, kTwipsPerMetre / 2, kTwipsPerMetre, IDS_UNIT_MM, 500},
    {17280, 1440, 8640, 17280, IDS_UNIT_FEET, 1},
    {51840, 1440, 8640, 51840, IDS_UNIT_YARDS, 1},
};

// Zoom is pixels per inch and the result is cut toward zero: 17280 twips are 12 inches, so at zoom
// 8 they give 96.
int Pixels(double twips, double zoom) { return static_cast<int>(twips * (1.0 / kTwipsPerInch) * zoom); }

// Positions step, 2 step, ... while the last x is left of right or the page end is not
// reached; every ratio-th is a full line.
template <class Each>
void Walk(double step, int right, Each each) {
  // The last x is in pixels and the position in twips, so each must be returned by the callback in
  // the right scale. The walk ends only when both limits are reached, which puts one last item at
  // or beyond the visible edge.
  int lastX = 0;
  for (long long k = 1; k <= kMaxTicks; ++k) {
    // Multiplying the count, instead of adding the step repeatedly, keeps rounding errors from
    // building up along the ruler. Counting from 1 leaves zero without a tick.
    const double position = static_cast<double>(k) * step;
    if (!(lastX < right || position < kRulerPageEnd)) break;
    lastX = each(k, position);
  }
}

void TickPass(RulerLayout& layout, double step, double fullStep, int length, double zoom, int right) {
  // Rounding gives a whole count even where a metric division falls just beside it: 17280 / 1440
  // makes every twelfth tick a full line.
  const long long ratio = std::llround(fullStep / step);
  Walk(step, right, [&](long long k, double position) {
    const int x = Pixels(position, zoom);
    // Short ticks are centred near y 5: length 2 runs from 4 to 6 and length 5 from 3 to 8.
    if (ratio > 0 && k % ratio == 0) layout.ticks.push_back({x, 2, 15});
    else layout.ticks.push_back({x, 5 - length / 2, 5 + length - length / 2});
    return x;
  });
}

// Rounds halves away from zero, so 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4. The product is
// formed in 64 bits so that it cannot overflow an int; c must be positive.
int MulDiv(int a, int b, int c) {
  const long long n = static_cast<long long>(a) * b;
  return static_cast<int>((n >= 0 ? n + c / 2 : n - c / 2) / c);
}

}  // namespace

const RulerUnitRow* RulerRowOf(int unit) { return unit >= 0 && unit < 5 ? &kRows[unit] : nullptr; }

RulerLayout LayoutRuler(int unit, double zoom, int scrollPos, int viewOffset, int clientWidth, double tableEnd) {
  RulerLayout layout;
  const RulerUnitRow* row = RulerRowOf(unit);
  // The loops assume a scale: a zero, negative or broken zoom would never end them.
  if (!row || !(zoom > 0) || !std::isfinite(zoom)) return layout;
  // With a view offset of 20 and a scroll position of 100 the origin is -80, and a ruler 800
  // pixels wide then shows drawing x up to 880, the right limit used below.
  layout.origin = viewOffset - scrollPos;
  layout.nameId = row->nameId;
  const int right = clientWidth + scrollPos - viewOffset;
  if (unit == CUnits::MILLIMETERS) {
    // Halving the large step makes every fifth tenth of a metre a full line. That line already
    // stands at the half metre, so no medium pass is needed.
    TickPass(layout, row->smallStep, row->largeStep / 2, 2, zoom, right);
  } else {
    // The medium pass also meets the full lines, at every second step for feet, and adds them
    // again at the same place.
    TickPass(layout, row->smallStep, row->largeStep, 2, zoom, right);
    TickPass(layout, row->mediumStep, row->largeStep, 5, zoom, right);
  }
  // The table end is in inches already, so it takes the zoom directly without the twips
  // conversion.
  layout.tableEndX = static_cast<int>(tableEnd * zoom);
  // Millimetres are numbered at the half-metre lines: 500, 1000, ...
  const double scale = unit == CUnits::MILLIMETERS ? 0.5 : 1.0;
  Walk(row->largeStep, right, [&](long long, double position) {
    // The small addition keeps a quotient that lands just below a whole number from being cut to
    // the one before it.
    const long long units = static_cast<long long>(position / row->unitTwips + 1e-9);
    CString text;
    text.Format("%lld", units * row->multiplier);
    // For millimetres the first large step is a whole metre but is drawn at half that distance,
    // labelled 500; the second is labelled 1000 and stands at one metre. The drawn x is what the
    // walk compares with the visible edge.
    const int x = Pixels(position * scale, zoom);
    layout.numbers.push_back({x, text});
    return x;
  });
  return layout;
}

// The ruler's client area: paints the bar's picture.
class CRulerBar::Face : public QWidget {
 public:
  explicit Face(CRulerBar* bar) : bar_(bar) {
    setFixedHeight(kRulerHeight);
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Qt does not clear the background for this widget, so the paint event has to cover all of it;
    // it does so with a picture of the full size.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // The bar's destructor calls this because the widget may outlive the bar. Paint events then
  // return early and palette changes no longer reach it.
  void Forget() { bar_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!bar_) return;
    QImage picture(size(), QImage::Format_RGB32);
    {
      // The drawing context is ended and destroyed before the picture is used, so no painter is
      // still active on it.
      QPainterDC dc(&picture);
      bar_->DoPaint(&dc);
      dc.End();
    }
    QPainter(this).drawImage(0, 0, picture);
  }
  void changeEvent(QEvent* e) override {
    if (bar_ && e->type() == QEvent::PaletteChange) bar_->OnSysColorChange();
    QWidget::changeEvent(e);
  }

 private:
  CRulerBar* bar_;
};

// One reader is shared by all rulers and returned by reference, so replacing either function
// affects each of them from its next update.
TableViewReader& CRulerBar::Reader() {
  static TableViewReader reader{[](CFrameWnd* frame) -> CView* {
                                  CView* active = frame ? frame->GetActiveView() : nullptr;
                                  auto* doc = active ? dynamic_cast<CKestromDoc*>(active->GetDocument()) : nullptr;
                                  return doc ? doc->GetVisibleMaterialView() : nullptr;
                                },
                                [](CView* view, double& zoom, int& scrollPos) {
                                  auto* table = dynamic_cast<MaterialView*>(view);
                                  if (!table) return false;
                                  zoom = table->GetTransform().GetMatrix()[0];
                                  scrollPos = table->GetScrollPosX();
                                  return true;
                                }};
  return reader;
}

QWidget* CRulerBar::GetFace() const { return m_pFace; }

CString CRulerBar::UnitName(UINT nameId) { return LoadStringRes(nameId); }

CRulerBar::CRulerBar(bool boxedBand) : m_bBoxed(boxedBand), m_nUnit(CTaskManager::Units.m_nType) {
  // Without a primary screen the resolution keeps its default of 96. It sizes the page outline
  // only; ticks follow the zoom.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    m_nResolution = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchX())));
  // A 12-point face made again at 10 logical units, as the numbers are drawn.
  m_NumberFont.CreateFont(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, 0, "Book Antiqua");
  m_penRed.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  MakeDrawingObjects();
}

CRulerBar::~CRulerBar() {
  // The guarded pointer is null if the widget was destroyed first.
  if (m_pFace) static_cast<Face*>(m_pFace.data())->Forget();
}

void CRulerBar::MakeDrawingObjects() {
  // This runs again after each colour change, so the old objects are released before new ones are
  // made. The red pen is left out because it does not depend on system colours.
  for (CPen* pen : {&m_penHighlight, &m_penShadow, &m_penFrame, &m_penFace, &m_penText, &m_penWindow}) pen->DeleteObject();
  m_penHighlight.CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
  m_penShadow.CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
  m_penFrame.CreatePen(PS_SOLID, 0, GetSysColor(COLOR_WINDOWFRAME));
  m_penFace.CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNFACE));
  m_penText.CreatePen(PS_SOLID, 0, GetSysColor(COLOR_WINDOWTEXT));
  m_penWindow.CreatePen(PS_SOLID, 0, GetSysColor(COLOR_WINDOW));
  m_brWindow.DeleteObject();
  m_brFace.DeleteObject();
  m_brWindow.CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  m_brFace.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

void CRulerBar::OnSysColorChange() {
  MakeDrawingObjects();
  Invalidate();
}

BOOL CRulerBar::Create(CWnd* parent, DWORD style, UINT id) {
  auto* frame = dynamic_cast<CFrameWnd*>(parent);
  // A bar that already has a widget is refused, so a second call cannot replace the face.
  if (!frame || !frame->GetMainWindow() || GetWidget()) return FALSE;
  auto* bar = new QmWidget<QToolBar>(frame->GetMainWindow());
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setContentsMargins(0, 0, 0, 0);
  if (bar->layout()) {
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setSpacing(0);
  }
  m_pFace = new Face(this);
  // The tool bar takes ownership of the face; the bar keeps only a guarded pointer to it.
  bar->addWidget(m_pFace.data());
  AttachWidget(bar, true);
  if (!JoinFrame(parent, style, id)) return FALSE;
  frame->GetMainWindow()->addToolBar((style & CBRS_ALIGN_TOP) ? Qt::TopToolBarArea : Qt::BottomToolBarArea, bar);
  bar->setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

void CRulerBar::SetBorders(int left, int top, int right, int bottom) {
  m_rcBorders = CRect(left, top, right, bottom);
  if (m_pFace) m_pFace->setFixedHeight(CalcFixedLayout(TRUE, TRUE).cy);
}

CSize CRulerBar::CalcFixedLayout(BOOL, BOOL) const {
  const int width = GetWidget() ? GetWidget()->width() : 0;
  // Borders of 2 above and 2 below give 17 + 2 + 2 = 21. The left and right borders do not count
  // here.
  return CSize(width, kRulerHeight + m_rcBorders.top + m_rcBorders.bottom);
}

// Idle update

bool CRulerBar::ReadSource(CFrameWnd* frame, RulerSource& source) {
  const TableViewReader& reader = Reader();
  CView* view = reader.find ? reader.find(frame) : nullptr;
  auto* doc = view ? dynamic_cast<CKestromDoc*>(view->GetDocument()) : nullptr;
  if (!doc || !reader.read || !reader.read(view, source.zoom, source.scrollPos)) return false;
  Material* material = doc->m_Project.GetCurMaterial();
  CTable* table = material ? material->GetCurTable() : nullptr;
  // The hook is only tested for being set, not called. Without it, or without a current table, the
  // end is 0 and the red line falls on the zero point.
  source.tableEnd = table && Hooks().plotterTableSize ? table->GetTableMaxPt().x : 0.0;
  if (CWnd* wnd = view->GetViewWnd()) {
    wnd->GetClientRect(&source.viewRect);
    POINT origin{0, 0};
    wnd->ClientToScreen(&origin);
    // Going through screen coordinates gives the right offset even when the view and the ruler
    // have different parents or left edges.
    source.viewOffset = m_pFace ? m_pFace->mapFromGlobal(QPoint(origin.x, origin.y)).x() : origin.x;
  }
  return true;
}

void CRulerBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
  RulerSource source;
  // When no table view can be read, the ruler keeps showing the last values it took.
  if (ReadSource(target, source)) TakeSource(source);
}

bool CRulerBar::TakeSource(const RulerSource& source) {
  bool changed = false;
  const int unit = CTaskManager::Units.m_nType;
  // Any change of unit redraws (metres and millimetres share their scale, not their numbers).
  if (unit != m_nUnit || RulerRowOf(unit) != m_pRow) {
    // The row is null at first, so the first update gets here even if the unit equals the one
    // taken in the constructor.
    m_nUnit = unit;
    m_pRow = RulerRowOf(unit);
    changed = true;
  }
  // A re-fit changes the zoom alone: the ticks move with it.
  if (source.zoom != m_dZoom) {
    m_dZoom = source.zoom;
    changed = true;
  }
  if (source.tableEnd != m_dTableEnd) {
    m_dTableEnd = source.tableEnd;
    changed = true;
  }
  // Only a changed view rectangle is painted at once; other changes wait for the next regular
  // paint event.
  bool now = false;
  if (source.viewRect != m_rcView) {
    m_rcView = source.viewRect;
    changed = now = true;
  }
  if (source.viewOffset != m_nViewOffset) {
    m_nViewOffset = source.viewOffset;
    changed = true;
  }
  // The call stores the new position, so it must run even when something else has already changed.
  if (SyncScrollPos(source.scrollPos)) changed = true;
  if (changed) Invalidate();
  if (now) UpdateWindow();
  return changed;
}

// Only records the position. Invalidating is left to the caller, as TakeSource does.
bool CRulerBar::SyncScrollPos(int scrollPos) {
  if (scrollPos == m_nScrollPos) return false;
  m_nScrollPos = scrollPos;
  return true;
}

bool CRulerBar::SyncScrollPos(CView* view) {
  double zoom = m_dZoom;
  int scroll = m_nScrollPos;
  // The zoom read here is dropped, so a new zoom is still noticed as a change by the next
  // TakeSource.
  if (!view || !Reader().read || !Reader().read(view, zoom, scroll)) return false;
  return SyncScrollPos(scroll);
}

// Painting

void CRulerBar::Invalidate(BOOL) {
  if (m_pFace) m_pFace->update();
}

void CRulerBar::InvalidateRect(const tagRECT* r, BOOL) {
  if (!m_pFace) return;
  if (r) m_pFace->update(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top));
  else m_pFace->update();
}

void CRulerBar::UpdateWindow() {
  if (m_pFace && m_pFace->isVisible()) m_pFace->repaint();
}

RulerLayout CRulerBar::GetLayout() const {
  if (!m_pRow) return RulerLayout{};
  const int width = m_pFace ? m_pFace->width() : 0;
  return LayoutRuler(m_nUnit, m_dZoom, m_nScrollPos, m_nViewOffset, width, m_dTableEnd);
}

void CRulerBar::DrawPageFace(CDC* dc, const CRect& visible) {
  // At a resolution of 96 the text end is at 134640 * 96 / 1440 = 8976 pixels and the page end at
  // 9096, whatever the zoom.
  const int p = MulDiv(kRulerTextEnd, m_nResolution, 1440);
  const int q = MulDiv(kRulerPageEnd, m_nResolution, 1440);
  auto path = [dc](CPen& pen, std::initializer_list<POINT> points) {
    dc->SelectObject(&pen);
    auto it = points.begin();
    dc->MoveTo(*it);
    for (++it; it != points.end(); ++it) dc->LineTo(*it);
  };
  path(m_penShadow, {{0, 0}, {q - 1, 0}, {q - 1, 15}, {p - 1, 15}, {p - 1, 1}, {p, 1}, {p, 15}});
  path(m_penHighlight, {{p, 16}, {q, 16}});
  path(m_penHighlight, {{p + 1, 14}, {p + 1, 1}, {q - 1, 1}});
  path(m_penWindow, {{0, 16}, {p, 16}});
  path(m_penFace, {{1, 15}, {p - 1, 15}});
  path(m_penFrame, {{0, 15}, {0, 1}, {p - 1, 1}});
  // These fills come after the outlines, so their edges stay inside them; a rectangle's right and
  // bottom are not filled.
  CRect r(1, 2, p - 1, 15);
  dc->FillRect(&r, &m_brWindow);
  r = CRect(p + 2, 2, q - 1, 15);
  dc->FillRect(&r, &m_brFace);
  const int left = visible.left, right = visible.right;
  // The face ends at drawing y 17 plus the bottom border, so the bands from here down show only as
  // far as that border makes room. They are filled before the edge lines below, which they would
  // otherwise cover.
  r = CRect(left, 17, right, 20);
  dc->FillRect(&r, &m_brFace);
  r = CRect(left, 21, right, 27);
  dc->FillRect(&r, &m_brWindow);
  if (m_bBoxed) {
    path(m_penShadow, {{left, 25}, {left, 19}, {right - 1, 19}});
    path(m_penFrame, {{left + 1, 25}, {left + 1, 20}, {right - 2, 20}});
    path(m_penHighlight, {{right - 1, 19}, {right - 1, 25}});
    path(m_penFace, {{right - 2, 20}, {right - 2, 25}});
  } else {
    path(m_penShadow, {{left, 19}, {right, 19}});
    path(m_penFrame, {{left, 20}, {right, 20}});
  }
}

void CRulerBar::DoPaint(CDC* dc) {
  CRect client;
  dc->GetClipBox(&client);
  // Covers the whole clip area before the origin moves. The face's picture starts with undefined
  // pixels, so this must also happen when there is no layout to draw.
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  const RulerLayout layout = GetLayout();
  if (!m_pRow || layout.nameId == 0) return;

  CPen* oldPen = dc->GetCurrentPen();
  CFont* oldFont = dc->GetCurrentFont();
  // From here on layout coordinates can be used as they are. The old origin, pen and font are put
  // back at the end because the context belongs to the caller.
  const CPoint oldOrigin = dc->SetViewportOrg(layout.origin, m_rcBorders.top);
  const int width = m_pFace ? m_pFace->width() : client.Width();
  const CRect visible(m_nScrollPos - m_nViewOffset, -m_rcBorders.top, m_nScrollPos - m_nViewOffset + width,
                      kRulerHeight - m_rcBorders.top);
  // The page comes first because its fills would cover the ticks and numbers.
  DrawPageFace(dc, visible);

  dc->SelectObject(&m_penText);
  dc->SelectObject(&m_NumberFont);
  dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc->SetBkMode(TRANSPARENT);
  for (const RulerTick& t : layout.ticks) {
    dc->MoveTo(t.x, t.top);
    dc->LineTo(t.x, t.bottom);
  }
  dc->SelectObject(&m_penRed);
  dc->MoveTo(layout.tableEndX, 2);
  dc->LineTo(layout.tableEndX, 15);
  dc->SelectObject(&m_penText);

  const CString name = UnitName(layout.nameId);
  const CSize nameSize = dc->GetTextExtent(name.c_str());
  // Drawn at a fixed drawing x, so the name scrolls away with the table; it is centred on y 10
  // like the numbers.
  dc->TextOut(2, 10 - nameSize.cy / 2, name.c_str());
  for (const RulerNumber& n : layout.numbers) {
    const CSize size = dc->GetTextExtent(n.text.c_str());
    dc->TextOut(n.x - 3 * n.text.GetLength() - size.cx / 2, 10 - size.cy / 2, n.text.c_str());
  }

  dc->SetViewportOrg(oldOrigin);
  if (oldFont) dc->SelectObject(oldFont);
  if (oldPen) dc->SelectObject(oldPen);
}
