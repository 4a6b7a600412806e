/*
 * Lends the selected project patterns to the fit view as working copies and later swaps edited
 * clones in for them. Begin fills the working list and the edit records, which the document points
 * to until End, Cancel or the destructor clears that pointer. End turns each remaining working
 * copy into a clone in the project, and Undo and Redo exchange clones and sources through
 * Exchange. The applied flag tells the destructor which side of each pair to delete.
 */
#include "plugins/fit/tpeditmultiple.h"

#include <algorithm>

#include "model/docbase.h"
#include "model/epattern.h"
#include "platform/msgbox.h"
#include "plugins/fit/fitpattern.h"

TPEditMultiple::TPEditMultiple(PatternList* projectList, PatternList* workingList, CKestromDocBase* doc)
    : CTask(nullptr, 0), m_pProject(projectList), m_pWorking(workingList), m_pDoc(doc) {
  m_pWorking->RemoveAll();
}

TPEditMultiple::~TPEditMultiple() {
  // The pointer is cleared if it still leads to these records; another task may have set its own
  // since.
  if (m_pDoc && m_pDoc->m_pEditRecords == &m_Records) m_pDoc->m_pEditRecords = nullptr;
  if (m_bApplied) {
    // The sources were replaced for good; the clones are the project's.
    for (auto& [source, clone] : m_Sources) delete source;
  } else {
    // Working copies still ours: a later fit editing may have filled the list since.
    for (EPattern* p : m_Made)
      if (POSITION at = m_pWorking->Find(p)) {
        m_pWorking->RemoveAt(at);
        delete p;
      }
    // After an undo the edited clones (and the patterns made in the fit view) are ours.
    for (auto& [source, clone] : m_Sources) delete clone;
  }
  // Deletes nothing: these clones also stand in the source pairs, with a null source, and were
  // dealt with above.
  m_Added.RemoveAll();
}

void TPEditMultiple::Begin(CPoint& /*point*/) {
  int leftOut = 0;
  for (POSITION pos = m_pProject->GetHeadPosition(); pos;) {
    // GetNextPattern moves pos on, so the position of this pattern is saved first for its record.
    const POSITION at = pos;
    EPattern* p = m_pProject->GetNextPattern(pos);
    if (!p || !p->IsSelected()) continue;
    if (!p->AreSeamsClosed() || !p->IsClosed()) {
      ++leftOut;
      continue;
    }
    auto* copy = new FitPattern(*p);
    copy->SetSelected(false);
    copy->MakePerim();
    m_Sources.emplace_back(p, nullptr);
    m_Made.push_back(copy);
    FitEditRecord record;
    record.working = m_pWorking->AddTail(copy);
    record.source = at;
    record.offset = p->GetPosition();
    record.rotation = p->GetRotation();
    m_Records.push_back(record);
  }
  // The document gets the address of a member, so it must be cleared before this task goes.
  if (m_pDoc) m_pDoc->m_pEditRecords = &m_Records;
  // With 1 pattern left out and none taken, this message appears rather than the one for a single
  // pattern.
  if (m_pWorking->IsEmpty() && leftOut > 0) {
    AfxMessageBox("Patterns must have closed perimeters by element", MB_OK | MB_ICONINFORMATION);
  } else if (leftOut == 1) {
    AfxMessageBox("One Pattern had a box perimeter and was removed from the selection", MB_OK | MB_ICONINFORMATION);
  } else if (leftOut > 1) {
    CString text;
    text.Format("%d Patterns had box perimeters and were removed from the selection.", leftOut);
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
  }
}

bool TPEditMultiple::Cancel() {
  // Every working copy goes, also those an Edit Pattern of the fit view put in place of
  // ours (the copies they replaced belong to those tasks).
  m_pWorking->DestroyAll();
  // These pointers were in the list just destroyed; the destructor must not search for them.
  m_Made.clear();
  if (m_pDoc && m_pDoc->m_pEditRecords == &m_Records) m_pDoc->m_pEditRecords = nullptr;
  return true;
}

bool TPEditMultiple::End() {
  // Moves forward without restarting, which relies on records and source pairs having been added
  // in the same order. With sources A, B, C and records left for A and C, it stops at 0 and then
  // at 2.
  size_t sourceIndex = 0;
  for (FitEditRecord& record : m_Records) {
    if (!record.working) continue;
    EPattern* working = m_pWorking->GetPatternAt(record.working);
    if (!working) continue;
    // Copies into a plain EPattern, dropping what FitPattern adds.
    EPattern* clone = new EPattern(*working);
    clone->MakePerim();
    // The clone belongs to the project from here on: the working list forgets it.
    m_pWorking->RemoveAt(record.working);
    // The removed position is no longer valid; null makes the loop skip this record if it is met
    // again.
    record.working = nullptr;
    // Must leave the list of made copies, or the destructor would look for a deleted pattern.
    m_Made.erase(std::remove(m_Made.begin(), m_Made.end(), working), m_Made.end());
    delete working;
    clone->SetSelected(true);
    // A record without a source is a pattern made in the fit view: its clone is appended to the
    // project, not set in place of another.
    EPattern* source = record.source ? m_pProject->GetPatternAt(record.source) : nullptr;
    if (!source) {
      record.source = m_pProject->AddTail(clone);
      m_Added.AddTail(clone);
      m_Sources.emplace_back(nullptr, clone);
      continue;
    }
    // Fill and placement come from the source, overriding what the working copy carried.
    clone->SetPatFillStyle(source->GetPatFillStyle());
    clone->SetPatFillColor(source->GetPatFillColor());
    clone->SetRotation(source->GetRotation());
    clone->SetPosition(source->GetPosition());
    while (sourceIndex < m_Sources.size() && m_Sources[sourceIndex].first != source) ++sourceIndex;
    if (sourceIndex < m_Sources.size()) m_Sources[sourceIndex].second = clone;
    m_pProject->SetAt(record.source, clone);
    EPattern::TransferCopies(source, clone);
  }
  if (m_pDoc && m_pDoc->m_pEditRecords == &m_Records) m_pDoc->m_pEditRecords = nullptr;
  m_bApplied = true;
  return true;
}

void TPEditMultiple::Exchange(bool toClones) {
  for (auto& [source, clone] : m_Sources) {
    // Half pairs have nothing to swap; clones without a source are handled through the added list
    // below.
    if (!source || !clone) continue;
    EPattern* from = toClones ? source : clone;
    EPattern* to = toClones ? clone : source;
    if (POSITION at = m_pProject->Find(from)) m_pProject->SetAt(at, to);
    EPattern::TransferCopies(from, to);
  }
  for (POSITION pos = m_Added.GetHeadPosition(); pos;) {
    EPattern* p = m_Added.GetNextPattern(pos);
    if (toClones) {
      // The search keeps a pattern from being listed twice.
      if (!m_pProject->Find(p)) m_pProject->AddTail(p);
    } else if (POSITION at = m_pProject->Find(p)) {
      m_pProject->RemoveAt(at);
    }
  }
  // Ownership changes with the exchange, so the destructor deletes the side that is out of the
  // project.
  m_bApplied = toClones;
}

void TPEditMultiple::Undo(CDocument* /*doc*/) { Exchange(false); }

void TPEditMultiple::Redo(CDocument* /*doc*/) { Exchange(true); }
