/*
 * Shows one table of the current material and lets the user select, move, turn, drop, delete and
 * print the copies lying on it. Fit chooses the scale and origin that the painting, mouse and drop
 * code rely on. A mouse press goes through PrepareAt, which opens the drawing context and takes
 * the capture; a task then runs in m_TaskManager, and Refresh updates marks and statistics and
 * closes the pass again through FinishPass. Points kept in m_CurPt and m_PressPt are client points
 * less the origin of m_DC, so ApplyOrigin has to run before a client point is converted.
 */
#include "app/views/materialview.h"
#include "app/views/sharedhistory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/apphooks.h"
#include "app/appids.h"
#include "app/kestromdoc.h"
#include "app/mainfrm.h"
#include "app/marker/clippayload.h"
#include "app/marker/nestmovetask.h"
#include "app/marker/tcrotate.h"
#include "app/marker/viewtasks.h"
#include "app/views/copysprites.h"
#include "app/views/kestromview.h"
#include "app/views/rulerbar.h"
#include "app/views/stripids.h"
#include "exchange/spoolfile.h"
#include "exchange/spoolraster.h"
#include "geometry/colordc.h"
#include "geometry/pointarray.h"
#include "model/appbase.h"
#include "model/cmdmanager.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "model/table.h"
#include "platform/hooks.h"
#include "platform/msgbox.h"
#include "platform/qt/frame.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/viewwnd.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/vkeys.h"
#include "res/tvccore_res.h"

IMPLEMENT_DYNCREATE(MaterialView, CProjectView)

point2d MaterialView::s_DupOffset{1.0, 1.0};

namespace {

constexpr UINT ID_RULER_BAR = 59397;

CString UserKey(UINT id) { return LoadStringRes(id); }
CString UserSection() { return LoadStringRes(IDS_SECTION_USER); }

// The plotter's table: x its length, y its width; the profile's table without one.
point2d PlotterTableSize() {
  if (Hooks().plotterTableSize) {
    const point2d size = Hooks().plotterTableSize();
    // A size with a zero or negative side is passed over, so callers can divide and scale by what
    // they get from the hook.
    if (size.x > 0 && size.y > 0) return size;
  }
  return point2d(CTable::TableLength, CTable::TableWidth);
}

// How the copies of a table lie, in one number: it changes when a copy moves, turns,
// flips, comes or goes (or the spacing the overlap check keeps changes).
std::uint64_t LieOf(const CTable& table, double spacing) {
  // Each byte is xored in and the result multiplied, so the order of the copies counts as well as
  // their values. Unsigned overflow simply wraps, which is wanted here.
  std::uint64_t h = 14695981039346656037ULL;
  auto mix = [&h](const void* bytes, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  };
  mix(&spacing, sizeof spacing);
  const CCopyList& copies = table.GetCopyList();
  for (POSITION pos = copies.GetHeadPosition(); pos;) {
    const Copy* c = copies.GetNextCopy(pos);
    const double lie[3] = {c->GetPosition().x, c->GetPosition().y, c->GetRotation().rads};
    // Both flips share one number: horizontal adds 1 and vertical adds 2, so a copy flipped both
    // ways gives 3.
    const unsigned flips = (c->GetHFlip() ? 1u : 0u) | (c->GetVFlip() ? 2u : 0u);
    // The address itself is mixed in, so a copy replaced by another at the same place still
    // changes the number. The result therefore means something only within one run of the program.
    mix(&c, sizeof c);
    mix(lie, sizeof lie);
    mix(&flips, sizeof flips);
  }
  // Zero is never answered, which leaves it free to stand for no number computed yet.
  return h == 0 ? 1 : h;
}

}  // namespace

MaterialView::MaterialView()
    : CProjectView(&m_Tfm),
      m_nCurrentMode(ID_MOVE_FREELY),
      m_nShownMode(ID_MOVE_FREELY),
      m_DragCopies(&m_Tfm),
      m_Sprites(std::make_unique<CopySprites>(&m_Tfm)) {
  // Until the first Fit one table unit is one pixel. The negative y scale turns the picture over,
  // because device y grows downwards while table y grows upwards.
  m_Tfm.SetRTS(0.0, 0.0, 0.0, 1.0, -1.0);
  m_Tfm.InvTfm();
  ReadSettings();
}

MaterialView::~MaterialView() {
  // The band goes first, since ShowBand can erase it only while the context is still valid.
  StopBand();
  // A drag still running (the window closes under it) is withdrawn.
  if (m_TaskManager.IsInTask()) m_TaskManager.CancelTask();
  // The context lives on the window's picture: only while the window is there.
  if (GetViewWnd()) m_DC.FinishDC(nullptr);
}

// Window and document

CViewWnd* MaterialView::GetWindow() const { return dynamic_cast<CViewWnd*>(GetViewWnd()); }

int MaterialView::GetScrollPosX() const {
  const CViewWnd* wnd = GetWindow();
  return wnd ? wnd->GetScrollPosX() : 0;
}

CKestromDoc* MaterialView::GetKestromDoc() const { return dynamic_cast<CKestromDoc*>(GetDocument()); }

Material* MaterialView::GetCurMaterial() const {
  CKestromDoc* doc = GetKestromDoc();
  return doc ? doc->m_Project.GetCurMaterial() : nullptr;
}

// Without a current material and table the edges are left as they came in.
void MaterialView::BuildSpoolLines(CPtrArray& edges) {
  Material* material = GetCurMaterial();
  if (CTable* table = GetCurTable(); material && table) CollectSpoolEdges(*table, material->m_Width, edges);
}

bool MaterialView::WriteSpoolFile(CPtrArray& edges, int lineBytes, int lastLine) {
  // The leading :: picks the free function; without it the member would call itself.
  return ::WriteSpoolFile(SpoolFilePath(), edges, lineBytes, lastLine);
}

CTable* MaterialView::GetCurTable() const {
  CKestromDoc* doc = GetKestromDoc();
  return doc ? doc->m_Project.GetCurTable() : nullptr;
}

Copy* MaterialView::GetCurrentCopy() const {
  // The table forgets a copy that leaves it, so a deleted copy is never answered.
  CTable* table = GetCurTable();
  // Null is a normal answer here: no document, no table or no current copy.
  return table ? table->GetCurCopy() : nullptr;
}

CMainFrame* MaterialView::Main() const { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

bool MaterialView::HasCapture() const {
  CWnd* wnd = GetViewWnd();
  return wnd && CWnd::GetCapture() == wnd;
}

void MaterialView::PostSize() {
  // The size message is posted, not sent, so Fit runs after the caller has finished its own work.
  // The zero arguments do no harm, because the handlers measure the window themselves.
  if (CWnd* wnd = GetViewWnd()) wnd->PostMessage(WM_SIZE, 0, 0);
}

void MaterialView::RedrawOtherPanes() {
  CKestromDoc* doc = GetKestromDoc();
  if (!doc) return;
  for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
    CView* v = doc->GetNextView(pos);
    // This view is left out because its callers refresh their own picture separately.
    if (v == this) continue;
    if (CWnd* wnd = v->GetViewWnd()) wnd->Invalidate(TRUE);
  }
}

CProjectView* MaterialView::PatternStrip() const {
  CKestromDoc* doc = GetKestromDoc();
  // The class is looked up by its run-time name; if it is not registered the answer is null, as it
  // is without a document.
  const CRuntimeClass* strip = CRuntimeClass::FromName("CKestromView");
  if (!doc || !strip) return nullptr;
  CWnd* frame = GetViewWnd() ? GetViewWnd()->GetParentFrame() : nullptr;
  CProjectView* any = nullptr;
  for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
    CView* v = doc->GetNextView(pos);
    if (!v->IsKindOf(strip)) continue;
    auto* pv = dynamic_cast<CProjectView*>(v);
    if (!pv) continue;
    // A strip in the same frame wins at once. Otherwise the first strip found in the document is
    // answered, so with several frames open the result may belong to another one.
    if (frame && v->GetViewWnd() && v->GetViewWnd()->GetParentFrame() == frame) return pv;
    if (!any) any = pv;
  }
  return any;
}

