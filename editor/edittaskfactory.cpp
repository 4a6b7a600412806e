#include "editor/edittaskfactory.h"

#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/tasks/cdarttransfertask.h"
#include "editor/tasks/cpleattask.h"
#include "editor/tasks/cslashtask.h"
#include "editor/tasks/teablinetriangulation.h"
#include "editor/tasks/teadddeletepoint.h"
#include "editor/tasks/teaddseam.h"
#include "editor/tasks/tearcfillet.h"
#include "editor/tasks/tearcoffset.h"
#include "editor/tasks/tebezierfit.h"
#include "editor/tasks/tebreak.h"
#include "editor/tasks/tebreakatcorner.h"
#include "editor/tasks/tebreakentity.h"
#include "editor/tasks/tecelltriangulation.h"
#include "editor/tasks/tecirclestopoints.h"
#include "editor/tasks/teclosedoff.h"
#include "editor/tasks/teclosedon.h"
#include "editor/tasks/teconvertseams.h"
#include "editor/tasks/teconverttolines.h"
#include "editor/tasks/teconverttopolyline.h"
#include "editor/tasks/tecreatenotch.h"
#include "editor/tasks/tecutselection.h"
#include "editor/tasks/tedeletepointsbyframe.h"
#include "editor/tasks/tedeleteselection.h"
#include "editor/tasks/tedrilltocircles.h"
#include "editor/tasks/teduplicate.h"
#include "editor/tasks/teeditnotches.h"
#include "editor/tasks/teeditseamcorner.h"
#include "editor/tasks/teextendtrim.h"
#include "editor/tasks/tefillpolararray.h"
#include "editor/tasks/tefillrectarray.h"
#include "editor/tasks/tefitarc.h"
#include "editor/tasks/teflip.h"
#include "editor/tasks/tefontelement.h"
#include "editor/tasks/tefonttoentities.h"
#include "editor/tasks/tegridlines.h"
#include "editor/tasks/tegroupalign.h"
#include "editor/tasks/tejoin.h"
#include "editor/tasks/temirror.h"
#include "editor/tasks/temirrorsymmetry.h"
#include "editor/tasks/temove.h"
#include "editor/tasks/temoveinc.h"
#include "editor/tasks/temoveprop.h"
#include "editor/tasks/teoffset.h"
#include "editor/tasks/tepaste.h"
#include "editor/tasks/teresizefont.h"
#include "editor/tasks/tereverse.h"
#include "editor/tasks/terotate.h"
#include "editor/tasks/terotateinc.h"
#include "editor/tasks/tescale.h"
#include "editor/tasks/tescaleselection.h"
#include "editor/tasks/tesetlength.h"
#include "editor/tasks/tesetorigin.h"
#include "editor/tasks/tesetsymmetryline.h"
#include "editor/tasks/tesplinecurve.h"
#include "editor/tasks/tethinpoints.h"
#include "editor/tasks/tetriangletriangulation.h"
#include "entities/efont.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "model/epattern.h"

namespace {

EditTaskFactory*& Installed() {
  static EditTaskFactory* factory = nullptr;
  return factory;
}

// The outline text a font task works on: the one named, else the current element.
EFont* FontOf(const EditTaskArgs& a) {
  entity* e = a.element ? a.element : a.pattern ? a.pattern->GetCurEnt() : nullptr;
  return dynamic_cast<EFont*>(e);
}

// The drawing position of a device point of the view (the grid's middle).
point2d DrawingAt(const EditTaskArgs& a, const CPoint& device) {
  if (a.dc && a.dc->GetTfm()) return a.dc->GetTfm()->P2P(device);
  return point2d(device.x, device.y);
}

}  // namespace

