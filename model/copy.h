// Placed copies: one instance of a pattern laid on a marker table, where it lies, how
// it is turned and flipped, its group, and a cached outline placed on the table that
// drawing, hit tests and the table's checks read.
//
// A copy references its pattern, table and material colour; it owns only its placed
// elements and outline. A copy made for a pattern is listed by that pattern and leaves
// the list when destroyed; the pattern's copies-made count is kept by the table
// operations that delete copies.
#pragma once

#include "entities/epoly.h"
#include "geometry/angle.h"
#include "geometry/cpoly.h"
#include "geometry/point2d.h"
#include "geometry/pointarray.h"
#include "platform/carray.h"
#include "platform/coblist.h"
#include "platform/dc.h"
#include "platform/object.h"
#include "platform/types.h"

class CArchive;
class CEntityList;
class ColorDC;
class CTable;
class entity;
class EPattern;
class PatternList;
class tfm2d;

class Copy : public CObject {
  DECLARE_SERIAL(Copy)
 public:
  Copy(point2d const& position, angle const& rotation, EPattern* pattern, bool unused);
  // No source: all defaults. Otherwise a copy of the source that its pattern does not
  // list; the outline is rebuilt when first drawn.
  explicit Copy(Copy* source = nullptr);
  Copy(const Copy&) = delete;
  // The placed elements are dropped; the caller recomputes.
  Copy& operator=(const Copy& other);
  ~Copy() override;

  Copy* Clone();

  // Placement.
  void UpdateData();
  void Move(point2d const& offset);
  void Rotate(angle& a);
  void XForm(tfm2d& tfm, unsigned flags);
  // The cached box once placed, else the pattern's own element box.
  void MinMaxPts(point2d& min, point2d& max) const;
  void AssignAlignEntities();
  void NestDisplayGridPts() {}

  // Hit tests and checks; screen points go through the view's transform.
  long ClickDist(CPoint point, tfm2d& tfm);
  bool InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const;
  bool InProximity(Copy const* other) const;
  // 1 when the two outlines share area in inches (model/copyoverlap.h), whatever the
  // view; both answer alike and the transform is not needed.
  int CopyOverlaps(Copy* other, tfm2d& tfm);
  int ReCheckCopyOverlaps(Copy* other, tfm2d& tfm);

  // Display.
  void Show(ColorDC& dc);
  void UpdateBkgnd(ColorDC& dc, CRect& rect);
  void SelToggle(ColorDC& dc, bool select);

  // The copy record. byPointer: the pattern is named by its address (payloads inside
  // the running program) instead of its index in the list.
  void Serialize(CArchive& ar, PatternList* patterns, bool byPointer);
  using CObject::Serialize;

  // Accessors.
  bool IsSelected() const { return m_bSelected; }
  void SetSelected(bool on) { m_bSelected = on; }
  bool GetHFlip() const { return m_bHFlip; }
  void SetHFlip(bool on) { m_bHFlip = on; }
  bool GetVFlip() const { return m_bVFlip; }
  void SetVFlip(bool on) { m_bVFlip = on; }
  bool IsOverlapping() const { return m_bOverlap; }
  void SetOverlap(bool on) { m_bOverlap = on; }
  bool IsOutOfBounds() const { return m_bOOB; }
  void SetOutOfBounds(bool on) { m_bOOB = on; }
  CPoly& GetAuxPoly() { return m_AuxPoly; }
  const CPoly& GetAuxPoly() const { return m_AuxPoly; }
  int GetGroup() const { return m_nGroup; }
  void SetGroup(int group) { m_nGroup = group; }
  const point2d& GetPosition() const { return m_Position; }
  void SetPosition(point2d const& p) { m_Position = p; }
  const angle& GetRotation() const { return m_Rotation; }
  void SetRotation(angle const& a) { m_Rotation = a; }
  const point2d& GetBoxMin() const { return m_BoxMin; }
  const point2d& GetBoxMax() const { return m_BoxMax; }
  EPattern* GetPattern() const { return m_pPattern; }
  // Only changes the reference (pattern transfer); lists are the caller's business.
  void SetPattern(EPattern* pattern) { m_pPattern = pattern; }
  COLORREF* GetColor() const { return m_pColor; }
  void SetColor(COLORREF* color) { m_pColor = color; }
  CTable* GetTable() const { return m_pTable; }
  void SetTable(CTable* table) { m_pTable = table; }
  CEntityList* GetPlacedEntities() const { return m_pPlacedEnts; }
  EPoly& GetOutline() { return m_Outline; }
  const EPoly& GetOutline() const { return m_Outline; }
  entity* GetHAlignEntity() const { return m_pHAlignEnt; }
  entity* GetVAlignEntity() const { return m_pVAlignEnt; }

 private:
  void ResetBox();
  void DestroyPlaced();
  // The pattern's outline elements, in pattern coordinates, new and owned by the caller.
  CEntityList* MakePlacedSource() const;
  // Flips the element as the copy's flags say, about the copy's position.
  void FlipPlaced(entity& e) const;

  bool m_bSelected = false;
  bool m_bHFlip = false;
  bool m_bVFlip = false;
  bool m_bOverlap = false;
  bool m_bOOB = false;
  CPoly m_AuxPoly;
  int m_nGroup = 0;
  point2d m_Position{0.0, 0.0};
  point2d m_BoxMin{10000.0, 10000.0};
  point2d m_BoxMax{-10000.0, -10000.0};
  EPattern* m_pPattern = nullptr;
  COLORREF* m_pColor = nullptr;
  angle m_Rotation;
  CEntityList* m_pPlacedEnts = nullptr;
  EPoly m_Outline;
  CTable* m_pTable = nullptr;
  entity* m_pHAlignEnt = nullptr;
  entity* m_pVAlignEnt = nullptr;
};

using CCopyArray = CArray<Copy*>;

// The ordered copies of one table, or the copies a pattern knows of. Destroying the
// list only unlinks; copies are deleted by their table.
class CCopyList : public CObList {
  DECLARE_DYNAMIC(CCopyList)
 public:
  CCopyList() : CObList(10) {}
  ~CCopyList() override { RemoveAll(); }

  Copy* GetNextCopy(POSITION& pos) const { return static_cast<Copy*>(GetNext(pos)); }
  Copy* GetPrevCopy(POSITION& pos) const { return static_cast<Copy*>(GetPrev(pos)); }
  Copy* GetCopyAt(POSITION pos) const { return static_cast<Copy*>(GetAt(pos)); }

  // Empties list, then appends every selected copy.
  void GetSelectedCopies(CObList* list) const;
  void MinMaxPts(point2d& min, point2d& max, int selectedOnly) const;
  void ShowAll(ColorDC& dc);
  void UpdateData();
  // Deletes every copy (each leaves its pattern's list; copies-made counts stay).
  void DestroyAll();
  // 0: y descending, 1: y ascending, 2: x descending, 3: x ascending; else unchanged.
  void Sort(int const& dir);
  // Plot order: the copies, each next one the cheapest from the last, into array.
  void SortByCopy(double y0, CCopyArray& array) const;
  // A 16-bit count and the copy records. Loading drops copies whose pattern address
  // names no pattern of the list.
  void Serialize(CArchive& ar, PatternList* patterns, bool byPointer);
  using CObList::Serialize;
};
