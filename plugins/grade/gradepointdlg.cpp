/*
 * Edits one set of per-size values for a group of points and writes it into the points on OK. Load
 * copies the values of the point picked by Shown into m_Offsets or m_dL, ShowValues turns them
 * into cell values and remembers those in m_Shown, and ReadRows carries the cells back. The Zero,
 * Flip and Equal buttons end in ReadRows because OnOK and a change of view work from the working
 * arrays. The mode fixes the number of value columns, so m_bLength must be settled before
 * BuildList and Load run. In library mode a type change deletes and replaces objects in the
 * caller's vector.
 */
#include "plugins/grade/gradepointdlg.h"

#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/task.h"
#include "platform/cformat.h"
#include "platform/settings.h"
#include "plugins/grade/gradeids.h"
#include "plugins/grade/gradelists.h"
#include "plugins/grade/gradepointmath.h"

using namespace gradeid;

namespace {

constexpr const char* kSection = "Grader";
constexpr const char* kRelativeKey = "GradePtDlg relative";

// The cast gives null for a plain grade point and for a null pointer, so both count as not hit.
bool HitAtLength(const GRInfoEnd* p) {
  auto* adjust = dynamic_cast<const GRInfo*>(p);
  return adjust && adjust->IsLengthSelected();
}

}  // namespace

BEGIN_MESSAGE_MAP(GradePointDlg, CPosEDlg)
  ON_BN_CLICKED(IDC_ZERO_X, OnZeroX)
  ON_BN_CLICKED(IDC_ZERO_Y, OnZeroY)
  ON_BN_CLICKED(IDC_FLIP_X, OnFlipX)
  ON_BN_CLICKED(IDC_FLIP_Y, OnFlipY)
  ON_BN_CLICKED(IDC_EQUAL_X, OnEqualX)
  ON_BN_CLICKED(IDC_EQUAL_Y, OnEqualY)
  ON_BN_CLICKED(IDC_RELATIVE, OnRelative)
  ON_BN_CLICKED(IDC_ABSOLUTE, OnAbsolute)
  ON_BN_CLICKED(IDC_TYPE_GRADE, OnGradePointType)
  ON_BN_CLICKED(IDC_TYPE_ADJUST, OnAdjustmentPointType)
  ON_CONTROL(NM_DBLCLK, IDC_VALUE_LIST, OnValueDoubleClicked)
END_MESSAGE_MAP()

GradePointDlg::GradePointDlg(CWnd* owner, std::vector<GRInfoEnd*>& points, EPattern* pattern)
    : CPosEDlg(IDD_GRADE_POINT, owner, true), m_List(true), m_Points(points), m_pPattern(pattern) {
  if (pattern) {
    m_Sizes = pattern->GetSizes();
    m_strLabel = pattern->GetName();
  }
}

// The null m_pPattern is what marks library mode in every later test. m_Points is a reference here
// too, so the caller's vector must outlive the dialog.
GradePointDlg::GradePointDlg(CWnd* owner, std::vector<GRInfoEnd*>& points, const GRSizes& sizes,
                             const CString& label)
    : CPosEDlg(IDD_GRADE_POINT, owner, true), m_List(true), m_Points(points), m_pPattern(nullptr),
      m_Sizes(sizes), m_strLabel(label) {}

// One qualifying point puts the whole group in length mode. With a pattern it must have its length
// handle selected; in library mode being an adjustment point is enough.
void GradePointDlg::ChooseMode() {
  m_bLength = false;
  for (GRInfoEnd* p : m_Points)
    if (HitAtLength(p) || (!m_pPattern && dynamic_cast<GRInfo*>(p))) m_bLength = true;
}

// Repeats the test of ChooseMode, so in length mode the dialog shows the point that caused the
// mode, which need not be the first one.
GRInfoEnd* GradePointDlg::Shown() const {
  if (m_Points.empty()) return nullptr;
  if (m_bLength)
    for (GRInfoEnd* p : m_Points)
      if (HitAtLength(p) || (!m_pPattern && dynamic_cast<GRInfo*>(p))) return p;
  return m_Points.front();
}