point2d MaterialView::ClientToTable(CPoint client) const {
  const CPoint origin = m_DC.GetOrigin();
  // The origin is taken off before the transform is undone. With the view scrolled by 200 pixels
  // the origin's x is -200, so client x 50 becomes 250 on the picture.
  return m_Tfm.P2P(CPoint(client.x - origin.x, client.y - origin.y));
}

CPoint MaterialView::TableToClient(const point2d& p) const {
  // The reverse of ClientToTable: transform first, then add the origin.
  const CPoint q = m_Tfm.P2P(p);
  const CPoint origin = m_DC.GetOrigin();
  return CPoint(q.x + origin.x, q.y + origin.y);
}

// Settings

void MaterialView::ReadSettings() {
  const CString user = UserSection();
  const CString inc = GetProfileString(user, UserKey(IDS_KEY_INC_ROTATE), "1.5707963");
  // If strtod stops where it began there was no number in the text. Then, and for an infinity or a
  // NaN, m_dIncAngle keeps the value it had.
  char* end = nullptr;
  const double rads = std::strtod(inc.c_str(), &end);
  if (end != inc.c_str() && std::isfinite(rads)) m_dIncAngle = rads;
  m_bShowRotateDlg = GetProfileInt(user, LoadStringRes(IDS_KEY_SHOW_ROT_DLG), 1) != 0;
  m_bShowDupDlg = GetProfileInt(user, LoadStringRes(IDS_KEY_SHOW_DUP_DLG), 1) != 0;
  const CString offset = GetProfileString(user, UserKey(IDS_KEY_DUP_OFFSET), "1.0,1.0");
  double x = 0, y = 0;
  // Both numbers must be read: a text such as "1.5" gives a count of 1 and leaves the offset as it
  // was.
  if (std::sscanf(offset.c_str(), "%lg,%lg", &x, &y) == 2 && std::isfinite(x) && std::isfinite(y))
    s_DupOffset = point2d(x, y);
}

void MaterialView::WriteIncAngle() {
  CString text;
  // Seven decimals, as in the default that ReadSettings uses: a quarter turn is written as
  // 1.5707963.
  text.Format("%.7f", m_dIncAngle);
  WriteProfileString(UserSection(), UserKey(IDS_KEY_INC_ROTATE), text);
}

void MaterialView::WriteDupOffset() {
  CString text;
  // The form must stay two numbers with a comma between, as ReadSettings scans them. Values are
  // rounded to thousandths, so 0.12345 comes back as 0.123.
  text.Format("%.3f,%.3f", s_DupOffset.x, s_DupOffset.y);
  WriteProfileString(UserSection(), UserKey(IDS_KEY_DUP_OFFSET), text);
}

// Fit and origin

void MaterialView::ApplyOrigin() { m_DC.SetOrigin(m_Origin.x - GetScrollPosX(), m_Origin.y); }

void MaterialView::Fit() {
  // The material lies between y = 0 and y = -width, and the scale makes that strip, plus whatever
  // sticks out above or below it, fill the window's height. For width 60, highest point 5, lowest
  // point -70 and a client height of 751, the extent is 60 + 5 + 10 = 75, the scale 750 / 75 = 10,
  // and the origin lies 50 pixels down.
  CViewWnd* wnd = GetWindow();
  CKestromDoc* doc = GetKestromDoc();
  if (!wnd || !doc) return;
  CRect client;
  wnd->GetClientRect(&client);
  // A client area without height would give a negative scale, so the last good fit is kept
  // instead.
  if (client.Width() <= 0 || client.Height() <= 0) return;
  const Material* material = GetCurMaterial();
  const double width = material ? material->m_Width : CTable::MaterialWidth;
  double extent = width;
  double shift = 0.0;
  if (CTable* table = GetCurTable(); table && table->GetCopyList().GetCount() > 0) {
    // The extremes are read only after the statistics are compiled, here as in Refresh.
    table->CompileStats();
    const point2d max = table->GetTableMaxPt();
    const point2d min = table->GetTableMinPt();
    if (max.y > 0) {
      extent += max.y;
      shift = max.y;
    }
    if (min.y < -width) extent += std::fabs(width + min.y);
  }
  // Written as a negated comparison so that a NaN is caught along with zero and negative extents.
  if (!(extent > 0)) extent = 1.0;
  const double s = (client.Height() - 1) / extent;
  m_Tfm.SetRTS(0.0, 0.0, 0.0, s, -s);
  m_Tfm.InvTfm();
  // The stored pictures of copies were made at the old scale and must not be used at the new one.
  m_Sprites->Clear();
  m_Origin = CPoint(0, static_cast<LONG>(std::lround(shift * s)));
  m_ClientRect = client;
  const double length = PlotterTableSize().x * s;
  // A long table at a large scale could exceed what device coordinates can hold, so the extent
  // stops at DEVICE_LIMIT.
  wnd->SetScrollExtentX(static_cast<int>(std::min<double>(std::lround(length), tfm2d::DEVICE_LIMIT)));
  // Comes after the new extent is set, so that the origin uses the scroll position as it stands
  // from then on.
  ApplyOrigin();
  TableChanged();
  wnd->Invalidate(TRUE);
  // The ruler takes the new scale with the picture, not at the next idle pass.
  if (CRulerBar* ruler = Ruler()) ruler->OnUpdateCmdUI(dynamic_cast<CFrameWnd*>(wnd->GetParentFrame()), FALSE);
}

// The arguments are not needed: Fit reads the client area itself.
void MaterialView::OnSize(UINT, int, int) { Fit(); }

LRESULT MaterialView::OnSizeMessage(WPARAM, LPARAM) {
  Fit();
  return 0;
}

LRESULT MaterialView::OnScrolled(WPARAM, LPARAM) {
  // Scrolling moves the origin only; the scale stays, so no new fit is needed.
  ApplyOrigin();
  // The ruler follows the picture at once.
  if (CRulerBar* ruler = Ruler()) {
    ruler->SyncScrollPos(this);
    ruler->Invalidate(TRUE);
    ruler->UpdateWindow();
  }
  return 0;
}

CRulerBar* MaterialView::Ruler() const {
  CViewWnd* wnd = GetWindow();
  auto* frame = wnd ? dynamic_cast<CFrameWnd*>(wnd->GetParentFrame()) : nullptr;
  // The bar is looked up on each call and not kept, so callers must be ready for null when there
  // is no frame or no such bar.
  return frame ? dynamic_cast<CRulerBar*>(frame->GetControlBar(ID_RULER_BAR)) : nullptr;
}

// Painting

BOOL MaterialView::OnEraseBkgnd(CDC* dc) {
  if (!dc) return FALSE;
  CRect box;
  // Only the clip box is filled, which is the part about to be repainted. TRUE tells the window
  // that the background is done.
  dc->GetClipBox(&box);
  CBrush brush(m_DC.GetColor(ColorDC::PEN_BKGND));
  dc->FillRect(&box, &brush);
  return TRUE;
}

