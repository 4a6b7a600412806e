/*
 * Builds triangle or curve cells from typed distances and lets the user set how two seams meet at
 * a corner. CTriTriDlg adds lines through its CTriCellTarget as Next is pressed, each starting
 * where the last one ended; OK closes the run at the base's end point and Cancel takes the lines
 * out again. CSeamEndDlg writes styles and widths straight into the two corner elements when a
 * field is left or a style is chosen, then redraws the preview of the same list. Its style number
 * is the cell index in the strip control.
 */
#include "controls/celldlgs2.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>

#include "controls/paramdlg.h"
#include "controls/treelistctrl.h"
#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/entity.h"
#include "entities/entitylist.h"
#include "entities/seam.h"
#include "geometry/cpoly.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/qt/qmwidget.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(CStaticEntView, CPreviewStatic)
IMPLEMENT_DYNAMIC(CStaticTrack, CWidgetWnd)
IMPLEMENT_DYNAMIC(CTriTriDlg, CPosEDlg)
IMPLEMENT_DYNAMIC(CSeamEndDlg, CPosEDlg)

namespace {

CUnits& UserUnits() { return CTaskManager::Units; }

// A number field shown unconverted.
CUnits& PlainUnits() {
  static CUnits plain;
  plain.m_nType = CUnits::INCHES;
  return plain;
}

}  // namespace

// Live element drawing

CStaticEntView::CStaticEntView(CEntityList* list) : m_pList(list) {
  if (m_pList)
    for (POSITION pos = m_pList->GetHeadPosition(); pos;) m_pList->GetNextEntity(pos)->SetSelected(false);
  m_DC.SetSelectedOverride(true);
}

point2d CStaticEntView::GetCorner() const {
  if (!m_pList || m_pList->IsEmpty()) return point2d();
  entity* e = m_pList->GetHeadEntity();
  const int hit = e->GetHitCode();
  // The hit code picks the end, and arcs number their ends differently: code 1 is an arc's start,
  // while on other elements 0 is the start and any other code the end.
  if (e->GetEntType() == EArc::TYPE_ARC) return hit == 1 ? e->GetStartPt() : e->GetEndPt();
  return hit != 0 ? e->GetEndPt() : e->GetStartPt();
}

void CStaticEntView::GetBox(point2d& min, point2d& max) {
  double widest = 0;
  bool any = false;
  if (m_pList) {
    for (POSITION pos = m_pList->GetHeadPosition(); pos;) {
      entity* e = m_pList->GetNextEntity(pos);
      if (!e->HasSeam()) continue;
      const double w = e->GetSeam() ? e->GetSeam()->GetWidth() : e->GetSeamWidth();
      widest = any ? std::max(widest, w) : w;
      any = true;
    }
  }
  // The widest seam sets the scale: widths 0.375 and 0.5 give a half side of 1, so a box 2 by 2
  // about the corner. Without any seam the half side is 2.
  const double half = any ? 2 * widest : 2.0;
  const point2d c = GetCorner();
  min = point2d(c.x - half, c.y - half);
  max = point2d(c.x + half, c.y + half);
}

void CStaticEntView::Draw(ColorDC& dc) {
  if (!m_pList) return;
  m_pList->ShowAll(dc, false);
  m_pList->ShowSeamInterconnects(dc);
}

// Style strip

namespace {

constexpr QRgb kRed = 0xFFFF0000, kYellow = 0xFFFFFF00, kGreen = 0xFF00FF00, kBlack = 0xFF000000;

class TrackWidget : public QmWidget<QWidget> {
 public:
  explicit TrackWidget(CStaticTrack* owner) : owner_(owner) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, owner_->Render());
  }

 private:
  CStaticTrack* owner_;
};

}  // namespace

CStaticTrack::CStaticTrack(int cellWidth) : m_nCellWidth(std::max(1, cellWidth)), m_Strip(StripBitmap()) {}

