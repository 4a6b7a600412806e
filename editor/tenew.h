// The base of every creation task: a new element drawn out with the mouse or from
// points typed in the status tool bar, added to the pattern when the task ends.
//
// The element belongs to the task while it is drawn (deleted on cancel), to the
// pattern after the task ended, and to the task again after an undo (held) until a
// redo or the task's end.
#pragma once

#include "editor/edittask.h"

class TENew : public EditTask {
  DECLARE_DYNAMIC(TENew)
 public:
  // The commands through which a task shows its prompt (extra data: the text as a
  // const char*) and its creation mode (extra data: a pointer to the UINT).
  static constexpr UINT ID_CREATION_PROMPT = 1326;
  static constexpr UINT ID_CREATION_MODE = 1327;
  // The typed point kinds of the point entry ('A' and anything else is absolute).
  static constexpr int ENTRY_DELTA = 'D';
  static constexpr int ENTRY_POLAR = 'P';
  // The size of an element just begun, before the mouse drew it out.
  static constexpr double UNDRAWN = 0.00001;
  // A typed point this close to the one before it is the same point (a line of no
  // length, the polyline's end).
  static constexpr double SAME_TYPED_POINT = 0.001;

  TENew(ColorDC* dc, UINT mode, EPattern* pattern);
  // Frees the element it holds after an undo.
  ~TENew() override;

  // Takes a point left by the caller in the drawing context instead of the mouse's,
  // and snaps the first point when Ctrl started the task.
  void Begin(CPoint& point) override;
  // Ends without undo: End drops the unfinished element.
  bool Cancel() override;
  bool End() override;
  void InitTask() override;
  // Takes the created element out of the pattern, and puts it back at the list's end.
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // value in the user's unit (a polar entry: length and degrees); true when the task
  // took it. The base computes the typed target; each task then uses it.
  virtual bool EnterFP(point2d value, int kind);
  // Whether the task waits for a typed point.
  virtual bool InMode() = 0;

  point2d GetAccumMove() const;
  void SetAccumMove(const point2d& p) { m_AccumMove = p; }
  static void SetCreationPrompt(const char* text);
  static void SetCreationMode(UINT mode);

  bool IsHeld() const { return m_bHeld; }
  const point2d& GetTypedTarget() const { return m_TypedTarget; }

 protected:
  // The device point made relative to the drawing context's origin, as every creation
  // task's Begin takes it, then TENew::Begin.
  void BeginFromView(CPoint& point);
  // The element being drawn becomes the current element, owned by the task until
  // AppendCreated hands it to the pattern (a cancel or the task's end frees it).
  void SetNewElement(entity* e);
  // The common end of a finished element: appended to the pattern, its position kept
  // for undo and made the pattern's current element.
  void AppendCreated();
  // The element being drawn is given up and freed (a dialog was cancelled).
  void DropNewElement();
  // The element drawn out: taken off the screen before a change, drawn after it with
  // the status line (" - Snap On" when the step snapped).
  void EraseNew();
  void DrawNew();
  // A typed point that would make a zero-length piece: refused with the default beep.
  static bool RefuseTyped();
  // For tasks that attach to an element: the element under the device point (relative
  // to the origin) when it can carry a seam, is selected and the snap point lies on it,
  // with the snap point's distance along it; else null.
  entity* PickAttachOwner(const CPoint& point, double& distance);
  // The cursor of a tool that places an element (a text, a point) before its task
  // runs: noElement over nothing, onEdge over a selected element that can carry a
  // seam, the creation cursor over handle 0 of a selected element of kind ownKind.
  // False, and no cursor, over anything else.
  static bool ShowPlaceCursor(entity* e, int hitCode, int noElement, int onEdge, unsigned ownKind);
  // The square around a device point in which a start device point counts as not yet
  // moved (right and bottom edges excluded).
  bool StartDevNear(const point2d& p) const;

  point2d m_Spare;
  point2d m_TypedAbs;
  point2d m_TypedOffset;
  point2d m_TypedTarget;
  bool m_bHeld = false;
  bool m_bOwnsNew = false;  // m_pCurEnt is the unfinished element

 private:
  // The tasks whose typed polar points measure from the last fixed point, and those
  // that take an absolute pair as it is (radius, radii).
  static constexpr int ID_POLYLINE = 32839;
  static constexpr int ID_DIGITIZED_POLYLINE = 32843;
  static constexpr int ID_CIRCLE = 32841;
  static constexpr int ID_ELLIPSE = 32845;
};