// One case per task. Commands are named by their command id, gestures by the constants
// of the header, and the tasks of the modifying tools by the task's own id.
EditTask* EditTaskFactory::Make(UINT id, const EditTaskArgs& a) {
  ColorDC* dc = a.dc;
  const UINT mode = a.mode;
  EPattern* p = a.pattern;
  CEntityList* o = a.originals;
  const CPoint* at = &a.press;
  switch (id) {
    // Moves and turns.
    case MOVE: return new TEMove(dc, mode, p, o, at, a.view);
    case ROTATE: return new TERotate(dc, mode, p, o, at, a.view);
    case MOVE_PROP: return new TEMoveProp(dc, mode, p, o, at);
    case MOVE_INC: return new TEMoveInc(dc, mode, p, o, at, a.value);
    case TERotateInc::ID: return new TERotateInc(dc, mode, p, o, at, a.number);
    case TEFlip::ID: return new TEFlip(dc, mode, p, o, at, a.kind == 1);
    case TEScale::ID: return new TEScale(a.value.x, a.value.y, dc, mode, p, o, at, static_cast<unsigned>(a.kind));
    case TEScaleSelection::ID:
      return new TEScaleSelection(a.value.x, a.value.y, dc, mode, p, o, at, static_cast<unsigned>(a.kind));
    case SET_ORIGIN: return new TESetOrigin(dc, mode, p, o, at);
    case TEMirror::ID: return new TEMirror(dc, mode, p, o, at);
    case TEGroupAlign::ID: return new TEGroupAlign(dc, mode, p, o, at);
    case TESetLength::ID: return new TESetLength(a.number, dc, mode, p, o, at);

    // Copies: duplicates and arrays, offsets, the grid, paste.
    case TEDuplicate::ID:
      if (a.kind == 1) return new TEFillRectArray(dc, mode, p, o, at, a.steps.x, a.steps.y, a.counts[0], a.counts[1]);
      if (a.kind == 2) return new TEFillPolarArray(dc, mode, p, o, at, a.number, a.counts[0]);
      return new TEDuplicate(dc, mode, p, o, at);
    case TEOffset::ID: return new TEOffset(dc, mode, p, o, at, a.number);
    case GRID:
      return new TEGridLines(a.value.x, a.value.y, DrawingAt(a, a.press), dc, mode, p);
    case TEPaste::ID: {
      // The clipboard is read now: a block that cannot be read pastes nothing and
      // leaves no step (the view has told why).
      CEntityList scrap;
      if (a.view && !a.view->SerializeFromClipboard(scrap)) return nullptr;
      return new TEPaste(dc, mode, p, o, at, scrap, a.view ? a.view->GetWnd() : nullptr);
    }
    case TEDeleteSelection::ID: return new TEDeleteSelection(dc, mode, p, o, at);
    case TECutSelection::ID: return new TECutSelection(dc, mode, p, o, at);

    // Seams, joins and conversions.
    case TEAddSeam::ID: return new TEAddSeam(a.number, dc, mode, p, o, at);
    case SEAM_CORNER: return new TEEditSeamCorner(dc, mode, p, o, at, a.elements);
    case SEAMS_TO_ELEMENTS: return new TEConvertSeams(dc, mode, p, o, at);
    case TEJoin::ID: return new TEJoin(dc, mode, p, o, at, a.kind);
    case TEConvertToLines::ID: return new TEConvertToLines(dc, mode, p, o, at);
    case TEConvertToPolyline::ID: return new TEConvertToPolyline(dc, mode, p, o, at);
    case TEReverse::ID: return new TEReverse(dc, mode, p, o, at);
    case TEClosedOff::ID: return new TEClosedOff(dc, mode, p, o, at);
    case TEClosedOn::ID: return new TEClosedOn(dc, mode, p, o, at);
    case TESplineCurve::ID_ON: return new TESplineCurve(dc, mode, p, o, at, a.kind == 1);
    case TEThinPoints::ID: return new TEThinPoints(dc, mode, p, o, at);
    case TEDeletePointsByFrame::ID: return new TEDeletePointsByFrame(dc, mode, p, o, at);
    case TEAddDeletePoint::ID_ADD: return new TEAddDeletePoint(dc, mode, p, o, at, true);
    case TEAddDeletePoint::ID_DELETE: return new TEAddDeletePoint(dc, mode, p, o, at, false);

    // Arcs and curves.
    case TEArcFillet::ID: return new TEArcFillet(dc, mode, p, o, at);
    case TEFitArc::ID: return new TEFitArc(dc, mode, p, o, at);
    case ARC_OFFSET:
    case TEArcOffset::ID: return new TEArcOffset(dc, mode, p, o, at);
    case TEBezierFit::ID: return new TEBezierFit(dc, mode, p, o, at);

    // Breaks, extend and trim.
    case TEBreak::ID: return new TEBreak(dc, mode, p, o, at);
    case TEBreakAtCorner::ID: return new TEBreakAtCorner(dc, mode, p, o, at);
    case TEBreakEntity::ID: return new TEBreakEntity(dc, mode, p, o, at, a.element);
    case TEExtendTrim::ID: return new TEExtendTrim(dc, mode, p, o, at);
    case CSlashTask::ID: return new CSlashTask(dc, mode, p, o, at);
    case CPleatTask::ID: return new CPleatTask(dc, mode, p, o, at);
    case CDartTransferTask::ID: return new CDartTransferTask(dc, mode, p, o, at);

    // Triangulation and the symmetry line.
    case TETriangleTriangulation::ID: return new TETriangleTriangulation(dc, mode, p, o, at, a.view);
    case TEABLineTriangulation::ID: return new TEABLineTriangulation(dc, mode, p, o, at, a.view);
    case TECellTriangulation::ID: return new TECellTriangulation(dc, mode, p, o, at, a.view);
    case SET_SYMMETRY: return new TESetSymmetryLine(dc, mode, p, o, at);
    case MIRROR_SYMMETRY: return new TEMirrorSymmetry(dc, mode, p, o, at);

    // Notches, drill holes, circles and outline text.
    case EDIT_NOTCHES: return new TEEditNotches(dc, mode, p, o, at, a.view);
    case TECreateNotch::ID: return new TECreateNotch(dc, mode, p);
    case TEDrillToCircles::ID: return new TEDrillToCircles(dc, p, a.view);
    case TECirclesToPoints::ID: return new TECirclesToPoints(dc, p, a.view);
    case TEFontToEntities::ID: return new TEFontToEntities(dc, p, a.view);
    case RESIZE_FONT: return new TEResizeFont(dc, p, a.view, FontOf(a), a.kind);
    case FONT_ELEMENT: return new TEFontElement(dc, p, a.view, FontOf(a));
    default:
      return nullptr;
  }
}

bool EditTaskFactory::Update(CTask* task, UINT id, const EditTaskArgs& a) {
  switch (id) {
    case MOVE_INC:
      if (auto* move = dynamic_cast<TEMoveInc*>(task)) {
        move->SetIncrement(a.value);
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool EditTaskFactory::Has(UINT id) {
  EditTaskArgs none;
  EditTask* task = Make(id, none);
  delete task;
  return task != nullptr;
}

EditTaskFactory& EditTaskFactory::Current() {
  static EditTaskFactory editor;
  return Installed() ? *Installed() : editor;
}

void EditTaskFactory::Install(EditTaskFactory* factory) { Installed() = factory; }
