// The base of every task of the pattern editor: the edited pattern, the element the
// task works on, the elements it moves (its event nodes, positions in the pattern's
// element list), the mouse points in inches, and the snapping: the search for the
// point to snap to, the snap-point sets it reads, the snap cursor and the status line.
//
// Ownership: what is in the pattern belongs to the pattern; the removed-elements list
// and the work array belong to the task. The list object goes with the task; its
// elements only while m_bOwnRemoved says the task holds them.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/snapindex.h"
#include "geometry/cpoly.h"
#include "geometry/point2d.h"
#include "model/task.h"
#include "platform/carray.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDocument;
class CEntityList;
class ColorDC;
class CView;
class entity;
class EPattern;

class EditTask : public CTask {
  DECLARE_DYNAMIC(EditTask)
 public:
  // Snap kinds: the kinds elements give their snap points, the bits of the snap mask
  // (EditTaskManager::SnapType) and the kind of the point a search found.
  enum SnapKind : unsigned {
    SNAP_MID = 1,
    SNAP_END = 2,
    SNAP_START = 4,
    SNAP_CENTER = 8,        // element centres; guide points
    SNAP_INTERSECT = 16,    // element intersections; guide crossings
    SNAP_GUIDES = 32,       // all guide snapping; the nearest point on a guide
    SNAP_PERPENDICULAR = 64,
    SNAP_TANGENT = 128,
    SNAP_ATTACHED = 256,    // notches and button rows
    SNAP_ALL = 0xFFFFFFFFu
  };

  // The bit a click that fixes a point adds to the mouse flags of Continue.
  static constexpr UINT FLAG_FIX_POINT = 0x10;
  // The flag word bits and kinds the selection checks use (entity::GetPUTFlags).
  static constexpr WORD FLAG_SELECTED = 0x8000;
  static constexpr WORD FLAG_CLOSED = 0x0100;
  static constexpr unsigned KIND_SYMMETRY_LINE = 12;

  // Cursor resources: snapping on but nothing found, and the creation and handle
  // cursor. SnapCursor gives the cursor of a snap kind.
  static constexpr int CURSOR_SNAP_ON = 131;
  static constexpr int CURSOR_CREATE = 151;
  static int SnapCursor(unsigned kind);

  // The snap-point sets every task shares, rebuilt by LoadSnapPts.
  static CPoly GuideCenterPts;  // each guide's defining point
  static CPoly GuideEntPts;     // guides crossing elements
  static CPoly GuideGuidePts;   // guides crossing each other
  static CPoly PerpPts;         // feet of perpendiculars from the current element
  static CPoly TangentPts;      // tangent points with the current element
  static CPoly DynEntPts;       // points of the attached elements of the others

  // start: the start point in device units, when the caller has one.
  EditTask(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
           const CPoint* start = nullptr);
  ~EditTask() override;

