// The nesting moves of the marker table: a drag of one copy or of a block of selected
// copies that stops at the first contact with the spacing kept, a push of the selected
// copies toward a table edge with the arrow keys, and a push toward the cursor with the
// right button. Each is one undoable task; a move of zero length leaves no undo step.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "app/marker/nestcontact.h"
#include "geometry/angle.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/point2d.h"
#include "model/copy.h"
#include "model/copytask.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CBitmap;
class CTable;
class ColorDC;
class Material;

// Cursors the moves show besides the program's own (system cursors, not resources).
constexpr int NEST_CURSOR_NORTH_SOUTH = -3;
constexpr int NEST_CURSOR_WEST_EAST = -4;

// The drag of one copy.
class CNestMoveTask : public CopyTask {
 public:
  // mode: the move mode command (Move Freely, Nestle, Directed Nestle, Constrain).
  CNestMoveTask(ColorDC* dc, Material* material, CCopyList* copies, UINT flags, int mode, double materialWidth,
                double tableLength, CTable* table, CBitmap* bitmap, bool snapHorzStripes, bool snapVertStripes);
  ~CNestMoveTask() override;

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override;
  int GetTaskID() override { return m_nNestMode; }
  // The box of the current copy.
  void InitTask() override;
  // Shift constrains the drag to an axis; Space toggles Nestle and Move Freely.
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  // The mode after the keys handled since it was last asked.
  UINT GetMode() override;
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  // With Shift alone the cursor keeps to the axis it moved most along from the
  // constraint start; true then.
  virtual bool ConstrainAxis(UINT flags);
  // Whether the contact search looks at the other copy for the current step.
  virtual bool IsNear(const Copy* other);

  // The sum of the steps applied.
  const point2d& GetOffset() const { return m_Offset; }
  Copy* GetCopy() const { return m_pCopy; }
  const NestStep& GetStep() const { return m_Step; }
  double GetEdgeClearance() const { return m_dEdge; }
  const line& GetRubberBand() const { return m_Band; }
  // The search over every other copy instead of the index: the reference that tests
  // and the benchmark compare with.
  void UseLiteralSearch(bool on) { m_bLiteral = on; }

 protected:
  point2d ToTable(const CPoint& point) const;
  // Erases or draws the rubber band (exclusive-or).
  void ShowBand();
  // The drag continue: the cursor, the band and one step toward it.
  void DragTo(UINT flags, CPoint& point);
  // One step of the drag to m_Step.d.
  void NestleStep();
  // The clamp, the stripe snapping when asked, and the contact search (skipped in Move
  // Freely unless always): NEST_BLOCKED, NEST_FREE, or NEST_LIMITED (also when the
  // clamp leaves no move, with d zero).
  int LimitStep(bool stripes, bool alwaysSearch);
  int Search();
  void SnapToStripes(bool& snappedX, bool& snappedY);
  // Adds the step to the offset and shifts what moves in place.
  virtual void ApplyStep(const point2d& d);
  // The outline and the reference point the search moves, and how far from that point
  // a copy may lie for IsNear to hold (less its own radius).
  virtual const CPoly& MovingOutline() const;
  virtual point2d MovingPosition() const;
  virtual double NearReach() const;
  // The copies the search looks at, in table order.
  virtual void CollectOthers(std::vector<Copy*>& out);
  // The end of a drag: fast drawing off, the background dropped, the band erased.
  void FinishDrag();
  // Position, outline, placed elements shifted, the copy not rebuilt.
  static void ShiftCopy(Copy* copy, const point2d& d);
  // Where each moved copy stood before the task and after it: undo and redo put the
  // copies back exactly, whatever rounding the steps had.
  struct Placement {
    Copy* copy;
    point2d from, to;
  };
  void RecordStart(Copy* copy);
  void RecordEnds();
  // Every recorded copy at its start or end, rebuilt; selected when asked.
  void PlaceCopies(bool atEnd, bool select);
  void Refresh(CDocument* doc);