void MaterialView::OnDraw(CDC* dc) {
  Material* material = GetCurMaterial();
  if (!material || !dc) return;
  try {
    // The order below decides what covers what: the material first, then the table, the copies,
    // and last the outlines of patterns being dragged in.
    ApplyOrigin();
    CRect client = m_ClientRect;
    // The measure of the last fit serves only when there is no window to ask.
    if (CViewWnd* wnd = GetWindow()) wnd->GetClientRect(&client);
    m_DC.Painting();
    material->Show(m_DC, client, CTable::TableLength, PlotterTableSize());
    if (CTable* table = GetCurTable()) {
      table->Show(m_DC, false);
      m_DC.Painting();
      ShowCopiesIn(*table, *dc);
    }
    // Patterns dragged over the table: their outlines stay on the picture.
    if (m_pDropping) m_pDropping->ShowOutlines();
  } catch (...) {
    // A damaged element must not take the window down with it.
  }
}

void MaterialView::ShowCopiesIn(CTable& table, CDC& dc) {
  // Only the copies whose box reaches into the area drawn: a long marker costs what
  // is in sight. The margin holds the selection handle and marks drawn on the outline.
  CRect clip;
  dc.GetClipBox(&clip);
  clip.InflateRect(8, 8);
  // On the view's picture copies are laid down from the pictures of their looks;
  // a printer and fast outlines get every copy drawn itself.
  auto* picture = dynamic_cast<QPainterDC*>(&dc);
  // With picture null, the shortcuts below are both skipped and each copy in sight goes to Show.
  if (picture && (picture->IsPrinting() || m_DC.GetFast())) picture = nullptr;
  CCopyList& copies = table.GetCopyList();
  // Drawn from the tail to the head, so that the copy at the head of the list ends up on top.
  for (POSITION pos = copies.GetTailPosition(); pos;) {
    Copy* c = copies.GetPrevCopy(pos);
    // A copy without an outline has no box to test, so it goes straight to Show.
    if (c->GetOutline().GetSize() > 0) {
      point2d min, max;
      c->MinMaxPts(min, max);
      const CPoint a = m_Tfm.P2P(min), b = m_Tfm.P2P(max);
      // The y scale is negative, so the lower table point has the larger device y and the corners
      // must be sorted. At scale 10, min (2, -10) and max (6, -4) become (20, 100) and (60, 40),
      // and the box runs from (20, 40) to (61, 101). The added 1 is there because a rectangle's
      // right and bottom edges are not part of it.
      const CRect box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
      if (box.right < clip.left || box.left > clip.right || box.bottom < clip.top || box.top > clip.bottom) continue;
      // Selected and marked copies keep their own look.
      if (picture && !c->IsSelected() && !c->IsOverlapping() && !c->IsOutOfBounds()) {
        // The longer side decides, so a long thin copy is not reduced to a spot.
        if (std::max(box.Width(), box.Height()) <= kBoxCopyPixels) {
          ShowCopyBox(*c, dc, box);
          continue;
        }
        // When no stored picture could be laid down, the loop falls through and the copy draws
        // itself.
        if (m_Sprites->Draw(*c, *picture)) continue;
      }
    }
    c->Show(m_DC);
  }
}

void MaterialView::ShowCopyBox(const Copy& c, CDC& dc, const CRect& box) {
  // A copy a few pixels across is a spot in its fill colour, or in the plot pen's.
  const EPattern* p = c.GetPattern();
  COLORREF colour = m_DC.GetColor(ColorDC::PEN_PLOT);
  // Fill style 2 takes the copy's own colour, or white if it has none; other non-zero styles take
  // the pattern's fill colour. Style 0, or a copy without a pattern, keeps the plot pen's colour
  // set above.
  if (p && p->GetCopyFillStyle() == 2) colour = c.GetColor() ? *c.GetColor() : RGB(255, 255, 255);
  else if (p && p->GetCopyFillStyle() != 0) colour = p->GetCopyFillColor();
  dc.FillSolidRect(&box, colour);
}

// Refresh

void MaterialView::FinishPass() {
  // Undoes what PrepareAt set up, and also lifts the cursor clip that a right-button rotation puts
  // on. Each step is harmless when there is nothing to undo, so this may be called at the end of a
  // pass that never fully began.
  if (m_DC.IsDCValid()) m_DC.FinishDC(nullptr);
  if (HasCapture()) CWnd::ReleaseCapture();
  ClipCursor(nullptr);
}

void MaterialView::Refresh(bool changed) {
  // The common end of clicks, drags, drops and one-step tasks. The argument says whether the table
  // was really changed; only then are the overlap marks checked again and the document marked as
  // modified.
  CKestromDoc* doc = GetKestromDoc();
  CTable* table = GetCurTable();
  if (table && doc) {
    table->CompileStats();
    const bool copies = table->GetCopyList().GetCount() > 0;
    const point2d max = table->GetTableMaxPt();
    const point2d min = table->GetTableMinPt();
    // Copies belong between 0 and -MaterialWidth. With width 60, a highest point of 0.5 or a
    // lowest point of -60.5 counts as outside.
    const bool outside = copies && (max.y > 0 || min.y < -CTable::MaterialWidth);
    // A new fit is asked for when this state flips, in either direction, because Fit makes room
    // for copies beyond the edges and takes it back afterwards.
    if (outside != m_bOutside) {
      m_bOutside = outside;
      PostSize();
    }
    if (copies)
      if (CMainFrame* main = Main())
        main->SendMessage(WM_REFRESH_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&doc->m_Project));
    m_nShownMode = m_nCurrentMode;
    if (changed) FollowOverlapMarks();
    // The request noted from the finished task is used once; a cancelled task loses it without a
    // fit.
    if (m_bRedrawPending && !m_TaskManager.IsCanceled()) PostSize();
    m_bRedrawPending = false;
    // The picture is made again from the table: the end line and the bump lines follow
    // what changed, and nothing a drag drew with exclusive-or stays behind.
    if (CWnd* wnd = GetViewWnd()) wnd->Invalidate(TRUE);
  }
  // Runs even without a table, otherwise the capture and the open context would outlive the press.
  FinishPass();
  TableChanged();
  if (changed && doc) doc->SetModifiedFlag(TRUE);
}

void MaterialView::FollowOverlapMarks() {
  CTable* table = GetCurTable();
  if (!table) return;
  const double spacing = CTable::ReadNestingSettings().interCopySpacing;
  // The check of a large table takes a while: it runs again only once a copy moved,
  // turned, flipped, came or went since the last.
  const std::uint64_t lie = LieOf(*table, spacing);
  // The spacing is part of the number, so a changed setting also leads to a new check.
  if (lie == m_nMarksLie) return;
  bool marked = false;
  for (POSITION pos = table->GetCopyList().GetHeadPosition(); pos && !marked;)
    marked = table->GetCopyList().GetNextCopy(pos)->IsOverlapping();
  // Marks are shown after every move unless the user turned them off; marks put up by
  // Show Overlap follow the table until none is left.
  const bool shown = GetProfileInt(UserSection(), LoadStringRes(IDS_KEY_SHOW_OVERLAP_ERRORS), 1) != 0;
  // Leaves without storing the number, so switching the marks on later still brings a check of an
  // unmoved table.
  if (!marked && !shown) return;
  for (POSITION pos = table->GetCopyList().GetHeadPosition(); pos;)
    table->GetCopyList().GetNextCopy(pos)->SetOverlap(false);
  // The old marks are cleared before this, so a copy that has come free does not keep its mark.
  table->CheckOverlap(spacing, m_Tfm);
  // Stored only after the check has been made; the next call returns early until something moves.
  m_nMarksLie = lie;
}

// Press preparation and the rubber band