  // The press point goes to inches, the task finds its element and snaps its start to
  // the handle pressed; with nothing selected the task asks to be cancelled.
  void Begin(CPoint& point) override;
  // Ends, then undoes what was done.
  bool Cancel() override;
  bool Confirm() override { return true; }
  // The first move switches to fast drawing; every move takes the point in inches.
  bool Continue(UINT flags, CPoint& point) override;
  // Back to full drawing; the idle status line.
  bool End() override;
  CString GetDescription() override;
  int GetTaskID() override { return 0; }
  void InitTask() override;
  UINT GetMode() override { return 0; }
  void ShiftGears(bool fast) override;
  // Both give the selection and the current element back as they were.
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  // With checkCurrent, whether the element passes (selected as value and mask ask, of
  // at least minKind, not the symmetry line); with collect, the matching elements
  // become the event nodes. False when nothing passes.
  virtual bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                int collect);
  // True when the task set the cursor for the element under the mouse.
  virtual bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode);

  // Snapping.
  void InitSnap();
  void LoadSnapPts();
  // The snap sets are read again at the next search (after the pattern changed).
  void SnapPtsChanged() { m_bSnapPtsLoaded = false; }
  // Only the current element changed (a vertex was added to it): its perpendicular
  // feet and tangent points are found again at the next search.
  void CurrentElementChanged() { m_bCurrentPtsLoaded = false; }
  bool SnapPtsLoaded() const { return m_bSnapPtsLoaded; }
  void FindBestSnapTo();
  // The offset of one mouse step: to the snap point with Ctrl in flags, else to the
  // mouse point; the step ends at the snap point.
  point2d SnapMove(UINT flags);
  bool SetSnapCursor(UINT flags);
  // Shift without Ctrl keeps the current point on the horizontal or vertical through
  // the start point: 1, else 0.
  int ConstrainMousePt(UINT flags);
  // The search over every element as the rule reads, for comparison with the index.
  void UseLiteralSnapSearch(bool on) { m_bLiteralSnap = on; }

  // Moving the event nodes: Move erases, moves and draws them; MoveEventNodes only
  // moves (whole elements when the task was started with Ctrl).
  void Move(point2d offset, UINT code);
  void MoveEventNodes(point2d offset, UINT code);
  void ClearAccumMove(const point2d& p);

  // For work done elsewhere that the manager records as done.
  void RegisterTask();
  void RestoreSelection();
  // The status line: the task's description (the idle text without a task), extra
  // text, and " - Snap On"; to the main window.
  static void ReportEventStatus(EditTask* task, bool snapped, const char* extra);

  // The event nodes' hit codes, read again (after the nodes were chosen).
  void ReadEventHitCodes();

  // What the manager and the tools read.
  EPattern* GetPattern() const { return m_pPattern; }
  entity* GetCurEnt() const { return m_pCurEnt; }
  bool IsSnapped() const { return m_bSnapped; }
  const point2d& GetSnapPt() const { return m_SnapPt; }
  unsigned GetSnapKind() const { return m_nSnapKind; }
  int GetSavedHitCode() const { return m_nSavedHitCode; }
  POSITION GetSavedPos() const { return m_SavedPos; }
  bool GetReCenterAtEnd() const { return m_bReCenterAtEnd; }
  void ClearAddedToOriginals() { m_bAddedToOriginals = false; }
  bool IsAddedToOriginals() const { return m_bAddedToOriginals; }
  const CPtrArray& GetEventNodes() const { return m_EvNodes; }
  const point2d& GetStartPt() const { return m_StartPt; }
  const point2d& GetPrevPt() const { return m_PrevPt; }
  const point2d& GetCurPt() const { return m_CurPt; }

  // Device units of the view and inches, through the drawing context's transform.
  point2d ToInches(const CPoint& device) const;
  CPoint ToDevice(const point2d& inches) const;

 protected:
  // The event nodes' elements drawn in the drawing context's current mode.
  void ShowEventNodes();
  void EraseEventNodes();
  void DrawEventNodes();
  // The snap window in inches, squared, capped as the search's first best.
  double SnapLimit2() const;
  // The element stage of the search: the nearest element point within the window.
  void FindElementSnap(double limit2, SnapCandidate& best);
  // The sets that depend on the current element: perpendicular feet and tangents.
  void LoadCurrentElementPts();

  point2d m_StartPt;
  CPoint m_StartDevPt;
  CUIntArray m_EvHitCodes;
  CPtrArray m_EvNodes;
  point2d m_PrevPt;
  point2d m_AccumMove;
  point2d m_CurPt;
  bool m_bAddedToOriginals = false;
  CEntityList* m_pOriginals;  // the view's originals layer; not owned; may be null
  EPattern* m_pPattern;        // not owned
  entity* m_pCurEnt = nullptr;
  CPtrArray* m_pWorkArray = nullptr;  // owned
  CEntityList* m_pRemoved = nullptr;  // owned; its elements while m_bOwnRemoved
  bool m_bOwnRemoved = false;
  bool m_bReCenterAtEnd = true;
  bool m_bSnapPtsLoaded = false;
  bool m_bCurrentPtsLoaded = false;
  point2d m_SnapPt;
  bool m_bSnapped = false;
  unsigned m_nSnapKind = 0;
  POSITION m_SavedPos = nullptr;
  int m_nSavedHitCode = -1;

 private:
  // The element points of the pattern for this task's searches, and the elements read
  // as they are at each search (event nodes that move while no element is current).
  static CSnapPtIndex ElementPts;
  struct LiveElement {
    entity* e;
    unsigned order;
  };
  static std::vector<LiveElement> LiveElements;
  static const EditTask* ElementPtsOwner;
  bool m_bLiteralSnap = false;
};