QImage CStaticTrack::StripBitmap(const std::vector<std::pair<QRgb, QRgb>>& map) {
  // Seven corner pictures: the earlier element comes in from the left and the later
  // one leaves upwards; the seams (red) meet in the combined style of each cell.
  constexpr int cell = 40, cells = 7;
  QImage img(cell * cells, cell, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    for (int i = 0; i < cells; ++i) {
      const int x0 = i * cell;
      const QPoint corner(x0 + 26, 28);
      p.setPen(QPen(QColor(kBlack), 2));
      p.drawLine(QPoint(x0 + 2, 28), corner);
      p.drawLine(corner, QPoint(x0 + 26, 2));
      p.setPen(QPen(QColor(kRed), 2));
      // i % 3 shortens the horizontal seam and i / 3 the vertical one, by 4 pixels a step. Cell 5
      // has 2 and 1, so they stop at x0 + 20 and y = 26, and the green line joins those two ends.
      p.drawLine(QPoint(x0 + 2, 36), QPoint(x0 + 28 - (i % 3) * 4, 36));
      p.drawLine(QPoint(x0 + 34, 2), QPoint(x0 + 34, 30 - (i / 3) * 4));
      p.setPen(QPen(QColor(kGreen), 1));
      p.drawLine(QPoint(x0 + 28 - (i % 3) * 4, 36), QPoint(x0 + 34, 30 - (i / 3) * 4));
      p.fillRect(QRect(x0 + 2, 2, 3 + i, 3), QColor(kYellow));
    }
  }
  if (!map.empty()) {
    // Colours are matched exactly, which works because QPainter draws these lines without
    // antialiasing by default. The top byte is forced to 0xFF on both sides, since it carries no
    // meaning in RGB32.
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        for (const auto& [from, to] : map)
          if ((line[x] | 0xFF000000) == (from | 0xFF000000)) {
            // Stopping at the first match keeps a mapped pixel from being mapped again by a later
            // pair.
            line[x] = to | 0xFF000000;
            break;
          }
    }
  }
  return img;
}

BOOL CStaticTrack::CreateOver(CWidgetWnd* parent, int id) {
  auto* w = new TrackWidget(this);
  w->setMinimumSize(m_Strip.width(), m_Strip.height());
  if (!qt::PlaceInCustomArea(parent, id, w)) {
    delete w;
    return FALSE;
  }
  AttachWidget(w, false);
  return TRUE;
}

void CStaticTrack::DisableCell(int index) {
  if (index >= 0 && index < kMaxCells) m_nDisabled |= 1u << index;
}

int CStaticTrack::GetCellCount() const {
  const QWidget* w = GetWidget();
  const int width = w ? w->width() : m_Strip.width();
  return std::min(kMaxCells, width / m_nCellWidth);
}

QImage CStaticTrack::Render() const {
  const QWidget* w = GetWidget();
  QImage out(w ? w->size() : m_Strip.size(), QImage::Format_RGB32);
  out.fill(QApplication::palette().color(QPalette::Window));
  const QImage grey = StripBitmap({{kRed, qRgb(128, 128, 128)}, {kYellow, qRgb(192, 192, 192)}, {kGreen, qRgb(96, 96, 96)}});
  const QColor hl = QApplication::palette().color(QPalette::Highlight);
  const QImage selected = StripBitmap({{kBlack, hl.rgb()}});
  QPainter p(&out);
  const bool focused = w && w->hasFocus();
  for (int i = 0; i < GetCellCount(); ++i) {
    // Disabled wins over selected, so a disabled cell that is the current choice still looks grey
    // and gets no focus frame.
    const QImage& src = IsCellDisabled(i) ? grey : i == m_nSelected ? selected : m_Strip;
    const QRect r(i * m_nCellWidth, 0, m_nCellWidth, out.height());
    p.drawImage(r.topLeft(), src, r);
    if (i == m_nSelected && focused && !IsCellDisabled(i)) {
      p.setPen(QPen(Qt::black, 1, Qt::DotLine));
      p.drawRect(r.adjusted(1, 1, -2, -2));
    }
  }
  return out;
}

void CStaticTrack::Chosen() {
  NotifyParent(BN_CLICKED);
  if (QWidget* w = GetWidget()) w->update();
}

