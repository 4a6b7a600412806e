/*
 * Shows the grading data of the first pattern in the list and turns the whole list into graded
 * copies, for one size or for each size in turn. Both buttons go through CreateSize, which
 * collects the copies in m_Created, outside the project. OnApply pastes that collection as one
 * task and empties it; OnCancel and the destructor discard what is left. The offset carries over
 * from call to call, so later sizes land further along the diagonal.
 */
#include "plugins/grade/patpropgrading.h"

#include <cmath>

#include "entities/etext.h"
#include "model/epattern.h"
#include "model/pattasks.h"
#include "model/project.h"
#include "platform/qt/dlgctrls.h"
#include "plugins/grade/gradeids.h"

using namespace gradeid;

BEGIN_MESSAGE_MAP(PatPropGrading, CPropertyPage)
  ON_BN_CLICKED(IDC_BUTTON1, OnCreate)
  ON_BN_CLICKED(IDC_BUTTON2, OnCreateAll)
END_MESSAGE_MAP()

PatPropGrading::PatPropGrading(PatternList* patterns, CProjectView* view, bool compatible)
    : CPropertyPage(IDD_PAT_PROP_GRADING),
      m_pPatterns(patterns),
      m_pFirst(patterns && !patterns->IsEmpty() ? patterns->GetPatternAt(patterns->GetHeadPosition()) : nullptr),
      m_pView(view),
      m_bCompatible(compatible) {}

// Only copies that were not applied are destroyed here; the list passed in and its patterns stay
// with the caller.
PatPropGrading::~PatPropGrading() { m_Created.DestroyAll(); }

// A height of 10 gives floor(3.33) = 3. A height of 2 would floor to 0, so it gives 0.67, and a
// height of 0.2 is raised from 0.067 to the minimum 0.1.
double PatPropGrading::LabelHeight(double height) {
  const double whole = std::floor(height / 3);
  return whole >= 1 ? whole : std::max(height / 3, kMinLabelHeight);
}

BOOL PatPropGrading::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SIZE_COMBO));
  if (m_pFirst && m_bCompatible) {
    const CString& name = m_pFirst->GetGradeName();
    // The grade name can hold two parts split by a newline. Without one, the whole name goes into
    // the first field and the second is left alone.
    const int nl = name.Find('\n');
    SetDlgItemText(IDC_TEXT1, nl >= 0 ? name.Left(nl) : name);
    if (nl >= 0) SetDlgItemText(IDC_TEXT2, name.Mid(nl + 1));
    const GRSizes& sizes = m_pFirst->GetSizes();
    const int base = sizes.GetBaseSize();
    if (base >= 0 && base < sizes.GetSize()) SetDlgItemText(IDC_TEXT3, sizes[base]);
    if (combo) {
      // Rows must stay in size order, because OnCreate passes the selected row on as the size
      // index.
      for (int i = 0; i < sizes.GetSize(); ++i) combo->AddString(sizes[i]);
      if (sizes.GetSize() > 0) combo->SetCurSel(0);
    }
  } else {
    if (CWnd* w = GetDlgItem(IDC_BUTTON1)) w->EnableWindow(FALSE);
    SetDlgItemText(IDC_TEXT1, "Incompatable Selection");
  }
  return TRUE;
}

// Returns 0 without a view or project, so numbering then starts at group 1. Copies still waiting
// in m_Created are not counted.
int PatPropGrading::HighestGroup() const {
  int highest = 0;
  if (m_pView && m_pView->m_pProject)
    for (POSITION pos = m_pView->m_pProject->m_Patterns.GetHeadPosition(); pos;)
      highest = std::max(highest, m_pView->m_pProject->m_Patterns.GetNextPattern(pos)->GetGroup());
  return highest;
}

// The index is checked against the first pattern's sizes only; a pattern that yields no graded
// clone is skipped.
void PatPropGrading::CreateSize(int size, int group) {
  if (!m_pPatterns || !m_pFirst || size < 0 || size >= m_pFirst->GetSizes().GetSize()) return;
  const CString name = m_pFirst->GetSizes()[size];
  // Grows once per call, not per pattern, so the copies of one size all move equally and keep
  // their arrangement.
  m_Offset = m_Offset + point2d(3.0, 3.0);
  for (POSITION pos = m_pPatterns->GetHeadPosition(); pos;) {
    EPattern* p = m_pPatterns->GetNextPattern(pos);
    p->SetSelected(false);
    EPattern* graded = p->GetGradedClone(size);
    if (!graded) continue;
    graded->MakePerim();
    graded->Move(m_Offset);
    graded->SetSelected(false);
    if (m_pPatterns->GetCount() > 1) graded->SetGroup(group);
    // The bounds start inverted so that the first point replaces them. They are taken after the
    // move, which is why the label position subtracts the pattern's position.
    point2d min(1e9, 1e9), max(-1e9, -1e9);
    graded->MinMaxPts(min, max);
    const point2d centre((min.x + max.x) / 2, (min.y + max.y) / 2);
    // The label sits in the pattern's own frame, which its placement maps.
    auto* label = new EText(centre - graded->GetPosition(), name, LabelHeight(max.y - min.y), 0, 0);
    label->SetPlotType(2, false);
    graded->GetEntList().AddTail(label);
    // The copy is not in the project yet, so it is drawn directly; OnCancel repaints to remove it.
    if (m_pView && m_pView->m_DC.IsDCValid()) graded->Show(m_pView->m_DC, true);
    m_Created.AddTail(graded);
  }
}

void PatPropGrading::OnCreate() {
  auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SIZE_COMBO));
  const int size = combo ? combo->GetCurSel() : -1;
  if (size < 0) return;
  CreateSize(size, HighestGroup() + 1);
  SetModified(TRUE);
}

void PatPropGrading::OnCreateAll() {
  if (!m_pFirst) return;
  // Read once, then counted up: with a highest group of 4, three sizes get groups 5, 6 and 7.
  const int first = HighestGroup() + 1;
  for (int i = 0; i < m_pFirst->GetSizes().GetSize(); ++i) CreateSize(i, first + i);
  if (CWnd* w = GetDlgItem(IDC_BUTTON2)) w->EnableWindow(FALSE);
  SetModified(TRUE);
}

BOOL PatPropGrading::OnApply() {
  if (m_pView && m_pView->m_pProject && !m_Created.IsEmpty()) {
    m_pView->PreEvents(&m_pView->m_CurPt);
    // The copies were already moved in CreateSize, so the paste adds no offset. It reads
    // m_Created, which therefore has to live until the task has run.
    auto* paste = new TPPaste(&m_pView->m_DC, &m_pView->m_pProject->m_Patterns, &m_Created, point2d(0, 0));
    CPoint at = m_pView->m_CurPt;
    m_pView->m_TaskManager.SingleStepTask(paste, at);
    m_pView->m_nTaskID = m_pView->m_TaskManager.GetTaskID();
    m_pView->PostEvents();
  }
  // The paste put copies of them into the marker.
  m_Created.DestroyAll();
  if (CWnd* w = GetDlgItem(IDC_BUTTON1)) w->EnableWindow(TRUE);
  SetModified(FALSE);
  return CPropertyPage::OnApply();
}

void PatPropGrading::OnCancel() {
  m_Created.DestroyAll();
  if (m_pView) m_pView->GetHost().Invalidate();
}
