/*
 * Puts the elements handed over at construction into the pattern, in one step. The first Continue
 * clears the old selection, shifts the new elements, appends them and asks the view to copy them;
 * later calls do nothing. Undo and Redo unlink and relink the same nodes.
 */
#include "editor/tasks/tepaste.h"

#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/winmsg.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(TEPaste, TEModify)

TEPaste::TEPaste(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start,
                 CEntityList& scrap, CWnd* view)
    : TEModify(dc, mode, pattern, originals, start), m_pView(view) {
  while (!scrap.IsEmpty()) m_Scrap.AddTail(scrap.RemoveHead());
}

// Continue empties this list as it pastes, so only elements that never reached the pattern are
// freed here.
TEPaste::~TEPaste() { m_Scrap.DestroyAll(); }

bool TEPaste::ConfirmSelection(entity*& e, WORD /*value*/, WORD /*mask*/, WORD /*minKind*/, int /*checkCurrent*/,
                               int /*collect*/) {
  if (m_pPattern) m_SavedPos = m_pPattern->GetCurPos();
  if (e) m_nSavedHitCode = e->GetHitCode();
  return true;
}

bool TEPaste::Continue(UINT flags, CPoint& point) {
  if (m_bStepped) return false;
  m_bStepped = true;
  EditTask::Continue(flags, point);
  if (!m_pPattern) return false;
  if (m_pDC)
    m_pPattern->Deselect(*m_pDC);
  else
    List().Deselect();
  m_EvNodes.RemoveAll();
  m_EvHitCodes.RemoveAll();
  // The nodes are gathered by their selected flag further down, so the old selection has to be
  // cleared and this one set before that.
  for (POSITION pos = m_Scrap.GetHeadPosition(); pos;) {
    entity* e = m_Scrap.GetNextEntity(pos);
    e->SetSelected(true);
    e->SetRoundTrip(false);
  }
  m_Scrap.Move(point2d(SHIFT, SHIFT), 1, 0, 0);
  while (!m_Scrap.IsEmpty()) {
    entity* e = m_Scrap.RemoveHead();
    WorkNodes().Add(List().AddTail(e));
    DrawElement(e);
  }
  List().GetNodes(m_EvNodes, FLAG_SELECTED, FLAG_SELECTED);
  ReadEventHitCodes();
  // Posting queues the command, so the copy starts after this call has sent it, with the new
  // elements already in the pattern and selected.
  if (m_pView) m_pView->PostMessage(WM_COMMAND, ID_EDIT_COPY, 0);
  return false;
}

void TEPaste::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  UnlinkWorkNodes();
}

void TEPaste::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  RelinkWorkNodes();
}