void CStaticTrack::OnLButtonDown(UINT, CPoint point) {
  if (QWidget* w = GetWidget()) w->setFocus(Qt::MouseFocusReason);
  // Integer division rounds toward zero, so without this test x = -5 would give -5 / 40 = 0 and
  // choose the first cell.
  if (point.x < 0) return;
  const int cell = point.x / m_nCellWidth;
  if (cell >= GetCellCount() || IsCellDisabled(cell)) return;
  m_nSelected = cell;
  Chosen();
}

void CStaticTrack::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key != VK_LEFT && key != VK_RIGHT) {
    CWidgetWnd::OnKeyDown(key, repeat, flags);
    return;
  }
  const int n = GetCellCount();
  int open = 0;
  // Open cells are counted first because the search below ends only on an open one; with none it
  // would loop forever.
  for (int i = 0; i < n; ++i)
    if (!IsCellDisabled(i)) ++open;
  if (open == 0) {
    m_nSelected = -1;
  } else {
    const int step = key == VK_LEFT ? -1 : 1;
    // With nothing chosen the start lies just outside the row, so Right tries cell 0 first and
    // Left the last cell. The double modulo wraps both ways: with 7 cells, Left from 0 gives (-1 %
    // 7 + 7) % 7 = 6.
    int at = m_nSelected < 0 ? (step > 0 ? -1 : n) : m_nSelected;
    do at = ((at + step) % n + n) % n;
    while (IsCellDisabled(at));
    m_nSelected = at;
  }
  Chosen();
}

void CStaticTrack::OnSetFocus(CWnd* old) {
  CWidgetWnd::OnSetFocus(old);
  if (QWidget* w = GetWidget()) w->update();
}

void CStaticTrack::OnKillFocus(CWnd* next) {
  CWidgetWnd::OnKillFocus(next);
  if (QWidget* w = GetWidget()) w->update();
}

// Claims the arrow keys, which a dialog would otherwise use to move the focus between controls, so
// they reach OnKeyDown.
UINT CStaticTrack::OnGetDlgCode() { return DLGC_WANTARROWS; }

// Triangle cell

CTriTriDlg::CTriTriDlg(CWnd* parent, double baseLength, bool curve, CTriCellTarget* task)
    : CPosEDlg(IDD, parent, true), m_BaseLength(baseLength < 0 ? -1.0 : baseLength), m_pTask(task) {
  m_strTitle = curve ? "Curve Cell" : "Triangle Cell";
  m_strBaseLabel = curve ? "AB Line Length:" : "Base Line Length:";
  m_strALabel = curve ? "Distance From A:" : "Distance From Start:";
  m_strBLabel = curve ? "Distance From B:" : "Distance From End:";
  if (m_pTask)
    if (entity* base = m_pTask->GetBaseElement()) m_PrevPt = base->GetStartPt();
}

CTriTriDlg::~CTriTriDlg() = default;

BOOL CTriTriDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  SetWindowText(m_strTitle);
  SetDlgItemText(1022, m_strBaseLabel);
  SetDlgItemText(1020, m_strALabel);
  SetDlgItemText(1021, m_strBLabel);
  paramdlg::AttachNumEdit(*this, m_AEdit, 941, paramdlg::kNoMinus);
  paramdlg::AttachNumEdit(*this, m_BEdit, 942, paramdlg::kNoMinus);
  paramdlg::AttachNumEdit(*this, m_BaseEdit, 943, paramdlg::kNoMinus);
  if (m_BaseLength > 0) {
    m_BaseEdit.SetReadOnly(TRUE);
  } else {
    m_BaseLength = paramdlg::ReadUserDouble("TriTriRefLen", "0.0");
  }
  m_BaseEdit.SetWindowValue(UserUnits().InchesTo(m_BaseLength));
  m_AEdit.SetWindowValue(UserUnits().InchesTo(m_DistA));
  m_BEdit.SetWindowValue(UserUnits().InchesTo(m_DistB));
  if (!m_pTask) {
    if (CWnd* next = GetDlgItem(IDC_NEXT)) next->ShowWindow(SW_HIDE);
    SetDlgItemText(IDOK, "OK");
  }
  m_AEdit.SetFocus();
  m_AEdit.SetSel(0, -1);
  // FALSE keeps the focus set here; TRUE would let the dialog give it to its first control.
  return FALSE;
}