void MaterialView::PrepareAt(CPoint client) {
  // Opens a pass that FinishPass closes. The context and the capture are taken only if not already
  // held, so a second call within one pass just sets the points anew.
  CViewWnd* wnd = GetWindow();
  if (wnd) {
    if (!m_DC.IsDCValid()) m_DC.PrepDC(wnd, nullptr, nullptr, true);
    if (!HasCapture()) wnd->SetCapture();
  }
  // The scroll position may have changed since the last pass, and the subtraction below needs the
  // current origin.
  ApplyOrigin();
  m_nShownMode = m_nCurrentMode;
  const CPoint origin = m_DC.GetOrigin();
  m_CurPt = CPoint(client.x - origin.x, client.y - origin.y);
  // Both points start out equal; mouse moves change m_CurPt alone, so m_PressPt remains the fixed
  // corner of the band.
  m_PressPt = m_CurPt;
}

void MaterialView::ShowBand() {
  // Drawn again at the same place, the exclusive-or outline is gone.
  const CPoint a = m_BandFrom, b = m_BandTo;
  // A band without width or height is not drawn. The test uses the stored corners, so drawing and
  // erasing come to the same decision.
  if (a.x == b.x || a.y == b.y || !m_DC.IsDCValid()) return;
  const CRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  // The line starts a few pixels along the top side, which shifts the dots and makes them seem to
  // crawl. With left 100 and phase 3 it starts at 103; in a band ending at 102 it starts at 102,
  // so it never passes the corner.
  const POINT pts[5] = {{std::min<LONG>(r.left + m_nBandShownPhase, r.right), r.top},
                        {r.right, r.top},
                        {r.right, r.bottom},
                        {r.left, r.bottom},
                        {r.left, r.top}};
  m_DC.SetBkMode(TRANSPARENT);
  m_DC.SelectPen(ColorDC::PEN_DOTTED);
  // Exclusive-or is what makes a second identical call restore the picture.
  m_DC.SetROP2(R2_XORPEN);
  m_DC.Polyline(pts, 5);
}

void MaterialView::StepBand(bool advance) {
  // The old outline must be erased with its old corners and phase, before any of them is changed
  // below.
  if (m_bBandShown) ShowBand();
  const DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps: from 4294967290 to 10 it is
  // 16. Quick mouse moves redraw the band without advancing the dots until a step's time has
  // passed.
  if (advance || static_cast<DWORD>(now - m_dwBandTick) > kBandStepMs) {
    m_nBandPhase = (m_nBandPhase + 1) % kBandPhases;
    m_dwBandTick = now;
  }
  m_BandFrom = m_PressPt;
  m_BandTo = m_CurPt;
  // The phase drawn is kept apart from the running one, so that the next erase repeats exactly
  // this outline.
  m_nBandShownPhase = m_nBandPhase;
  ShowBand();
  m_bBandShown = true;
}

void MaterialView::StopBand() {
  // Has to run while the context is valid, because ShowBand does nothing otherwise and the outline
  // would stay until a repaint.
  if (m_bBandShown) ShowBand();
  m_bBandShown = false;
  if (CWnd* wnd = GetViewWnd()) wnd->KillTimer(kBandTimerId);
}

LRESULT MaterialView::OnTimerMessage(WPARAM id, LPARAM) {
  // The band crawls while the mouse rests.
  if (id == kBandTimerId && m_nMouseState == MOUSE_BAND && HasCapture()) StepBand(true);
  return 0;
}

// Mouse

void MaterialView::OnLButtonDown(UINT flags, CPoint point) {
  // While the right button rotates, the left one serves as a modifier: pressed it shifts the
  // task's gears, released it shifts them back in OnLButtonUp.
  if (m_nMouseState == MOUSE_ROTATE) {
    m_TaskManager.ShiftGears(false);
    return;
  }
  // During a directed move the left button has no part, neither here nor on its release.
  if (m_nMouseState == MOUSE_DIRECTED) return;
  PrepareAt(point);
  CTable* table = GetCurTable();
  Material* material = GetCurMaterial();
  if (!table) return;
  // A bump line under the mouse is taken before any copy. No task is begun for it; OnMouseMove
  // knows the drag by the shown mode, which PrepareAt resets at the next press.
  if (table->SelectBumpLine(m_DC, m_CurPt.x)) {
    m_WindowRect = GetHost().GetWindowRect();
    m_nShownMode = SHOWN_BUMP_LINE;
    return;
  }
  CPoint at = m_CurPt;
  // With Shift the copy joins the selection through SelectAdd; otherwise Select decides it anew.
  Copy* hit = (flags & MK_SHIFT) ? table->SelectAdd(m_DC, at) : table->Select(m_DC, at);
  TableChanged();
  if (CMainFrame* main = Main())
    main->SetPatternName(hit && hit->GetPattern() ? hit->GetPattern()->GetName() : CString("No Selection"));
  if (!hit) {
    // A press on an empty place starts the band. The phase and the shown flag are reset, so the
    // first step does not try to erase an outline left in the fields by an earlier band.
    m_nMouseState = MOUSE_BAND;
    m_nBandPhase = 0;
    m_nBandShownPhase = 0;
    m_bBandShown = false;
    m_dwBandTick = GetTickCount();
    m_DC.SetBkMode(TRANSPARENT);
    m_DC.SelectPen(ColorDC::PEN_DOTTED);
    m_DC.SetROP2(R2_XORPEN);
    if (CWnd* wnd = GetViewWnd()) wnd->SetTimer(kBandTimerId, kBandStepMs);
    return;
  }
  if (m_TaskManager.IsInTask()) {
    m_TaskManager.InitTask();
    return;
  }
  // The delay is set before the task begins, and EndDrag puts it back to 0 for whatever comes
  // next.
  m_TaskManager.SetStartDelay(kMoveDelayMs);
  CTask* task;
  // One selected copy gets the single move, which alone is given the snap settings; two or more
  // move as a group, with the copy that was hit passed along.
  if (table->CountSel() < 2)
    task = new CNestMoveTask(&m_DC, material, &table->GetCopyList(), flags, static_cast<int>(m_nCurrentMode),
                             CTable::MaterialWidth, CTable::TableLength, table, &m_Background, m_bSnapHorz,
                             m_bSnapVert);
  else
    task = new CGroupNestTask(&m_DC, material, &table->GetCopyList(), hit, flags, static_cast<int>(m_nCurrentMode),
                              CTable::MaterialWidth, CTable::TableLength, table, &m_Background);
  m_TaskManager.BeginTask(task, at);
  // BeginTask may leave no task running; the mouse state then stays as it was, and the release
  // merely refreshes.
  if (m_TaskManager.IsInTask()) {
    m_nShownMode = static_cast<UINT>(m_TaskManager.GetTaskID());
    m_nMouseState = MOUSE_MOVE;
  }
}

void MaterialView::OnMouseMove(UINT flags, CPoint point) {
  // Kept because a bump line is moved by the distance since the last mouse message, not to an
  // absolute place.
  const CPoint previous = m_CurPt;
  const CPoint origin = m_DC.GetOrigin();
  m_CurPt = CPoint(point.x - origin.x, point.y - origin.y);
  const point2d at = m_Tfm.P2P(m_CurPt);
  // The height shown is counted from the far edge of the material: at y = -10 on a width of 60 it
  // is 50.
  UpdateCurrentLocation(point2d(at.x, CTable::MaterialWidth - std::fabs(at.y)));
  // The location is shown for any move, but the rest is for a press that began here.
  if (!HasCapture()) return;
  CTable* table = GetCurTable();
  if (m_nShownMode == SHOWN_BUMP_LINE && table && table->GetSelectedBumpLine() >= 0) {
    point2d p = at;
    const double dx = m_Tfm.D2D(static_cast<int>(m_CurPt.x - previous.x));
    // A refused move ends the drag as if the button had been released. That gives up the capture,
    // so the real release later finds nothing to do.
    if (!table->MoveBumpLine(p, dx, flags, m_DC)) OnLButtonUp(flags, point);
    return;
  }
  if (!m_TaskManager.IsInTask()) {
    if (m_nMouseState == MOUSE_BAND) StepBand(false);
    return;
  }
  // The move that brings the confirmation is handed on as well, so the copies follow
  // the mouse from the first move after the delay.
  const bool confirmed = m_TaskManager.IsConfirmed();
  CPoint p = m_CurPt;
  m_TaskManager.ContinueTask(flags, p);
  if (!confirmed && m_TaskManager.IsConfirmed() && m_TaskManager.IsInTask()) {
    // The point is set afresh in case the first call altered it.
    p = m_CurPt;
    m_TaskManager.ContinueTask(flags, p);
  }
  if (m_TaskManager.IsInTask()) m_nShownMode = static_cast<UINT>(m_TaskManager.GetTaskID());
}

