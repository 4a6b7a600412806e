/*
 * Runs the base text task with the drawing transform set in the pattern's rotation and position
 * during Begin and Continue. End runs outside that frame, between the view's PreEvents and a
 * redraw.
 */
#include "plugins/fit/tefitnewtext.h"

#include "entities/etext.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "plugins/fit/fitview.h"

namespace {

// The drawing transform placed in the pattern's frame for the life of the object.
class PatternFrame {
 public:
  // tfm_ stays set only if an origin was imposed, so the destructor disposes just that one; a null
  // dc or pattern makes the guard do nothing.
  PatternFrame(ColorDC* dc, EPattern* p) : tfm_(dc ? dc->GetTfm() : nullptr) {
    if (tfm_ && p) tfm_->ImposeOrigin(p->GetRotation(), p->GetPosition());
    else tfm_ = nullptr;
  }
  ~PatternFrame() {
    if (tfm_) tfm_->DisposeOrigin();
  }
  PatternFrame(const PatternFrame&) = delete;
  PatternFrame& operator=(const PatternFrame&) = delete;

 private:
  tfm2d* tfm_;
};

}  // namespace

TEFitNewText::TEFitNewText(ColorDC* dc, FitView* view, EPattern* pattern)
    : TENewText(dc, 0, pattern), m_pView(view) {}

EText* TEFitNewText::GetText() const { return dynamic_cast<EText*>(m_pCurEnt); }

void TEFitNewText::Begin(CPoint& point) {
  // Kept because End receives no point but has to hand one to PreEvents.
  m_At = point;
  PatternFrame frame(m_pDC, m_pPattern);
  TENewText::Begin(point);
}

bool TEFitNewText::Continue(UINT flags, CPoint& point) {
  PatternFrame frame(m_pDC, m_pPattern);
  return TENewText::Continue(flags, point);
}

bool TEFitNewText::End() {
  if (m_pView) m_pView->PreEvents(&m_At);
  const bool made = TENewText::End();
  if (m_pView) {
    if (made) m_pView->Redraw();
    else if (m_pView->GetHost().HasCapture()) m_pView->GetHost().ReleaseCapture();
  }
  return made;
}