bool CTriTriDlg::ReadAll() {
  m_AEdit.Validate(m_DistA, 0.0, 100000.0, &UserUnits());
  m_BEdit.Validate(m_DistB, 0.0, 100000.0, &UserUnits());
  m_BaseEdit.Validate(m_BaseLength, 0.0, 100000.0, &UserUnits());
  return true;
}

// Callers check m_pTask first, and OnNext moves m_PrevPt on afterwards. The new line goes to the
// front of m_Added, the order in which OnCancel takes lines back.
void CTriTriDlg::AddLine(point2d to) {
  auto* l = new ELine(m_PrevPt, to);
  l->SetSelected(true);
  m_Added.insert(m_Added.begin(), l);
  m_pTask->InsertLine(l);
}

void CTriTriDlg::OnNext() {
  if (!m_pTask) {
    OnOK();
    return;
  }
  ReadAll();
  point2d apex;
  // Each distance runs from the end its label names: the first from A, the start.
  if (!m_pTask->TriangleApex(m_DistB, m_DistA, apex)) {
    m_AEdit.SetFocus();
    m_AEdit.SetSel(0, -1);
    return;
  }
  // An unchanged apex would add a line of zero length, so it ends the run instead. With a base
  // from (0,0) to (10,0), distances 6 and 8 add a line to the apex; a second Next that yields the
  // same apex closes with a line from there to (10,0).
  if (apex == m_PrevPt) {
    OnOK();
    return;
  }
  AddLine(apex);
  m_PrevPt = apex;
  m_AEdit.SetFocus();
  m_AEdit.SetSel(0, -1);
}

// Only Next turns distances into an apex. Here the fields are read into the members, and the
// closing line runs from m_PrevPt, which is still the base's start if Next added nothing.
void CTriTriDlg::OnOK() {
  ReadAll();
  if (m_pTask)
    if (entity* base = m_pTask->GetBaseElement()) AddLine(base->GetEndPt());
  EndDialog(IDOK);
}

void CTriTriDlg::OnCancel() {
  // m_Added runs newest first and RemoveLastAdded takes the newest, so the line deleted is the one
  // just removed. A line the task did not give back is not deleted, as the pattern may still hold
  // it.
  if (m_pTask) {
    // The pattern gives the lines back; they were this dialog's making.
    for (ELine* l : m_Added)
      if (m_pTask->RemoveLastAdded()) delete l;
    m_Added.clear();
  }
  EndDialog(IDCANCEL);
}

BEGIN_MESSAGE_MAP(CTriTriDlg, CPosEDlg)
  ON_BN_CLICKED(CTriTriDlg::IDC_NEXT, OnNext)
END_MESSAGE_MAP()

// Seam end

CSeamEndDlg::CSeamEndDlg(CWnd* parent, CEntityList* corner)
    : CPosEDlg(IDD, parent, true), m_pCorner(corner), m_Preview(corner), m_Styles(40) {
  if (!m_pCorner || m_pCorner->GetCount() < 2) return;
  POSITION pos = m_pCorner->GetHeadPosition();
  entity* first = m_pCorner->GetNextEntity(pos);
  entity* second = m_pCorner->GetNextEntity(pos);
  m_pA = first->GetHitCode() != 0 ? first : second;
  m_pB = m_pA == first ? second : first;
  if (m_pA->HasSeam() && m_pA->GetSeam()) m_WidthA = m_pA->GetSeam()->GetWidth();
  if (m_pB->HasSeam() && m_pB->GetSeam()) m_WidthB = m_pB->GetSeam()->GetWidth();
  m_nStyle = seam::SE2Combined(static_cast<char>(m_pB->GetSeamStartStyle()), static_cast<char>(m_pA->GetSeamEndStyle()));
  m_Styles.m_nSelected = m_nStyle;
  for (int c = 0; c < kStyles; ++c) {
    unsigned char s = 0, e = 0;
    seam::Combined2SE(c, s, e);
    if (!seam::IsValidSeamEndStyle(m_pA, m_pB, e) || !seam::IsValidSeamStartStyle(m_pB, m_pA, s))
      m_Styles.DisableCell(c);
  }
}