BOOL GradePointDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  m_bRelative = GetProfileInt(kSection, kRelativeKey, 1) != 0;
  SetDlgItemText(IDC_PATTERN_LABEL, m_strLabel);
  if (m_List.CreateOver(this, IDC_VALUE_LIST)) {
    m_List.InitUpdate();
    ShowRows(m_List.GetList(), 180);
  }
  if (m_Points.empty()) return TRUE;
  ChooseMode();
  CheckRadioButton(IDC_RELATIVE, IDC_ABSOLUTE, m_bRelative ? IDC_RELATIVE : IDC_ABSOLUTE);
  CheckRadioButton(IDC_TYPE_GRADE, IDC_TYPE_ADJUST, m_bLength ? IDC_TYPE_ADJUST : IDC_TYPE_GRADE);
  if (m_pPattern)
    for (int id : {IDC_TYPE_GRADE, IDC_TYPE_ADJUST, IDC_POINT_TYPE})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  BuildList();
  Load();
  m_List.SetFocus();
  // FALSE tells the framework that the focus was set here and must not be moved to the first
  // control.
  return FALSE;
}

void GradePointDlg::BuildList() {
  m_List.DeleteAllItems();
  // The index belongs to rows that are now gone; CheckItem below marks the base size afresh.
  m_List.m_nCheckedItem = -1;
  m_List.SetWidth(m_bLength ? 1 : 2);
  for (int i = 0; i < m_Sizes.GetSize(); ++i) {
    const int row = m_List.InsertItem(i, m_Sizes[i]);
    m_List.SetItemState(row, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
  }
  if (m_Sizes.GetSize() > 0) m_List.CheckItem(Base());
  // The size names and every value column in view at the dialog's width.
  const int values = m_bLength ? 1 : 2;
  m_List.SetColumnWidth(0, 140);
  for (int c = 1; c <= values; ++c) m_List.SetColumnWidth(c, 300 / values);
}

void GradePointDlg::Load() {
  m_bLoading = true;
  m_Offsets.clear();
  m_dL.clear();
  GRInfoEnd* p = Shown();
  for (int i = 0; p && i < m_Sizes.GetSize(); ++i) {
    if (m_bLength) {
      auto* adjust = dynamic_cast<GRInfo*>(p);
      m_dL.push_back(adjust ? adjust->GetdL(i) : 0.0);
    } else {
      const CArray<point2d>& offsets = p->GetOffsets();
      // A point with fewer offsets than there are sizes is padded, so the array has one entry per
      // size and can be indexed by row.
      m_Offsets.push_back(i < offsets.GetSize() ? offsets[i] : point2d());
    }
  }
  auto* adjust = dynamic_cast<GRInfo*>(p);
  m_strName = p ? (m_bLength && adjust ? adjust->GetLengthName() : p->GetName()) : CString();
  SetDlgItemText(IDC_NAME_EDIT, m_strName);
  ShowValues();
  m_bLoading = false;
}

void GradePointDlg::ShowValues() {
  const int columns = m_bLength ? 1 : 2;
  // Sized to the current mode first, since ReadRows indexes m_Shown by column without a check.
  m_Shown.assign(static_cast<std::size_t>(columns), {});
  for (int c = 0; c < columns; ++c) {
    std::vector<double> values;
    if (m_bLength)
      values = m_dL;
    else
      for (const point2d& d : m_Offsets) values.push_back(c == 0 ? d.x : d.y);
    ShowColumn(c, m_bRelative ? gradept::ToRelative(values, Base()) : values);
  }
}

void GradePointDlg::ShowColumn(int column, const std::vector<double>& rows) {
  if (m_Shown.size() <= static_cast<std::size_t>(column)) m_Shown.resize(static_cast<std::size_t>(column) + 1);
  m_Shown[static_cast<std::size_t>(column)] = rows;
  for (int i = 0; i < static_cast<int>(rows.size()) && i < m_List.GetItemCount(); ++i)
    m_List.SetItemValue(i, column + 1, rows[static_cast<std::size_t>(i)]);
}

std::vector<double> GradePointDlg::Rows(int column) const {
  std::vector<double> rows;
  const std::vector<double>* shown =
      static_cast<std::size_t>(column) < m_Shown.size() ? &m_Shown[static_cast<std::size_t>(column)] : nullptr;
  for (int i = 0; i < m_List.GetItemCount(); ++i) {
    const CString text = m_List.GetItemText(i, column + 1);
    // A cell nobody edited keeps its value whole; an edited one is read from its text.
    if (shown && i < static_cast<int>(shown->size())) {
      const double v = (*shown)[static_cast<std::size_t>(i)];
      // With inches as the unit, 0.12345 is shown as 0.123 and comes back as 0.12345 while the
      // text still reads 0.123. The format must match the one the list writes, or untouched cells
      // would count as edited and lose their further digits.
      if (text == cformat::Format("%.3f", CTaskManager::Units.InchesTo(v)).c_str()) {
        rows.push_back(v);
        continue;
      }
    }
    rows.push_back(m_List.GetItemValue(i, column + 1));
  }
  return rows;
}

void GradePointDlg::ReadRows() {
  const int columns = m_bLength ? 1 : 2;
  for (int c = 0; c < columns; ++c) {
    std::vector<double> rows = Rows(c);
    m_Shown[static_cast<std::size_t>(c)] = rows;
    // Rows that show the values as they are leave them so: summing them again would
    // not give them back to the last bit.
    std::vector<double> current;
    if (m_bLength)
      current = m_dL;
    else
      for (const point2d& d : m_Offsets) current.push_back(c == 0 ? d.x : d.y);
    if (rows == (m_bRelative ? gradept::ToRelative(current, Base()) : current)) continue;
    const int n = static_cast<int>(rows.size());
    // The base size's value comes from the working array, not from its cell: a relative base row
    // is only a 0, so a number typed there does not move the base.
    double baseValue = 0;
    if (Base() >= 0 && Base() < n) {
      if (m_bLength && Base() < static_cast<int>(m_dL.size())) baseValue = m_dL[static_cast<std::size_t>(Base())];
      if (!m_bLength && Base() < static_cast<int>(m_Offsets.size()))
        baseValue = c == 0 ? m_Offsets[static_cast<std::size_t>(Base())].x : m_Offsets[static_cast<std::size_t>(Base())].y;
    }
    // With base 0 and values 0, 0.25, 0.5 the relative rows are 0, 0.25, 0.25. Changing row 1 to
    // 0.5 gives 0, 0.5, 0.75: the sizes beyond the edited one move along with it.
    const std::vector<double> values = m_bRelative ? gradept::FromRelative(rows, Base(), baseValue) : rows;
    for (int i = 0; i < n; ++i) {
      const double v = values[static_cast<std::size_t>(i)];
      if (m_bLength) {
        if (i < static_cast<int>(m_dL.size())) m_dL[static_cast<std::size_t>(i)] = v;
      } else if (i < static_cast<int>(m_Offsets.size())) {
        (c == 0 ? m_Offsets[static_cast<std::size_t>(i)].x : m_Offsets[static_cast<std::size_t>(i)].y) = v;
      }
    }
  }
}

void GradePointDlg::SelectRow(int row) {
  for (int i = 0; i < m_List.GetItemCount(); ++i)
    m_List.SetItemState(i, i == row ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void GradePointDlg::Equal(int column) {
  // An edit still open is ended first, so that the spread uses the number being typed and not the
  // old one.
  if (m_List.GetEditColumn() >= 0) m_List.EndEdit(m_List.GetEditText());
  const int selected = m_List.GetNextSelectedItem();
  std::vector<double> rows = Rows(column);
  if (m_bRelative)
    gradept::EqualRelative(rows, selected, Base());
  // The base row is 0 in the linear spread: nothing to spread from it.
  else if (!gradept::EqualAbsolute(rows, selected, Base()))
    return;
  ShowColumn(column, rows);
  ReadRows();
}

void GradePointDlg::OnRelative() {
  // The cells must be read before the flag changes, because ReadRows interprets them by
  // m_bRelative.
  if (!m_bLoading) ReadRows();
  m_bRelative = true;
  ShowValues();
}

void GradePointDlg::OnAbsolute() {
  if (!m_bRelative) return;
  ReadRows();
  m_bRelative = false;
  ShowValues();
}

// The object itself is not converted here: a GRInfo stays one until OnOK, so switching back finds
// its length changes still there.
void GradePointDlg::OnGradePointType() {
  if (m_pPattern || m_Points.empty()) return;
  m_Points.front()->SetSize(m_Sizes.GetSize());
  m_bLength = false;
  BuildList();
  Load();
}

void GradePointDlg::OnAdjustmentPointType() {
  if (m_pPattern || m_Points.empty()) return;
  if (!dynamic_cast<GRInfo*>(m_Points.front())) {
    // The copy is made before the original is deleted, and the new pointer takes its place in the
    // caller's vector. Any other pointer to the old object is stale from here on.
    auto* adjust = new GRInfo(*m_Points.front());
    delete m_Points.front();
    m_Points.front() = adjust;
    adjust->SetSize(adjust->GetNumSizes());
  }
  m_bLength = true;
  BuildList();
  Load();
}

void GradePointDlg::OnValueDoubleClicked() {
  const TreeNotify& n = m_List.GetLastNotify();
  m_List.BeginEdit(n.row, n.column);
}

void GradePointDlg::OnOK() {
  // Enter ends a value being typed as well as the dialog.
  if (m_List.GetEditColumn() >= 0) m_List.EndEdit(m_List.GetEditText());
  GetDlgItemText(IDC_NAME_EDIT, m_strName);
  if (!m_Points.empty()) ReadRows();
  // Taken by reference to the pointer, so that a replaced object reaches the caller's vector.
  for (GRInfoEnd*& p : m_Points) {
    auto* adjust = dynamic_cast<GRInfo*>(p);
    if (m_bLength) {
      if (!adjust) continue;
      if (!m_pPattern) {
        // A library adjustment point's length entry carries no offsets.
        adjust->GetOffsets().RemoveAll();
      } else if (adjust->IsLengthSelected()) {
        adjust->SetLengthName(m_strName);
      } else {
        // An adjustment point of a pattern whose length handle is not selected keeps its length
        // changes and its name.
        continue;
      }
      CArray<double>& dl = adjust->GetLengthChanges();
      dl.SetSize(static_cast<int>(m_dL.size()));
      for (int i = 0; i < dl.GetSize(); ++i) dl[i] = m_dL[static_cast<std::size_t>(i)];
      continue;
    }
    if (!m_pPattern && adjust) {
      // Copying through the base class leaves the adjustment part behind, which makes a plain
      // grade point of the same data.
      auto* plain = new GRInfoEnd(*static_cast<GRInfoEnd*>(adjust));
      delete p;
      p = plain;
    } else if (m_pPattern) {
      p->SetName(m_strName);
    }
    CArray<point2d>& offsets = p->GetOffsets();
    offsets.SetSize(static_cast<int>(m_Offsets.size()));
    for (int i = 0; i < offsets.GetSize(); ++i) offsets[i] = m_Offsets[static_cast<std::size_t>(i)];
  }
  // Stored on OK and read back by OnInitDialog the next time the dialog opens.
  WriteProfileInt(kSection, kRelativeKey, m_bRelative ? 1 : 0);
  EndDialog(IDOK);
}