bool MaterialView::EndDrag() {
  // The count is taken before the end, since ending the task may apply a command. The answer is
  // true when the task ended, was not cancelled and the count did not fall; an equal count is
  // enough here, unlike in RunOnce.
  const int before = m_TaskManager.GetAppliedCount();
  const bool ended = m_TaskManager.EndTask();
  // Read after EndTask, and kept for Refresh, which turns it into a new fit.
  m_bRedrawPending = m_TaskManager.RedrawAfterEnd();
  m_TaskManager.SetStartDelay(0);
  return ended && !m_TaskManager.IsCanceled() && m_TaskManager.GetAppliedCount() >= before;
}

void MaterialView::OnLButtonUp(UINT flags, CPoint point) {
  // Without the capture the press did not begin here or has already been ended, as happens with a
  // refused bump line.
  if (!HasCapture()) return;
  if (m_nMouseState == MOUSE_ROTATE) {
    m_TaskManager.ShiftGears(true);
    return;
  }
  if (m_nMouseState == MOUSE_DIRECTED) return;
  const CPoint origin = m_DC.GetOrigin();
  m_CurPt = CPoint(point.x - origin.x, point.y - origin.y);
  bool changed = false;
  if (m_TaskManager.IsInTask()) {
    changed = EndDrag();
  } else if (m_nMouseState == MOUSE_BAND) {
    // The outline is erased before SelFrame, which may draw on the same picture; erasing
    // afterwards could leave traces.
    StopBand();
    // Only a band selects: a bump line dragged across copies leaves them alone.
    if (CTable* table = GetCurTable()) {
      // The band may have been pulled in any direction, so the corners are sorted first.
      CRect r(std::min(m_PressPt.x, m_CurPt.x), std::min(m_PressPt.y, m_CurPt.y), std::max(m_PressPt.x, m_CurPt.x),
              std::max(m_PressPt.y, m_CurPt.y));
      table->SelFrame(m_DC, r, flags);
    }
  }
  Refresh(changed);
  m_nMouseState = MOUSE_IDLE;
}

void MaterialView::OnLButtonDblClk(UINT, CPoint) {
  // A double click during a pass still holding the capture is left alone.
  if (!CWnd::GetCapture()) OnEditPat();
}

void MaterialView::OnRButtonDown(UINT flags, CPoint point) {
  if (m_nMouseState == MOUSE_BAND) return;
  // In a left-button move the right button is the modifier, the mirror of the left button during a
  // rotation.
  if (m_nMouseState == MOUSE_MOVE && m_TaskManager.IsInTask()) {
    m_TaskManager.ShiftGears(false);
    return;
  }
  PrepareAt(point);
  m_WindowRect = GetHost().GetWindowRect();
  CTable* table = GetCurTable();
  Material* material = GetCurMaterial();
  CPoint at = m_CurPt;
  Copy* hit = table ? table->Select(m_DC, at) : nullptr;
  TableChanged();
  // Refresh is needed even though nothing was hit, because PrepareAt has already taken the capture
  // and the context.
  if (!hit) {
    Refresh(false);
    return;
  }
  if (m_TaskManager.IsInTask()) return;
  // In free movement the right button turns the selected copies; in the other modes it starts a
  // directed move below.
  if (m_nCurrentMode == ID_MOVE_FREELY && hit->IsSelected()) {
    m_TaskManager.BeginTask(new TCRotate(&m_DC, &table->GetCopyList(), CTable::MaterialWidth, CTable::TableLength,
                                         flags, table, &m_Background, material),
                            at);
    if (!m_TaskManager.IsInTask()) return;
    m_nShownMode = static_cast<UINT>(m_TaskManager.GetTaskID());
    m_nMouseState = MOUSE_ROTATE;
    // The cursor is held within the window while turning; FinishPass sets it free again.
    ClipCursor(&m_WindowRect);
    return;
  }
  m_TaskManager.SetStartDelay(kDirectedDelayMs);
  // The current mode itself is changed and not just the shown one, so it is both what the task
  // receives and what later presses will show.
  m_nCurrentMode = ID_DIRECTED_NESTLE;
  m_TaskManager.BeginTask(new CDirectedNestTask(&m_DC, material, &table->GetCopyList(), flags,
                                                static_cast<int>(m_nCurrentMode), CTable::MaterialWidth,
                                                CTable::TableLength, hit, table, &m_Background),
                          at);
  if (m_TaskManager.IsInTask()) m_nMouseState = MOUSE_DIRECTED;
}

void MaterialView::OnRButtonUp(UINT, CPoint point) {
  if (m_nMouseState == MOUSE_BAND) return;
  if (m_nMouseState == MOUSE_MOVE && m_TaskManager.IsInTask()) {
    m_TaskManager.ShiftGears(true);
    return;
  }
  if (HasCapture()) {
    // Tested first, so that EndDrag is not called when no task runs.
    const bool changed = m_TaskManager.IsInTask() && EndDrag();
    Refresh(changed);
    m_nMouseState = MOUSE_IDLE;
    // A drag that counts as a change ends here. Otherwise the release is taken as a plain click,
    // and the menu opens if there is a current copy.
    if (changed) return;
  }
  PrepareAt(point);
  Refresh(false);
  if (GetCurrentCopy()) GetHost().TrackPopupMenu(IDR_COPY_POPUP, GetHost().ClientToScreen(point), false);
}

BOOL MaterialView::OnMouseWheel(UINT, short delta, CPoint) {
  CViewWnd* wnd = GetWindow();
  if (!wnd) return FALSE;
  // One notch moves by a fifth of the table's length in whole units: 244 gives 48. Only the sign
  // of the delta counts, not its size.
  const int units = static_cast<int>(PlotterTableSize().x) / 5;
  wnd->ScrollByX(delta > 0 ? units : -units);
  return TRUE;
}

void MaterialView::UpdateCurrentLocation(point2d inches) {
  if (CMainFrame* main = Main()) main->m_wndStatusBar.UpdateCurrentLocation(inches);
}

// Keys

