// The grader view's grade-point commands: each builds one of the grader's tasks on the
// selected grade points (the last hit) and runs it at once, so it is one undo step or,
// when it changed nothing, none.
#include <algorithm>

#include "entities/entity.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/task.h"
#include "platform/msgbox.h"
#include "plugins/grade/editsizesdlg.h"
#include "plugins/grade/gradepointdlg.h"
#include "plugins/grade/graderview.h"
#include "plugins/grade/gradetreectrl.h"
#include "plugins/grade/tpcopygradedata.h"
#include "plugins/grade/tpeditlibrary.h"

namespace {

// The vectors passed here hold private copies made with CopyOf, not points still attached to a
// pattern or the library, because every pointer in them is deleted.
void DeleteAll(std::vector<GRInfoEnd*>& points) {
  for (GRInfoEnd* p : points) delete p;
  points.clear();
}

}  // namespace

// The pointers are borrowed from the patterns that were hit. Entries of m_DynList that are not
// grade points are skipped and the order of the hits is kept, so the front element is the first
// point hit.
std::vector<GRInfoEnd*> GraderView::SelectedGradePoints() const {
  std::vector<GRInfoEnd*> out;
  for (POSITION pos = m_DynList.GetHeadPosition(); pos;) {
    auto* p = dynamic_cast<GRInfoEnd*>(m_DynList.GetNext(pos));
    // A point hit twice is listed once.
    if (p && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  }
  return out;
}

// The view owns this copy, so it stays usable after the pattern it came from is replaced. The old
// copy is deleted before the new one is made, so point must not be the current grade itself.
void GraderView::SetCurrentGrade(const GRInfoEnd* point) {
  delete m_pCurGrade;
  m_pCurGrade = point ? TPCopyGradeData::CopyOf(*point) : nullptr;
}

// False only for an adjustment point whose length is selected while the point itself is not. A
// plain GRInfoEnd, a null pointer and an adjustment with both parts selected all count as the end
// handle.
bool GraderView::AtEndHandle(const GRInfoEnd* point) {
  auto* adjust = dynamic_cast<const GRInfo*>(point);
  return !(adjust && adjust->IsLengthSelected() && !adjust->IsSelected());
}

// The result compares the number of applied steps before and after, so a task that leaves nothing
// to undo gives false.
bool GraderView::RunTask(CTask* task) {
  const int before = m_TaskManager.GetAppliedCount();
  CPoint at = m_CurPt;
  // The select tool sets a start delay before it moves patterns, and a command run at once must
  // not inherit it.
  m_TaskManager.SetStartDelay(0);
  m_TaskManager.SingleStepTask(task, at);
  Redraw();
  return m_TaskManager.GetAppliedCount() > before;
}

// The list is emptied before the transform is checked, so a view without one ends with no selected
// points instead of the previous hits.
EPattern* GraderView::HitGradePoints(CPoint point) {
  m_DynList.RemoveAll();
  return m_pTfm ? m_Project.GRHitTest(point, *m_pTfm, m_DynList) : nullptr;
}

// One copied grade goes to all the selected points. Any mirroring is done on a temporary copy, so
// the copied grade stays as it was and can be pasted again with another flip.
void GraderView::PasteGrade(int flip) {
  const std::vector<GRInfoEnd*> targets = SelectedGradePoints();
  if (!m_pCopiedGrade || targets.empty()) return;
  std::vector<GRInfoEnd*> sources{TPCopyGradeData::CopyOf(*m_pCopiedGrade)};
  const bool endHandle = AtEndHandle(m_pCopiedGrade);
  if (flip != 0) {
    // Mirroring touches offsets only, so a grade copied at its length handle cannot be pasted
    // flipped.
    if (!endHandle) {
      AfxMessageBox("Grade Points must be of the same type!", MB_OK);
      DeleteAll(sources);
      return;
    }
    CArray<point2d>& offsets = sources.front()->GetOffsets();
    // The axis is mirrored at every size: an offset of (3, -2) becomes (-3, -2) with flip 1 and
    // (3, 2) with flip 2.
    for (int i = 0; i < offsets.GetSize(); ++i) (flip == 1 ? offsets[i].x : offsets[i].y) *= -1.0;
  }
  RunTask(new TPCopyGradeData(targets, sources, endHandle ? TPCopyGradeData::MODE_OFFSETS : TPCopyGradeData::MODE_LENGTHS,
                              true));
  DeleteAll(sources);
}

// The source is the current grade, so all the selected points receive that one mirrored set of
// offsets; they do not each mirror their own.
void GraderView::FlipGrade(int axis) {
  const std::vector<GRInfoEnd*> targets = SelectedGradePoints();
  if (!m_pCurGrade || targets.empty()) return;
  if (!AtEndHandle(m_pCurGrade)) return;
  std::vector<GRInfoEnd*> sources{TPCopyGradeData::CopyOf(*m_pCurGrade)};
  CArray<point2d>& offsets = sources.front()->GetOffsets();
  for (int i = 0; i < offsets.GetSize(); ++i) (axis == 1 ? offsets[i].x : offsets[i].y) *= -1.0;
  RunTask(new TPCopyGradeData(targets, sources, TPCopyGradeData::MODE_OFFSETS, true));
  DeleteAll(sources);
}

// The dialog edits copies that stay in step with the targets by index. The first target decides
// for all of them whether offsets or lengths are written back.
void GraderView::GradePointProperties() {
  const std::vector<GRInfoEnd*> targets = SelectedGradePoints();
  if (targets.empty() || !m_pCurPattern || m_pCurPattern->GetSizes().GetSize() < 1) return;
  const bool endHandle = AtEndHandle(targets.front());
  std::vector<GRInfoEnd*> copies;
  for (GRInfoEnd* t : targets) copies.push_back(TPCopyGradeData::CopyOf(*t));
  GradePointDlg dlg(GetViewWnd(), copies, m_pCurPattern);
  if (dlg.DoModal() == IDOK) {
    // Each point takes its own edited copy, names too.
    RunTask(new TPCopyGradeData(targets, copies, endHandle ? TPCopyGradeData::MODE_OFFSETS : TPCopyGradeData::MODE_LENGTHS,
                                false));
  }
  DeleteAll(copies);
  Redraw();
}

// Works on the selected patterns, not on the last hit: every grade point attached to their
// elements is gathered.
void GraderView::ZeroGrade() {
  std::vector<GRInfoEnd*> targets;
  for (POSITION pos = m_WorkPatterns.GetHeadPosition(); pos;) {
    EPattern* p = m_WorkPatterns.GetNextPattern(pos);
    if (!p->IsSelected()) continue;
    for (POSITION e = p->GetEntList().GetHeadPosition(); e;)
      if (entity* el = p->GetEntList().GetNextEntity(e))
        for (POSITION d = el->GetDynEntList().GetHeadPosition(); d;)
          if (auto* g = dynamic_cast<GRInfoEnd*>(el->GetDynEntList().GetNext(d))) targets.push_back(g);
  }
  if (targets.empty()) return;
  std::vector<GRInfoEnd*> zeros;
  for (GRInfoEnd* t : targets) {
    // A zeroed twin is made at the same index as its target, so the points themselves change only
    // through the task.
    zeros.push_back(TPCopyGradeData::CopyOf(*t));
    zeros.back()->ZeroData();
  }
  RunTask(new TPZeroGradeData(targets, zeros, TPCopyGradeData::MODE_ALL, true));
  DeleteAll(zeros);
}

// The dialog works with a scratch library and cloned patterns, so a cancelled edit only has to
// throw these away.
void GraderView::EditSizes(bool newLibrary) {
  auto* edited = new GRLibrary;
  if (newLibrary) {
    edited->SetName(kUntitled);
  } else {
    *edited = m_Library;
  }
  PatternList* cloned = GetClonedPatternList();
  if (newLibrary && m_Library.GetSizes().GetSize() == 0) cloned->InitGradeInfo(edited->GetSizes());
  CEditSizesDlg dlg(&m_Library, edited, cloned, GetViewWnd());
  if (dlg.DoModal() == IDOK) {
    // Old and fresh patterns are matched by index from here on, so the cloned list must have the
    // order and count of the working patterns.
    std::vector<EPattern*> fresh, old;
    for (POSITION pos = cloned->GetHeadPosition(); pos;) fresh.push_back(cloned->GetNextPattern(pos));
    for (POSITION pos = m_WorkPatterns.GetHeadPosition(); pos;) old.push_back(m_WorkPatterns.GetNextPattern(pos));
    // The grade points hit belong to the patterns that go.
    m_DynList.RemoveAll();
    SetCurrentGrade(nullptr);
    // The task is given the library both before and after the edit, so m_Library must still hold
    // its old state here and is assigned only further down.
    RunTask(new TPEditLibrary(fresh, old, &m_WorkPatterns, &m_Project.m_Patterns, &m_Library, m_Library, *edited, this));
    // The pairs tie working patterns to their places in the marker document, so they have to
    // follow the swap or they would still point at the replaced patterns.
    for (Pair& pair : m_Pairs)
      for (std::size_t i = 0; i < old.size(); ++i)
        if (pair.work == old[i]) pair.work = fresh[i];
    GradeWorkingPatterns(edited->GetSizes());
    // The assignment would also overwrite the tree pointer, so it is saved first and put back to
    // keep the library tied to the tree on screen.
    GRTreeCtrl* tree = m_Library.GetTree();
    m_Library = *edited;
    m_Library.SetTree(tree);
    m_Library.SetModified(true);
    ResetControls();
    // After OK the fresh patterns are in use elsewhere, so the list only lets go of them; after
    // Cancel they are destroyed with it.
    cloned->RemoveAll();
  } else {
    cloned->DestroyAll();
  }
  delete cloned;
  delete edited;
  Redraw();
}

// The first selected tree item decides the case: a library pattern gives all its points, a point
// gives the selected points. Anything else, such as the root, leaves the sources empty and no task
// runs.
void GraderView::CopyToPattern() {
  if (!m_pTree) return;
  CTask::WaitCursor wait;
  HTREEITEM first = m_pTree->GetFirstSelectedItem();
  CObject* object = first ? reinterpret_cast<CObject*>(m_pTree->GetItemData(first)) : nullptr;
  const std::vector<GRInfoEnd*> selected = SelectedGradePoints();
  std::vector<GRInfoEnd*> sources, targets;
  if (auto* pattern = dynamic_cast<GRPattern*>(object)) {
    for (POSITION pos = pattern->GetPoints().GetHeadPosition(); pos;)
      if (auto* g = dynamic_cast<GRInfoEnd*>(pattern->GetPoints().GetNext(pos))) sources.push_back(g);
    targets = selected;
  } else if (dynamic_cast<GRInfoEnd*>(object)) {
    for (HTREEITEM item = first; item; item = m_pTree->GetNextSelectedItem(item))
      if (auto* g = dynamic_cast<GRInfoEnd*>(reinterpret_cast<CObject*>(m_pTree->GetItemData(item))))
        sources.push_back(g);
    // Targets beyond the number of sources are dropped: with 3 points chosen in the tree and 5 in
    // the drawing, only the first 3 of the drawing change.
    targets.assign(selected.begin(), selected.begin() + static_cast<long>(std::min(selected.size(), sources.size())));
  }
  // The sources are the library's own points, not copies, so nothing is deleted afterwards.
  if (!sources.empty() && !targets.empty())
    RunTask(new TPCopyGradeData(targets, sources, TPCopyGradeData::MODE_ALL, false));
  Redraw();
}

// With the tree's caret on the root, the selected points become a new library pattern. With the
// caret lower down, only the first selected point goes into the library pattern found at or above
// it.
void GraderView::CopyToLibrary() {
  CTask::WaitCursor wait;
  const std::vector<GRInfoEnd*> selected = SelectedGradePoints();
  HTREEITEM caret = m_pTree ? m_pTree->GetSelectedItem() : nullptr;
  if (!caret || selected.empty()) return;
  if (m_pTree->GetParentItem(caret)) {
    HTREEITEM owner = caret;
    while (owner && !dynamic_cast<GRPattern*>(reinterpret_cast<CObject*>(m_pTree->GetItemData(owner))))
      owner = m_pTree->GetParentItem(owner);
    if (!owner) return;
    auto* pattern = reinterpret_cast<GRPattern*>(m_pTree->GetItemData(owner));
    GRInfoEnd* p = selected.front();
    GRInfoEnd* received = nullptr;
    if (!AtEndHandle(p)) {
      // The cast holds because AtEndHandle is false only for a GRInfo. Emptying the offsets makes
      // this a length-only entry, the same mark that the tree's Rename tests for.
      auto* entry = new GRInfo(*static_cast<GRInfo*>(p));
      entry->SetName("New Grade Point");
      entry->GetOffsets().RemoveAll();
      pattern->GetPoints().AddTail(entry);
      received = entry;
    } else {
      for (POSITION pos = pattern->GetPoints().GetHeadPosition(); pos && !received;) {
        auto* g = dynamic_cast<GRInfoEnd*>(pattern->GetPoints().GetNext(pos));
        if (g && g->GetName() == p->GetName()) {
          // The qualified call assigns the GRInfoEnd part alone, so an entry that is an adjustment
          // keeps its own length changes.
          g->GRInfoEnd::operator=(*p);
          received = g;
        }
      }
      if (!received) {
        received = new GRInfoEnd(*p);
        pattern->GetPoints().AddTail(received);
      }
    }
    m_Library.SetModified(true);
    received->FillTree(m_Library.GetTree(), owner);
    return;
  }
  auto* pattern = new GRPattern;
  pattern->SetName(m_pCurPattern ? m_pCurPattern->GetName() : CString("New Pattern"));
  for (GRInfoEnd* p : selected) {
    // An adjustment point is split in two: its end part is stored as a plain grade point, and a
    // length that is not null follows as a second entry without offsets.
    pattern->GetPoints().AddTail(new GRInfoEnd(*p));
    if (auto* adjust = dynamic_cast<GRInfo*>(p); adjust && !adjust->IsdLNull()) {
      auto* entry = new GRInfo(*adjust);
      entry->SetName("New Grade Point");
      entry->GetOffsets().RemoveAll();
      pattern->GetPoints().AddTail(entry);
    }
  }
  m_Library.AddPattern(pattern);
  pattern->FillTree(m_Library.GetTree(), caret);
  m_Library.SetModified(true);
}

// Commands of the view itself and their enabling.

void GraderView::OnCopyGrade() {
  if (!m_pCurGrade) return;
  delete m_pCopiedGrade;
  m_pCopiedGrade = TPCopyGradeData::CopyOf(*m_pCurGrade);
}

void GraderView::OnUpdateCopyGrade(CCmdUI* ui) { ui->Enable(m_pCurGrade != nullptr); }

void GraderView::OnUpdatePaste(CCmdUI* ui) {
  // Offsets and lengths do not mix, so the copied and the current grade must have been picked at
  // the same kind of handle.
  ui->Enable(m_pCopiedGrade && m_pCurGrade && AtEndHandle(m_pCopiedGrade) == AtEndHandle(m_pCurGrade));
}

void GraderView::OnUpdateFlip(CCmdUI* ui) { ui->Enable(m_pCurGrade != nullptr); }

void GraderView::OnUpdateProperties(CCmdUI* ui) {
  ui->SetText("&Properties ");
  ui->Enable(!m_DynList.IsEmpty());
}

void GraderView::OnUpdateCopyTo(CCmdUI* ui) {
  // Both directions of copying need a grade point hit in the drawing and a current item in the
  // tree.
  ui->Enable(!m_DynList.IsEmpty() && m_pTree && m_pTree->GetSelectedItem() != nullptr);
}
