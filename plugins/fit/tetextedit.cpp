/*
 * Replaces a text by running two inner tasks as one undo step: one makes the new text, the other
 * deletes the old. Both are built in the constructor and run in End, and Undo and Redo pass on to
 * both.
 */
#include "plugins/fit/tetextedit.h"

#include "entities/etext.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "plugins/fit/fitpattern.h"
#include "plugins/fit/fitview.h"
#include "plugins/fit/tefitnewtext.h"
#include "plugins/fit/tetextdelete.h"

TETextEdit::TETextEdit(ColorDC* dc, FitView* view, EPattern* pattern, EText* text)
    : CTask(dc, 0), m_pView(view), m_pPattern(pattern), m_pOld(text) {
  m_pDelete = std::make_unique<TETextDelete>(dc, view, pattern, text, true);
  m_pNew = std::make_unique<TEFitNewText>(dc, view, pattern);
  // The middle of the old text, in device units with the scroll origin.
  if (text && pattern && dc && dc->GetTfm()) {
    // A text starting at (2, 1) with length 4 gives (4, 1), in the pattern's own coordinates.
    const point2d own = text->GetStartPt() + point2d(text->GetLength() / 2.0, 0.0);
    m_At = dc->GetTfm()->P2P(PlacedPoint(*pattern, own)) + dc->GetOrigin();
  }
}

TETextEdit::~TETextEdit() = default;

bool TETextEdit::End() {
  // A second call must not make another text.
  if (m_bDone) return true;
  if (!m_pOld) return false;
  CPoint at = m_At;
  m_pNew->Begin(at);
  // The old values go in before Confirm, so that they are there when the new text is confirmed.
  if (EText* made = m_pNew->GetText()) {
    made->SetText(m_pOld->GetText().c_str());
    made->SetHeight(m_pOld->GetHeight());
    made->SetRotation(m_pOld->GetRotation().rads);
    made->SetCharAngle(m_pOld->GetCharAngle().rads);
  }
  m_pNew->Confirm();
  m_pNew->Continue(0, at);
  if (!m_pNew->m_bCancel && m_pNew->End()) {
    CPoint none;
    // Reached after the new text has ended well, so a cancelled entry leaves the old one in place.
    m_pDelete->Begin(none);
    if (m_pDelete->End()) {
      m_bDone = true;
      return true;
    }
  }
  m_pNew->m_bCancel = true;
  m_pDelete->m_bCancel = true;
  return false;
}

void TETextEdit::Undo(CDocument* doc) {
  m_pNew->Undo(doc);
  m_pDelete->Undo(doc);
}

void TETextEdit::Redo(CDocument* doc) {
  m_pDelete->Redo(doc);
  m_pNew->Redo(doc);
}
