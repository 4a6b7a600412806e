// The ordered list of element pointers every pattern piece, clipboard, task buffer and
// group is made of: ownership rules, node arrays for undo, selection, extents, moves
// and the archive record.
//
// The list does not own its elements: only DestroyAll deletes them. Copying or
// assigning a list copies the elements. Unlinked nodes go back to the list's free
// chain and node memory is released only by RemoveAll and the destructor, so a
// POSITION held in a node array stays valid memory after it has been detached.
#pragma once

#include "entities/entity.h"
#include "geometry/point2d.h"
#include "platform/carray.h"
#include "platform/coblist.h"
#include "platform/types.h"

class CArchive;
class ColorDC;
class CPoint;
class CPoly;
class CRect;
class tfm2d;

class CEntityList : public CObList {
  DECLARE_SERIAL(CEntityList)
 public:
  CEntityList();
  CEntityList(const CEntityList& other);
  CEntityList& operator=(const CEntityList& other);
  ~CEntityList() override;

  // Version of the element-list record read last (element and polygon records read
  // older layouts below 2). Loading also sets CArchive::m_nListVersion.
  static int VERSION;
  // Tolerance within which end points count as meeting, inches.
  static double PERIM_PT_TOL;
  // Snapping distance, device units.
  static int SNAP_TO_DIST;
  static void ReadDefaults();

  // Typed access to the elements.
  entity* GetNextEntity(POSITION& pos) const { return static_cast<entity*>(GetNext(pos)); }
  entity* GetPrevEntity(POSITION& pos) const { return static_cast<entity*>(GetPrev(pos)); }
  entity* GetEntityAt(POSITION pos) const { return static_cast<entity*>(GetAt(pos)); }
  entity* GetHeadEntity() const { return static_cast<entity*>(GetHead()); }
  entity* GetTailEntity() const { return static_cast<entity*>(GetTail()); }

  // Storage and ownership.
  CEntityList* Clone() const;
  void Become(CEntityList& other);
  void DestroyAll();
  // Unlink only; the node returns to the free chain. Null on an empty list.
  entity* RemoveHead();
  entity* RemoveTail();
  void RemoveAt(POSITION pos);
  int IsInList(POSITION pos) const;
  void MoveToHead(POSITION pos);
  void MoveToTail(POSITION pos);
  void CompactEPolys();
  void ClearAlignSide(unsigned side);

  // Node arrays: CPtrArrays of POSITIONs of this list.
  void GetNodes(CPtrArray& nodes, unsigned value, unsigned mask) const;
  void ExcludeNodes(CPtrArray& nodes, unsigned value, unsigned mask);
  int GetNodesCodes(CPtrArray const& nodes, CUIntArray& codes) const;
  int IsInNodes(CPtrArray const& nodes, POSITION pos) const;
  void RemoveNodes(CPtrArray& nodes);
  void AddNodes(CPtrArray& nodes);
  void DeleteNodes(CPtrArray& nodes);
  void DestroyNodes(CPtrArray& nodes);
  void CopyNodes(CPtrArray const& nodes, CEntityList const& owner);
  void Extract(CEntityList& target, unsigned value, unsigned mask);
  void ExtractNodesTail(CPtrArray& nodes, CEntityList& target);
  void ExtractNodesHead(CPtrArray& nodes, CEntityList& target);
  void UndoNodes(CPtrArray const& nodes, CEntityList& other);
  void UndoNodesNoRemove(CPtrArray* nodes, CEntityList* other);
  void RedoNodes(CPtrArray& nodes, CEntityList& other);
  void SelectNodes(ColorDC& dc, CPtrArray const& nodes, int state, CUIntArray* codes);
  void ToggleSelectNodes(ColorDC& dc, CPtrArray const& nodes, int state, CUIntArray* codes);
  void ShowNodes(ColorDC& dc, CPtrArray const& nodes);
  void MinMaxNodes(CPtrArray& nodes, point2d& min, point2d& max) const;