BOOL CSeamEndDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  m_Truncate = paramdlg::ReadUserDouble("truncate seams", paramdlg::Format("%g", CPoly::TRUNCATE_AFTER_SEAMWIDTHS));
  m_Preview.CreateOver(this, IDC_PREVIEW);
  m_Styles.CreateOver(this, IDC_STYLES);
  paramdlg::AttachNumEdit(*this, m_AEdit, 941, paramdlg::kNoMinus);
  paramdlg::AttachNumEdit(*this, m_TruncEdit, 942, paramdlg::kNoMinus, "%.2f");
  paramdlg::AttachNumEdit(*this, m_BEdit, 943, paramdlg::kNoMinus);
  m_AEdit.SetWindowValue(UserUnits().InchesTo(m_WidthA));
  m_BEdit.SetWindowValue(UserUnits().InchesTo(m_WidthB));
  m_TruncEdit.SetWindowValue(m_Truncate);
  m_AEdit.EnableWindow(FALSE);
  m_BEdit.EnableWindow(FALSE);
  paramdlg::SetUnitLabels(*this, {901, 910});
  // Apply reads the fields back, so they must be attached and filled before this first call. It
  // also enables the width field of each element that has a seam.
  Apply();
  return TRUE;
}

void CSeamEndDlg::Apply() {
  m_AEdit.Validate(m_WidthA, 0.001, 36.0, &UserUnits());
  m_BEdit.Validate(m_WidthB, 0.001, 36.0, &UserUnits());
  m_TruncEdit.Validate(m_Truncate, 0.1, 2.0, &PlainUnits());
  m_AEdit.SetWindowValue(UserUnits().InchesTo(m_WidthA));
  m_BEdit.SetWindowValue(UserUnits().InchesTo(m_WidthB));
  m_TruncEdit.SetWindowValue(m_Truncate);
  // The strip holds -1 when nothing is chosen, and the last style then stays.
  if (m_Styles.m_nSelected >= 0) m_nStyle = m_Styles.m_nSelected;
  m_TruncEdit.EnableWindow(m_nStyle == 0);
  if (m_pA && m_pB) {
    unsigned char s = 0, e = 0;
    seam::Combined2SE(m_nStyle, s, e);
    // Both styles are set before either seam is worked out again, since the joining step of each
    // is given its neighbour.
    m_pB->SetSeamStartStyle(s);
    m_pA->SetSeamEndStyle(e);
    if (m_pA->HasSeam() && m_pA->GetSeam()) {
      m_AEdit.EnableWindow(TRUE);
      m_pA->GetSeam()->SetWidth(m_WidthA);
      m_pA->GetSeam()->Invalidate();
      m_pA->GetSeam()->Validate();
      m_pA->ValidateConnectSeam(nullptr, m_pB);
    }
    if (m_pB->HasSeam() && m_pB->GetSeam()) {
      m_BEdit.EnableWindow(TRUE);
      m_pB->GetSeam()->SetWidth(m_WidthB);
      m_pB->GetSeam()->Invalidate();
      m_pB->GetSeam()->Validate();
      m_pB->ValidateConnectSeam(m_pA, nullptr);
    }
  }
  m_Preview.Invalidate();
}

BOOL CSeamEndDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if ((id == 941 || id == 942 || id == 943) && code == EN_KILLFOCUS) {
    Apply();
    return TRUE;
  }
  if (id == IDC_STYLES && code == BN_CLICKED) {
    Apply();
    return TRUE;
  }
  return CPosEDlg::OnCommand(wParam, lParam);
}

void CSeamEndDlg::OnOK() {
  Apply();
  // The truncation is a static of CPoly and changes on OK alone, while styles and widths are
  // already in the elements. The profile key is the one OnInitDialog reads.
  CPoly::TRUNCATE_AFTER_SEAMWIDTHS = m_Truncate;
  paramdlg::WriteUserDouble("truncate seams", "%g", m_Truncate);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CSeamEndDlg, CPosEDlg)
END_MESSAGE_MAP()