  point2d m_MaxPt, m_MinPt;  // the box of what moves
  NestStep m_Step;           // d, L and the direction of the current step
  point2d m_GrabOffset;      // cursor minus the moving position at the press
  point2d m_PrevPt, m_ConstrainStart, m_CurPt;
  double m_dEdge;            // the edge clearance
  double m_dSpacing;         // between copies
  line m_Band;
  point2d m_Offset{0.0, 0.0};
  // The part of the offset shifted in place since the copies were last rebuilt: their
  // cached boxes lag behind by it.
  point2d m_Unbuilt{0.0, 0.0};
  int m_nNestMode;
  int m_nSavedMode;
  UINT m_nFlags;
  Copy* m_pCopy = nullptr;
  CCopyList m_StayList;  // the group task's copies that stay
  bool m_bSnapHorz, m_bSnapVert;
  bool m_bBandShown = false;
  bool m_bReselect = false;  // undo and redo select the moved copies
  bool m_bSpaceHandled = false;
  bool m_bShiftHandled = false;
  bool m_bStarted = false;  // the first move shifted into fast drawing
  bool m_bLiteral = false;
  bool m_bIndexed = false;
  NestContactIndex m_Index;
  std::vector<Copy*> m_Others;
  std::vector<Placement> m_Placements;
};

// A push of the selected copies to a table edge (arrow keys; with Control half a pixel).
class CArrowNestTask : public CNestMoveTask {
 public:
  // direction: 0 up, 1 down, 2 right, 3 left.
  CArrowNestTask(ColorDC* dc, Material* material, CCopyList* copies, bool control, int direction,
                 double materialWidth, double tableLength, CTable* table);

  void Begin(CPoint& point) override;
  bool Cancel() override;
  // Pushes and draws the copies; the single step ends there.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return "Arrow Nest"; }
  int GetTaskID() override { return 32878; }

  // Pushes every moving copy in turn, the one nearest the edge first; a blocked copy
  // stays and leaves the moving list. leftLimit: where a leftward push aims.
  void PushCopies(double leftLimit);
  void SetDirection(int direction) { m_nDirection = direction; }
  int GetDirection() const { return m_nDirection; }
  void SetLeftLimit(double limit) { m_dLeftLimit = limit; }
  // Each copy pushed and the sum of its pushes.
  const std::vector<std::pair<Copy*, point2d>>& GetDisplacements() const { return m_Moves; }

 protected:
  bool IsNear(const Copy* other) override;
  void CollectOthers(std::vector<Copy*>& out) override;
  void RecordMove(Copy* copy, const point2d& d);

  bool m_bControl;
  int m_nDirection;
  double m_dLeftLimit = 0.0;
  std::vector<std::pair<Copy*, point2d>> m_Moves;
};

// A drag of several selected copies as one block: the block's bounding rectangle meets
// the others.
class CGroupNestTask : public CNestMoveTask {
 public:
  CGroupNestTask(ColorDC* dc, Material* material, CCopyList* copies, Copy* clicked, UINT flags, int mode,
                 double materialWidth, double tableLength, CTable* table, CBitmap* bitmap);

  void Begin(CPoint& point) override;
  bool Confirm() override { return m_MoveList.GetCount() > 1; }
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return "Group Nest"; }
  // The copies that stay, the block's rectangle, centre and radius.
  void InitTask() override;
  bool IsNear(const Copy* other) override;

  const CPoly& GetGroupPolygon() const { return m_GroupPoly; }
  const point2d& GetGroupPosition() const { return m_GroupPos; }
  double GetGroupRadius() const { return m_dGroupRadius; }

 protected:
  void ApplyStep(const point2d& d) override;
  const CPoly& MovingOutline() const override { return m_GroupPoly; }
  point2d MovingPosition() const override { return m_GroupPos; }
  double NearReach() const override;
  void CollectOthers(std::vector<Copy*>& out) override;

  Copy* m_pClicked;
  double m_dGroupRadius = 0.0;
  point2d m_GroupPos;
  CPoly m_GroupPoly;
};

// A push of the clicked copy toward the cursor (right button), then along the axes.
class CDirectedNestTask : public CNestMoveTask {
 public:
  CDirectedNestTask(ColorDC* dc, Material* material, CCopyList* copies, UINT flags, int mode, double materialWidth,
                    double tableLength, Copy* clicked, CTable* table, CBitmap* bitmap);

  void Begin(CPoint& point) override;
  bool Confirm() override { return m_pCopy != nullptr; }
  // Aims: the band follows the cursor; nothing moves before the release.
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  int GetTaskID() override { return 32877; }

  double GetEdgeDistanceX() const { return m_dEdgeX; }
  double GetEdgeDistanceY() const { return m_dEdgeY; }

 protected:
  void CollectOthers(std::vector<Copy*>& out) override;
  // One push by d: clamped, searched and applied unless blocked.
  void Push(const point2d& d);

  double m_dEdgeX = 0.0;
  double m_dEdgeY = 0.0;
  point2d m_Start;
};
