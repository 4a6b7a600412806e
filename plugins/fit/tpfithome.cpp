/*
 * Sends the working copies to the offset and rotation in their edit records, after saving the
 * placement they had. m_Saved runs parallel to the view's edit records, which is how Undo pairs
 * them again; Redo runs Continue, and so saves afresh before homing.
 */
#include "plugins/fit/tpfithome.h"

#include "model/docbase.h"
#include "model/epattern.h"
#include "plugins/fit/fitview.h"

TPFitHome::TPFitHome(ColorDC* dc, FitView* view) : CTask(dc, 0), m_pView(view) {}

bool TPFitHome::Continue(UINT /*flags*/, CPoint& /*point*/) {
  m_Saved.clear();
  CKestromDocBase* doc = m_pView ? m_pView->GetDocument() : nullptr;
  if (!doc || !m_pView->m_pEditRecords) return false;
  for (const FitEditRecord& r : *m_pView->m_pEditRecords) {
    EPattern* copy = r.working ? doc->m_PatternList2.GetPatternAt(r.working) : nullptr;
    if (!copy) {
      // A record without a copy still gets an entry, or later indexes in m_Saved would slip
      // against the records.
      m_Saved.emplace_back(point2d(), angle());
      continue;
    }
    m_Saved.emplace_back(copy->GetPosition(), copy->GetRotation());
    copy->SetPosition(r.offset);
    copy->SetRotation(r.rotation);
  }
  if (!m_Saved.empty()) m_pView->OnZoomAll();
  return false;
}

void TPFitHome::Undo(CDocument* /*doc*/) {
  CKestromDocBase* doc = m_pView ? m_pView->GetDocument() : nullptr;
  if (!doc || !m_pView->m_pEditRecords) return;
  const FitEditRecordArray& records = *m_pView->m_pEditRecords;
  // Both bounds count: records appended after the homing have no saved placement.
  for (size_t i = 0; i < records.size() && i < m_Saved.size(); ++i)
    if (EPattern* copy = records[i].working ? doc->m_PatternList2.GetPatternAt(records[i].working) : nullptr) {
      copy->SetPosition(m_Saved[i].first);
      copy->SetRotation(m_Saved[i].second);
    }
}

void TPFitHome::Redo(CDocument* /*doc*/) {
  CPoint none;
  Continue(0, none);
}