void MaterialView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Space sets m_bKeyHeld, and from then on further presses are dropped until a key comes up, so
  // holding it down does not switch the mode back and forth.
  if (repeat > 1 || m_bKeyHeld) return;
  // The task sees the key before the view does, so the mode read from it below already includes
  // the key's effect.
  m_TaskManager.OnKeyDown(key, repeat, flags);
  const bool inTask = m_TaskManager.IsInTask();
  const int id = inTask ? m_TaskManager.GetTaskID() : 0;
  switch (key) {
    case VK_CONTROL:
      m_bCtrlHeld = true;
      break;
    case VK_SPACE: {
      m_bKeyHeld = true;
      UINT mode;
      if (!inTask || (id != ID_MOVE_FREELY && id != ID_NESTLE && id != ID_DIRECTED_NESTLE)) {
        // Outside a move, space toggles: either nestling mode goes to free movement, and
        // everything else goes to nestling.
        mode = (m_nCurrentMode == ID_NESTLE || m_nCurrentMode == ID_DIRECTED_NESTLE) ? ID_MOVE_FREELY : ID_NESTLE;
      } else {
        const UINT after = m_TaskManager.GetMode();
        // Within a move the task has already handled the key, so the view follows its mode instead
        // of toggling a second time.
        mode = (after == ID_NESTLE || after == ID_DIRECTED_NESTLE) ? ID_NESTLE : ID_MOVE_FREELY;
      }
      OnMode(mode);
      break;
    }
    case VK_PRIOR:
      if (CMainFrame* main = Main()) main->SendMessage(WM_COMMAND, ID_NEXT_TABLE, 0);
      break;
    case VK_NEXT:
      if (CMainFrame* main = Main()) main->SendMessage(WM_COMMAND, ID_PREV_TABLE, 0);
      break;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      // Directions are 0 up, 1 down, 2 right and 3 left. End acts as Right and Home as Left.
      const int direction = key == VK_UP ? 0 : key == VK_DOWN ? 1 : (key == VK_RIGHT || key == VK_END) ? 2 : 3;
      Material* material = GetCurMaterial();
      CTable* table = GetCurTable();
      // The arrows need a selected copy, and must not start a second task while one is running.
      if (!material || !table || table->GetCopyList().GetCount() == 0 || table->CountSel() == 0 || inTask) break;
      PrepareAt(GetHost().GetCursorPos());
      RunOnce(new CArrowNestTask(&m_DC, material, &table->GetCopyList(), m_bCtrlHeld, direction,
                                 CTable::MaterialWidth, CTable::TableLength, table));
      break;
    }
    case VK_DELETE:
      OnEditDelete();
      break;
    default:
      break;
  }
}

void MaterialView::OnKeyUp(UINT key, UINT, UINT) {
  // Any key coming up ends the hold, not just space.
  m_bKeyHeld = false;
  if (key == VK_CONTROL) m_bCtrlHeld = false;
  if (key != VK_CONTROL && key != VK_SHIFT) return;
  if (!m_TaskManager.IsInTask()) return;
  const int id = m_TaskManager.GetTaskID();
  // Control belongs to directed nestling and Shift to constrained movement. Releasing one brings
  // the view back to the task's mode only from its own mode, from nestling or from free movement;
  // a rotation, for instance, leaves the current mode alone.
  const int own = key == VK_CONTROL ? ID_DIRECTED_NESTLE : ID_CONSTRAIN;
  if (id == ID_NESTLE || id == own || id == ID_MOVE_FREELY) m_nCurrentMode = m_nShownMode = m_TaskManager.GetMode();
}

// One-step tasks

void MaterialView::RunOnce(CTask* task) {
  // Run from the strip's pane (Flip Over Table) the strip may hold the shared history.
  SharedHistory shared(m_TaskManager);
  // Taken before the step, so the comparison below can tell whether this task applied anything.
  const int before = m_TaskManager.GetAppliedCount();
  CPoint p = m_CurPt;
  if (!m_DC.IsDCValid()) PrepareAt(GetHost().GetCursorPos());
  m_TaskManager.SingleStepTask(task, p);
  // A task that did not finish within its single step is ended here, so none is left waiting for
  // mouse moves that will not come.
  if (m_TaskManager.IsInTask()) m_TaskManager.EndTask();
  m_bRedrawPending = m_TaskManager.RedrawAfterEnd();
  // The count must really have grown, so a step that moved nothing does not mark the document as
  // modified.
  const bool changed = !m_TaskManager.IsCanceled() && m_TaskManager.GetAppliedCount() > before;
  Refresh(changed);
}

// Messages

LRESULT MaterialView::OnChangeColor(WPARAM colour, LPARAM) {
  m_DC.SetBackgroundColor(static_cast<int>(colour));
  // Taken from m_DC after it has the new colour, so that stored pictures and window agree on the
  // background.
  m_Sprites->SetBackground(m_DC.GetBackground());
  if (CWnd* wnd = GetViewWnd()) wnd->Invalidate(TRUE);
  return 0;
}

LRESULT MaterialView::OnSelectMaterial(WPARAM index, LPARAM flag) {
  CKestromDoc* doc = GetKestromDoc();
  if (!doc) return 0;
  CProject& project = doc->m_Project;
  const int count = project.m_Materials.GetCount();
  const int i = static_cast<int>(index);
  // An index the project does not have leaves the current material.
  if (i >= 0 && i < count && (i != project.GetCurMaterialIndex() || flag != 0)) project.SetCurMaterialIndex(i);
  const Material* material = project.GetCurMaterial();
  // This width is one value shared by all tables, so it has to follow the current material; the
  // edge checks and the tasks read it.
  CTable::MaterialWidth = material ? material->m_Width : PlotterTableSize().y;
  PostSize();
  if (CWnd* wnd = GetViewWnd())
    if (CWnd* frame = wnd->GetParentFrame()) frame->SendMessage(WM_PAINT_CAPTION, 0, 0);
  return 0;
}

LRESULT MaterialView::OnSelectTable(WPARAM number, LPARAM) {
  Material* material = GetCurMaterial();
  const int n = static_cast<int>(number);
  // Table numbers start at 1, unlike material indexes, and a number out of range changes nothing.
  if (!material || n < 1 || n > material->GetNumTables()) return 0;
  if (material->GetCurTableIndex() != n) material->SetCurTable(n);
  PostSize();
  return 0;
}

LRESULT MaterialView::OnEditorClosed(WPARAM accept, LPARAM) {
  if (!m_TaskManager.IsInTask()) return 0;
  // As with a drag, the count is read before the task ends or is cancelled, and a cancelled one
  // does not mark the document as modified.
  const int before = m_TaskManager.GetAppliedCount();
  if (accept == 1) m_TaskManager.EndTask();
  else m_TaskManager.CancelTask();
  if (!m_TaskManager.IsCanceled() && m_TaskManager.GetAppliedCount() >= before)
    if (CKestromDoc* doc = GetKestromDoc()) doc->SetModifiedFlag(TRUE);
  TableChanged();
  RedrawOtherPanes();
  PostSize();
  return 0;
}

LRESULT MaterialView::OnGradeClosed(WPARAM, LPARAM) {
  PostSize();
  return 0;
}

// Updates and activation

void MaterialView::OnInitialUpdate() {
  m_nCopiesFormat = CopiesFormat();
  // A long marker scrolls along the table by its bar as well as by the wheel.
  if (CViewWnd* wnd = GetWindow()) wnd->ShowScrollBarX(true);
  CKestromDoc* doc = GetKestromDoc();
  if (doc) {
    m_pProject = &doc->m_Project;
    for (POSITION pos = doc->m_Project.m_Materials.GetHeadPosition(); pos;) {
      Material* m = doc->m_Project.m_Materials.GetNext(pos);
      for (int i = 0; i < m->GetNumTables(); ++i) {
        // Here the tables are indexed from 0, while SetCurTable and GetCurTableIndex count from 1.
        CTable* t = m->m_Tables[i];
        t->GetCopyList().UpdateData();
        t->CompileStats();
      }
    }
    // Set before OnUpdate and the first fit, which should already work with this material's width.
    if (const Material* m = doc->m_Project.GetCurMaterial()) CTable::MaterialWidth = m->m_Width;
  }
  OnUpdate(nullptr, 0, nullptr);
  // The fit is left to a posted message, so it happens once the window setup under way has
  // returned.
  if (GetCurTable()) PostSize();
}