  // Selection, hit tests and display.
  entity* MouseDown(tagPOINT point, tfm2d& tfm);
  entity* OnEntity(tagPOINT point, tfm2d& tfm) const;
  entity* Select(ColorDC& dc, CPoint& point);
  entity* SelectAdd(ColorDC& dc, CPoint& point);
  void SelToggle(ColorDC& dc, entity* e);
  int SelectAll(ColorDC& dc, unsigned flags);
  void SelFrame(ColorDC& dc, CRect& rect, unsigned flags);
  void Deselect();
  void Deselect(ColorDC& dc);
  int CountSel(int limit) const;
  entity* GetCurEnt();
  void ShowAll(ColorDC& dc, bool showControl);
  void ShowSel(ColorDC& dc, bool selected);

  // Extents and transforms.
  void MinMaxPts(point2d& min, point2d& max, bool selectedOnly) const;
  void MinMaxSel(point2d& min, point2d& max) const;
  int Balance(point2d& min, point2d& max, point2d& shift);
  void Move(point2d const& delta, int all, unsigned mode, int updateAttached);
  void XForm(tfm2d& tfm, int all, unsigned mode);

  void Serialize(CArchive& ar) override;

  // Perimeter, joining and seam closure (perimeter.cpp). The round-trip flag marks the
  // closed perimeter loop that OrderPerimeter puts at the head of the list; end points
  // meet within PERIM_PT_TOL on both axes, polylines join within CPoly::JOIN_TOL.
  bool OrderPerimeter(POSITION& last, bool separatePlotType2);
  // Clears the round-trip flag of every element after pos (of all when pos is null).
  void ClearRndTrp(POSITION pos);
  // The seam-capable element reaching farthest (larger of its maximum x and y).
  entity* FindOuterEnt(POSITION& pos) const;
  // Chain the open elements after pos (from the head when null) end to end.
  void OrderOtherSeams(POSITION pos);
  void OrderOtherPlotEnts(POSITION pos, bool reverse);
  int SortNodes(CPtrArray& nodes, point2d const& start, double tol) const;
  int SortNodesClosest(CPtrArray& nodes, point2d const& p, int after, double tol) const;
  // The run of connected nodes from index from; closed groups repeat their first node.
  // Returns the index after the group.
  int GetNextSeamGroup(CPtrArray const& nodes, int from, CPtrArray& group, int& closed) const;
  bool UpdateSeamClosures(bool orderPerimeter, bool separatePlotType2);
  void ConnectSelectedSeams();
  void ShowSeamInterconnects(ColorDC& dc) const;
  // The elements that meet at a picked seam corner.
  entity* SelectSeamEnt(ColorDC& dc, CPoint& point, CEntityList* out);
  entity* SelectSeamEntAdd(ColorDC& dc, CPoint& point, CEntityList* out);
  entity* SelectSeamEndEnts(ColorDC& dc, CPoint& point, CEntityList* out);
  // The cut line: the loop with its seam outlines and connectors, owned by the caller;
  // null without a loop.
  CEntityList* GetSeamlessRndTrp(bool moveNotches) const;
  int JoinPolys();
  int JoinPolys(ColorDC& dc, CPtrArray& nodes, CEntityList& removed, int& count);
  int JoinBezier(ColorDC& dc, CPtrArray& nodes, CEntityList& removed, int first);
  void BreakCorners();
  // Merges every element into one closed polygon; the list is emptied and its
  // elements deleted.
  void CvtToPoly(CPoly& out);
  void CvtToLinesPolys();

  // Asked between bases by the interactive joins: true when the window holding the
  // mouse capture has an Escape key press waiting. Null: never.
  static bool (*EscapeWaiting)();

 protected:
  void ShowSeamsIntrNodes(ColorDC& dc, CPtrArray const& nodes) const;

 private:
  // Relink a node of this list without giving up its POSITION.
  void MoveNodeAfter(POSITION node, POSITION after);
  void MoveNodeBefore(POSITION node, POSITION before);
  // The chaining of OrderOtherSeams and OrderOtherPlotEnts.
  void ChainAfter(POSITION pos, bool seamsOnly, bool reverse, bool keepNotchSides);
  // Linked into a list (detached nodes have neither neighbour nor head role).
  bool IsLinked(const Node* n) const { return n->prev || n->next || head_ == n; }
  // Takes the node out of the list when it is linked and recycles it.
  void DropNode(Node* n);
  // Selection loop of Select for the element e.
  void SelectOnly(ColorDC& dc, entity* e);
};
