// The construction guide tools: a right click places a guide at the snap point under
// the mouse (a selected element's handle, or the drawing origin), or removes the guide
// whose defining point it lands on. Point, angle, tangent, distance (circle) and
// point-to-point guides; the last takes a second click for its other end.
#pragma once

#include "editor/tools/cetool.h"
#include "geometry/point2d.h"

class guide;
class Pt2PtGuide;
class entity;

class CConstructTool : public CETool {
  DECLARE_DYNAMIC(CConstructTool)
 public:
  // A right click this near (pixels) a guide's defining point removes it; the cursor
  // says so a little farther out.
  static constexpr int REMOVE_PIXELS = 3;
  static constexpr int CURSOR_PIXELS = 4;

  CConstructTool() : CConstructTool(147, 140, 141) {}

  using CETool::OnMouseMove;
  using CETool::OnRButtonDown;
  using CETool::SetCursor;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  // Moves are the tool's: no feedback, no task.
  bool OnMouseMove(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;
  // A handle pressed places a guide rather than moving the element.
  int BeginEditTask(CEditorView* view, UINT flags, int x, int y, int kind, int hitCode, bool selected) override;

  // The guide made at p on e (may be null); null when its dialog was cancelled.
  virtual guide* MakeGuide(CEditorView* view, const point2d& p, entity* e);

  // The snap point under the view's current point: a selected element's hit handle
  // (e gets that element), or the drawing origin for a click beside it.
  bool GuidePoint(CEditorView* view, point2d& out, entity*& e) const;

 protected:
  CConstructTool(int freeCursor, int pointCursor, int deleteCursor)
      : m_nFreeCursor(freeCursor), m_nPointCursor(pointCursor), m_nDeleteCursor(deleteCursor) {}
  // The tangent tool needs an element's handle; the origin is no guide point for it.
  virtual bool OriginIsPoint() const { return true; }
  // What a right click with a guide point places.
  virtual void PlaceAt(CEditorView* view, const point2d& at, entity* e);
  // The guide whose defining point is within pixels of the device point, -1 when none.
  static int GuideAt(CEditorView* view, CPoint at, int pixels);
  // The base step, then a click on a guide's point removes it: true when either
  // happened (used tells whether the button counts as used).
  bool RemoveStep(UINT flags, CPoint point, CEditorView* view, bool& used);
  static void AddGuide(CEditorView* view, guide* g);

  int m_nFreeCursor, m_nPointCursor, m_nDeleteCursor;
};

// Angle guides at the default angle ("Create Angle Guide").
class CConstructTool2 : public CConstructTool {
  DECLARE_DYNAMIC(CConstructTool2)
 public:
  CConstructTool2() : CConstructTool(148, 142, 143) {}
  guide* MakeGuide(CEditorView* view, const point2d& p, entity* e) override;
};

// Tangent guides along the element at its handle, or a pair at the preset offset.
class CConstructTool3 : public CConstructTool {
  DECLARE_DYNAMIC(CConstructTool3)
 public:
  CConstructTool3() : CConstructTool(149, 168, 169) {}
  guide* MakeGuide(CEditorView* view, const point2d& p, entity* e) override;
  // The direction of e at p, as the tangent guides take it.
  static point2d Direction(entity* e, const point2d& p);

 protected:
  bool OriginIsPoint() const override { return false; }
  // One guide along the element, or a pair at the preset offset either side.
  void PlaceAt(CEditorView* view, const point2d& at, entity* e) override;
  // The offsets dialog when it shows: false when cancelled.
  static bool AskOffset(CEditorView* view);
};

// Circle guides of the default distance ("Create Circle Guide").
class CConstructTool4 : public CConstructTool {
  DECLARE_DYNAMIC(CConstructTool4)
 public:
  CConstructTool4() : CConstructTool(150, 800, 167) {}
  guide* MakeGuide(CEditorView* view, const point2d& p, entity* e) override;
};

// Point-to-point guides: the first click starts one, the second ends it; a click on
// nothing between them discards it.
class CConstructTool5 : public CConstructTool {
  DECLARE_DYNAMIC(CConstructTool5)
 public:
  static constexpr int CURSOR_PLACING = 194;
  CConstructTool5() : CConstructTool(104, 192, 193) {}
  ~CConstructTool5() override;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CPatternView* view) override;
  guide* MakeGuide(CEditorView* view, const point2d& p, entity* e) override;
  bool Placing() const { return m_bPlacing; }

 private:
  Pt2PtGuide* m_pGuide = nullptr;  // owned until it joins the guides
  bool m_bPlacing = false;
};