void MaterialView::OnUpdate(CView*, std::intptr_t, CObject*) {
  // Also called directly with empty arguments by OnInitialUpdate and OnActivateView, so it must
  // not rely on a sender or a hint.
  CKestromDoc* doc = GetKestromDoc();
  if (!doc) return;
  if (CMainFrame* main = Main())
    main->SendMessage(WM_REFRESH_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&doc->m_Project));
  if (CTable* table = GetCurTable()) table->CompileStats();
  // An undo or redo moved copies back or forth: the marks go with them. The patterns
  // may look different now.
  FollowOverlapMarks();
  m_Sprites->Clear();
  // Read again each time, because the setting may have been changed elsewhere; the main frame gets
  // the same value.
  m_bShowRotateDlg = GetProfileInt(UserSection(), LoadStringRes(IDS_KEY_SHOW_ROT_DLG), 1) != 0;
  if (CMainFrame* main = Main()) main->m_bShowIncRotateDlg = m_bShowRotateDlg;
  TableChanged();
  if (CWnd* wnd = GetViewWnd()) wnd->Invalidate(TRUE);
}

void MaterialView::OnActivateView(BOOL activate, CView* activated, CView*) {
  // A key released while another pane had the focus never reaches OnKeyUp, and the flag would go
  // on blocking the keyboard here.
  m_bKeyHeld = false;
  const bool active = activate && activated == this;
  // Repeated activations skip this work; it is done only when the pane turns from inactive to
  // active.
  if (active && !m_bActive) {
    if (CMainFrame* main = Main()) main->ActivateSharedTools();
    OnUpdate(nullptr, 0, nullptr);
    m_TaskManager.Synchronize();
  }
  m_bActive = active;
  if (!active) return;
  if (CKestromAppBase* app = CKestromAppBase::Get()) {
    app->m_CmdManagers.m_nMode = CCommandManagerContainer::MODE_PROJECT;
    // The shared command managers are pointed at the pattern strip's task manager and points, not
    // at this view's. Without a strip they get nulls, so that they do not keep pointers to one
    // that is gone.
    if (CProjectView* strip = PatternStrip())
      app->m_CmdManagers.UpdateAll(&strip->m_TaskManager, &strip->m_DC, nullptr, &strip->m_PressPt, &strip->m_CurPt,
                                   strip);
    else
      app->m_CmdManagers.UpdateAll(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
}

void MaterialView::OnDestroy() {
  StopBand();
  // Forgotten before the task is cancelled, so that a repaint does not ask a withdrawn task for
  // its outlines.
  m_pDropping = nullptr;
  if (m_TaskManager.IsInTask()) m_TaskManager.CancelTask();
  FinishPass();
}

// Drag and drop

MaterialView::DROPEFFECT MaterialView::DropEffectOf(const PayloadData& data) const {
  // Only patterns dragged from this same document are accepted; other data gets no effect and so
  // cannot be dropped.
  if (!data.Get(PatCopyObjectsFormat())) return DROPEFFECT_NONE;
  return CDragObjects::SameSource(data, GetKestromDoc()) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

MaterialView::DROPEFFECT MaterialView::OnDragEnter(const PayloadData& data, DWORD keyState, CPoint point) {
  const DROPEFFECT effect = DropEffectOf(data);
  if (effect == DROPEFFECT_MOVE) FollowDrop(data, keyState, point);
  return effect;
}

MaterialView::DROPEFFECT MaterialView::OnDragOver(const PayloadData& data, DWORD keyState, CPoint point) {
  const DROPEFFECT effect = DropEffectOf(data);
  if (!data.Get(PatCopyObjectsFormat())) return effect;
  const point2d at = ClientToTable(point);
  UpdateCurrentLocation(point2d(at.x, -at.y));
  // A running task goes on being fed even when the data itself is not accepted.
  if (effect == DROPEFFECT_MOVE || m_TaskManager.IsInTask()) FollowDrop(data, keyState, point);
  return effect;
}

void MaterialView::FollowDrop(const PayloadData& data, DWORD keyState, CPoint point) {
  CViewWnd* wnd = GetWindow();
  if (!wnd) return;
  if (!m_DC.IsDCValid()) m_DC.PrepDC(wnd, nullptr, nullptr, false);
  ApplyOrigin();
  const CPoint origin = m_DC.GetOrigin();
  CPoint p(point.x - origin.x, point.y - origin.y);
  CTable* table = GetCurTable();
  Material* material = GetCurMaterial();
  if (m_TaskManager.IsInTask()) {
    // The drop task moves the outlines; any other task goes on as with the mouse.
    m_TaskManager.ContinueTask(keyState, p);
  } else if (table && material && DropEffectOf(data) == DROPEFFECT_MOVE && m_DragCopies.Unpack(data, GetKestromDoc())) {
    CCopyList copies;
    m_DragCopies.HandOver(copies);
    for (POSITION pos = copies.GetHeadPosition(); pos;) {
      Copy* c = copies.GetNextCopy(pos);
      // The copies take on the colour and the table of the place they are dragged to before the
      // task first shows them.
      c->SetColor(&material->m_Color);
      c->SetTable(table);
    }
    // The pane the patterns come to holds the shared history their task joins.
    ActivatePane();
    auto* task = new CDropPatternTask(&copies, table, &m_DC);
    // The task has been given the copies, so the local list lets go of them before it ends.
    copies.RemoveAll();
    m_TaskManager.SetStartDelay(0);
    m_TaskManager.BeginTask(task, p);
    // There is no need to wait for a delay, since the drag is already under way. The pointer is
    // kept only for a confirmed task; one that cannot be confirmed is withdrawn at once.
    if (m_TaskManager.IsInTask() && m_TaskManager.Confirm()) m_pDropping = task;
    else if (m_TaskManager.IsInTask()) m_TaskManager.CancelTask();
  }
  // What the pass drew shows now; a repaint meanwhile draws the outlines again.
  m_DC.FinishDC(wnd);
}

void MaterialView::ActivatePane() {
  if (CViewWnd* wnd = GetWindow())
    if (auto* frame = dynamic_cast<CFrameWnd*>(wnd->GetParentFrame())) frame->SetActiveView(this);
}

void MaterialView::StopFollowingDrop() {
  if (!m_pDropping) return;
  // Cleared before CancelTask, after which the task must no longer be used.
  m_pDropping = nullptr;
  CViewWnd* wnd = GetWindow();
  // FollowDrop closes the context after each pass, so it has to be opened again for the outlines
  // to be taken away.
  if (wnd && !m_DC.IsDCValid()) m_DC.PrepDC(wnd, nullptr, nullptr, false);
  ApplyOrigin();
  m_TaskManager.CancelTask();
  if (wnd) m_DC.FinishDC(wnd);
}

void MaterialView::OnDragLeave() {
  // The patterns were not dropped: their outlines go, and nothing is left behind.
  if (m_pDropping) StopFollowingDrop();
  else if (m_TaskManager.IsInTask()) Refresh(EndDrag());
}

BOOL MaterialView::OnDrop(const PayloadData& data, DROPEFFECT effect, CPoint point) {
  // A task other than the drop is finished and refreshed first, so that the drop can begin its
  // own.
  if (m_TaskManager.IsInTask() && !m_pDropping) Refresh(EndDrag());
  CKestromDoc* doc = GetKestromDoc();
  // Nothing of another document is looked at, let alone placed.
  if (!doc || effect != DROPEFFECT_MOVE || DropEffectOf(data) != DROPEFFECT_MOVE) {
    StopFollowingDrop();
    return FALSE;
  }
  // Without a material the command for a new one is sent first, and the test below then decides
  // whether the drop can go on.
  if (!GetCurMaterial())
    if (CMainFrame* main = Main()) main->SendMessage(WM_COMMAND, ID_NEW_MATERIAL, 0);
  if (!GetCurMaterial() || !GetCurTable()) {
    StopFollowingDrop();
    // With a material but no table the command for a new table is sent, yet this drop is still
    // refused; the patterns have to be dragged again.
    if (GetCurMaterial())
      if (CMainFrame* main = Main()) main->SendMessage(WM_COMMAND, ID_NEW_TABLE, 0);
    return FALSE;
  }
  CTable* table = GetCurTable();
  // A drop without a drag over the table begins the task here.
  if (!m_pDropping) FollowDrop(data, 0, point);
  CDropPatternTask* task = m_pDropping;
  // Still null if FollowDrop could not begin the task, for instance because the data could not be
  // unpacked.
  if (!task) return FALSE;
  // Counted now, because the task is not to be touched once EndTask has run.
  const int count = task->GetCopies().GetCount();
  // The copies land where their outlines are shown: under the drop point.
  PrepareAt(point);
  CPoint at = m_CurPt;
  m_TaskManager.ContinueTask(0, at);
  // From here on a repaint must not draw the outlines, since the task is about to end.
  m_pDropping = nullptr;
  const int before = m_TaskManager.GetAppliedCount();
  m_TaskManager.EndTask();
  m_bRedrawPending = m_TaskManager.RedrawAfterEnd();
  Refresh(!m_TaskManager.IsCanceled() && m_TaskManager.GetAppliedCount() >= before);
  if (count == 1) ShowStripPatternCount();
  // The copies dropped are selected where they landed.
  PrepareAt(point);
  at = m_CurPt;
  table->Select(m_DC, at);
  Refresh(false);
  RedrawOtherPanes();
  PostSize();
  auto* strip = dynamic_cast<CKestromView*>(doc->GetVisibleKestromView());
  if (strip && strip->m_bQuotaMet) {
    // Cleared before the box opens: the box handles messages while it waits, and the notice should
    // not come up twice.
    strip->m_bQuotaMet = false;
    AfxMessageBox(
        "One or more of the selected patterns has met its quota and no more copies can be made on this table.",
        MB_OK | MB_ICONINFORMATION);
  }
  return TRUE;
}

void MaterialView::ShowStripPatternCount() {
  CKestromDoc* doc = GetKestromDoc();
  CMainFrame* main = Main();
  EPattern* p = doc ? doc->m_Project.GetCurPattern() : nullptr;
  if (main && p) main->SetCopyCount(p->GetCopiesMade(), p->GetCopiesDue());
}

// Printing

BOOL MaterialView::OnPreparePrinting(CPrintInfo* info) {
  if (!info) return FALSE;
  // The drawing is scaled to one sheet, so there is never a second page.
  info->SetMaxPage(1);
  return TRUE;
}

void MaterialView::OnBeginPrinting(CDC*, CPrintInfo*) {
  // Printing borrows the view's own transform and context, so both are put aside here for
  // OnEndPrinting to restore.
  m_PrintSavedTfm = m_Tfm;
  m_PrintSavedOrigin = m_DC.GetOrigin();
}

void MaterialView::OnPrint(CDC* dc, CPrintInfo* info) {
  CKestromDoc* doc = GetKestromDoc();
  Material* material = GetCurMaterial();
  CTable* table = GetCurTable();
  if (!dc || !info || !doc || !material || !table) return;
  // The height of a text line sets the layout of the head. At 40 the lines stand at 25 and 95, the
  // rule at 160, and the drawing area starts at 260.
  const int h = dc->GetTextExtent("Ag").cy;
  CString text;
  text.Format("Name: %s", doc->GetTitle().c_str());
  dc->TextOut(25, 25, text);
  table->CompileStats();
  // The length used is the largest x reached by a copy, or 0 on an empty table.
  const double used = table->GetCopyList().GetCount() > 0 ? table->GetTableMaxPt().x : 0.0;
  text.Format("Material: %s  Table: %d  Width: %.2f in  Length: %.2f in", material->m_Name.c_str(),
              material->GetCurTableIndex(), material->m_Width, used);
  dc->TextOut(25, h + 55, text);
  CRect page = info->m_rectDraw;
  dc->MoveTo(25, 2 * h + 80);
  dc->LineTo(page.right, 2 * h + 80);

  CCopyList copies;
  for (POSITION pos = table->GetCopyList().GetHeadPosition(); pos;) {
    Copy* c = table->GetCopyList().GetNextCopy(pos);
    // The list borrows the table's own copies, so nothing may be changed through it.
    if (!m_bPrintSelection || c->IsSelected()) copies.AddTail(c);
  }
  // The head is already printed by now, and the transform has not been touched, so there is
  // nothing to restore.
  if (copies.IsEmpty()) return;
  point2d min, max;
  copies.MinMaxPts(min, max, 0);
  const point2d centre = (min + max) * 0.5;
  const int head = 2 * h + 180;
  // The middle of the area under the head. On a page of 2400 by 3000 with a head of 260 it is
  // (1200, 1630).
  const CPoint origin((page.right - page.left) / 2, head + (page.bottom - page.top - head) / 2);
  page.top += head;
  // The drawing is shifted instead of the copies: what is printed changes nothing.
  const double s = m_Tfm.GetMatrix()[0];
  tfm2d shifted;
  shifted.SetRTS(0.0, -centre.x, -centre.y, s, -s);
  // With the centre of the copies moved to zero, this corner gives half their width and height in
  // pixels at the window's scale.
  const CPoint corner = shifted.P2P(max);
  // The half page is divided by the half drawing on each axis and the smaller ratio wins. Halves
  // of 300 and 200 pixels on the page above give 4 and 8.15, so the zoom is 4 * 0.9 = 3.6, the
  // tenth being left as margin. An axis without extent gets 1e9 and so does not decide.
  const double zx = corner.x != 0 ? std::max(static_cast<double>(origin.x) / std::abs(corner.x), 1.0) : 1e9;
  const double zy = corner.y != 0 ? static_cast<double>(origin.y) / std::abs(corner.y) : 1e9;
  double zoom = std::min(zx, zy) * 0.9;
  // Keeps the zoom between 1 and 1e6: 0.5 becomes 1, and a NaN fails the first test and ends as 1
  // too.
  if (!(zoom >= 1.0) || zoom > 1e6) zoom = std::max(1.0, std::min(zoom, 1e6));
  m_Tfm.SetRTS(0.0, -centre.x, -centre.y, s * zoom, -s * zoom);
  m_Tfm.InvTfm();
  // Put back after drawing, because the window goes on using the same context object.
  const CPoint savedOrigin = m_DC.GetOrigin();
  m_DC.PrepDC(nullptr, nullptr, dc, false);
  dc->SetViewportOrg(origin.x, origin.y);
  m_DC.ReAllocPens(2);
  m_DC.Painting();
  copies.ShowAll(m_DC);
  // The pens go back to their normal size before the context is finished, or the window would draw
  // with the printer's.
  m_DC.ReAllocPens(1);
  m_DC.FinishDC(nullptr);
  m_DC.SetOrigin(savedOrigin.x, savedOrigin.y);
  copies.RemoveAll();
  // The window must not be painted with the page's scale, so the transform returns as soon as the
  // page is drawn.
  m_Tfm = m_PrintSavedTfm;
}

void MaterialView::OnEndPrinting(CDC*, CPrintInfo*) {
  // Repeats the restoring for the whole job, and brings back the origin that was saved when it
  // began.
  m_Tfm = m_PrintSavedTfm;
  m_DC.SetOrigin(m_PrintSavedOrigin.x, m_PrintSavedOrigin.y);
}
