// A pattern piece of a project: a named, placed set of pattern elements with its
// perimeter (the cut line with seams, or a box while the elements do not close), the
// copy quota and rotation rules marker making obeys, fill colours, grading sizes, a
// revision history and an optional symmetry line.
//
// The pattern owns its elements, its revision records and its perimeter. It only
// lists its placed copies: each copy adds itself when made for the pattern and takes
// itself out when destroyed. A copy of a pattern (copy constructor, Clone) starts
// with no copies listed and none made, and assignment keeps the target's own copies:
// a placed copy belongs to exactly one pattern.
#pragma once

#include <memory>

#include "entities/entitylist.h"
#include "geometry/angle.h"
#include "geometry/cpoly.h"
#include "geometry/point2d.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/grsizes.h"
#include "model/revision.h"
#include "platform/cstring.h"
#include "platform/dc.h"
#include "platform/object.h"
#include "platform/types.h"

class CArchive;
class CDynamicEntityList;
class CStdioFile;
class CView;
class ColorDC;
class ELine;
class entity;

class EPattern : public CObject {
  DECLARE_SERIAL(EPattern)

 public:
  // Drawing options shared by every pattern.
  static bool bShowInfoBox;
  static bool bShowToolTips;
  // Height in device units of the info box drawn last.
  static int InfoBoxHeight;

  // Version of the current pattern record.
  static constexpr BYTE RECORD_VERSION = 8;
  // Version of the old pattern-file record as written.
  static constexpr BYTE PUT_VERSION = 4;

  EPattern();
  // Takes over the list's elements (the list is left empty), then builds the perimeter.
  explicit EPattern(CEntityList& elements);
  // Clones of the list's elements, placed at pos turned by rads.
  EPattern(CEntityList const& elements, point2d const& pos, double rads);
  EPattern(EPattern const& other);
  EPattern& operator=(EPattern const& other);
  ~EPattern() override;

  EPattern* Clone() const;

  // The record: the current layout, or the old pattern-file layout when the
  // archive's file name has the extension "put".
  void Serialize(CArchive& ar) override;
  void SerializePutFile(CArchive& ar);

  // Virtual operations, in slot order.
  virtual entity* CornerHitTest(CPoint point, tfm2d& tfm);
  virtual entity* HandleHitTest(CPoint& point, tfm2d& tfm, int& code);
  virtual void MakePerim();
  virtual void Move(point2d const& delta);
  virtual entity* Select(ColorDC& dc, CPoint& point);
  virtual entity* SelectAdd(ColorDC& dc, CPoint& point);
  virtual int SelectAll(ColorDC& dc, unsigned flags);
  virtual void SelFrame(ColorDC& dc, CRect& rect, unsigned flags);
  virtual void SelToggle(ColorDC& dc, bool select, CView* view);
  virtual void Show(ColorDC& dc, bool seamInterconnects);

  // Placement and geometry.
  void Rotate(angle& a, unsigned mode);
  // Flag 0x200 maps only the placement; otherwise the elements are mapped.
  void XForm(tfm2d& tfm, unsigned flags);
  // Centres the elements on the origin; the offset applied.
  point2d CenterPat();
  bool Balance(point2d& min, point2d& max, point2d& offset, CEntityList* unused);
  // Box of the elements (with their mirror image when symmetric), placed.
  void MinMaxPts(point2d& min, point2d& max) const;
  void SetRadius();
  double GetArea();
  double GetLength() const;
  point2d GetCenterPt() const { return m_Position; }
  double DistanceTo(point2d const& p) const;
  void GetPerimPoly(CPoly& out) const;

  // Perimeter and seams.
  void MakePerimBox();
  bool PerimDirectionCheck();
  int UpdateSeamClosures();
  void UpdateSymTFM();
  int OrderPerimeter(POSITION& last);
  void ClearRndTrp(POSITION pos);
  void SetShowSeam(bool on);

  // Hit tests; points in device units through the view's transform.
  long ClickDist(CPoint point, tfm2d& tfm);
  bool InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const;
  entity* OnEntity(CPoint point, tfm2d& tfm);
  entity* MouseDown(CPoint point, tfm2d& tfm);
  entity* NotchHitTest(CPoint point, tfm2d const& tfm, POSITION& pos);
  // A pattern offers no handles of its own.
  int HitHandle(CPoint point, tfm2d const& tfm) const;

  // Grading data: every grade point under the point, placed, is appended to hits,
  // which only lists them (the caller empties it with RemoveAll, never DestroyAll).
  bool GRHitTest(CPoint& point, tfm2d& tfm, CDynamicEntityList& hits);

  // Element selection.
  void Deselect(ColorDC& dc);
  entity* GetCurEnt();
  void SetCurEnt(entity* e);
  // The current element's node in the element list (as GetCurEnt finds it); null for
  // none. A node set must be one of the list's or null.
  POSITION GetCurPos();
  void SetCurPos(POSITION pos) { m_CurPos = pos; }
  void GetSelectedEntities(CEntityList* out) const;
  void CompileStats();
  bool HasAlignEnt() const;
  entity* GetAlignEntity(unsigned align);

  // True while the copies-made count is above 0.
  bool HasCopies() const { return m_nCopiesMade > 0; }
  // Every copy listed by from becomes a copy of to and is placed again. The copies move
  // to to's list with their count: a copy listed by a pattern it no longer names would
  // be left dangling when either goes.
  static void TransferCopies(EPattern* from, EPattern* to);

  // Shapes derived from the pattern: the cut outline and its DXF block, the grading
  // links, graded copies and graded display, removal of grading, and gores. Lists and
  // patterns returned are new and owned by the caller, with their elements.
  CEntityList* GetSeamlessList(bool moveToSeam) const;
  // The pattern's DXF records (epattern_dxf.cpp): its elements in the plain layout,
  // or one block named blockName (the pattern's name when none) in the AAMA-292
  // layout. The transform given is not used: the frame is the pattern's own placement
  // (WriteDXFAtOrigin: a copy's angle and position, and its flips, DXF_HFLIP and
  // DXF_VFLIP, about its position). True when a block was written.
  enum : unsigned { DXF_HFLIP = 1, DXF_VFLIP = 2 };
  bool WriteDXF(CStdioFile& file, tfm2d const& tfm, bool block, const char* blockName = nullptr) const;
  bool WriteDXFAtOrigin(CStdioFile& file, tfm2d const& tfm, angle a, point2d& origin, bool block,
                        const char* blockName = nullptr, unsigned flips = 0) const;
  void InitGradeInfo(GRSizes& sizes);
  void LinkGradeInfo();
  // The pattern graded to the size, without grade points of its own.
  EPattern* GetGradedClone(int size) const;
  void GradeShow(ColorDC& dc, int size);
  // True when any grade point was removed; the sizes and grading texts go in any case.
  bool RemoveGRInfo();
  bool CanGrade() const { return true; }
  void FreeExtraGRInfo() {}
  // Nothing in the system sets the graded-valid state: it stays false.
  bool IsGradedValid() const { return false; }
  // One of n gores of the body of revolution of the profile about the first line;
  // null when the pattern holds no axis and profile, or n is below 1.
  EPattern* MakeGore(int n) const;

  // Data.
  CEntityList& GetEntList() { return m_EntList; }
  const CEntityList& GetEntList() const { return m_EntList; }
  const CPoly& GetPerim() const { return m_Perim; }
  CPoly& GetPerim() { return m_Perim; }
  // The placed copies of this pattern on every table; listed, not owned.
  CCopyList& GetCopyList() { return m_CopyList; }
  const CCopyList& GetCopyList() const { return m_CopyList; }
  CRevisionInfoList& GetRevisionList() { return m_RevList; }
  const CRevisionInfoList& GetRevisionList() const { return m_RevList; }
  GRSizes& GetSizes() { return m_Sizes; }
  const GRSizes& GetSizes() const { return m_Sizes; }
  bool IsGraded() const { return m_Sizes.GetSize() > 0; }
  const CString& GetGradeName() const { return m_strGradeName; }
  void SetGradeName(const CString& s) { m_strGradeName = s; }
  const CString& GetGradeName2() const { return m_strGradeName2; }
  void SetGradeName2(const CString& s) { m_strGradeName2 = s; }

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& s) { m_strName = s; }
  bool IsSelected() const { return m_bSelected; }
  void SetSelected(bool on) { m_bSelected = on; }
  const angle& GetRotation() const { return m_Rotation; }
  void SetRotation(const angle& a) { m_Rotation = a; }
  const point2d& GetPosition() const { return m_Position; }
  void SetPosition(const point2d& p) { m_Position = p; }

  bool IsInverted() const { return m_bInverted; }
  void SetInverted(bool on) { m_bInverted = on; }
  bool IsClosed() const { return m_bClosed; }
  void SetClosed(bool on) { m_bClosed = on; }
  bool AreSeamsClosed() const { return m_bSeamsClosed; }
  void SetSeamsClosed(bool on) { m_bSeamsClosed = on; }
  bool GetFlag3() const { return m_bFlag3; }
  void SetFlag3(bool on) { m_bFlag3 = on; }
  bool GetPerimOrderOption() const { return m_bPerimOrder; }
  void SetPerimOrderOption(bool on) { m_bPerimOrder = on; }
  // The two seam options: a new seam allowance of a perimeter element (flag 5) or of
  // any other (flag 6) connects to its neighbour's when the option is set.
  bool SeamsConnect(bool perimeter) const { return perimeter ? m_bFlag5 : m_bFlag6; }
  bool GetFlag5() const { return m_bFlag5; }
  void SetFlag5(bool on) { m_bFlag5 = on; }
  bool GetFlag6() const { return m_bFlag6; }
  void SetFlag6(bool on) { m_bFlag6 = on; }
  bool GetInitRotFromPattern() const { return m_bInitRotFromPat; }
  void SetInitRotFromPattern(bool on) { m_bInitRotFromPat = on; }

  // 0 none, 1 +-45, 2 +-90, 3 +-180 degrees, 4 no rotation.
  int GetRotConstraint() const { return m_nRotConstraint; }
  void SetRotConstraint(int c) { m_nRotConstraint = c; }
  float GetRotStep() const { return m_fRotStep; }
  void SetRotStep(float deg) { m_fRotStep = deg; }
  float GetTilt() const { return m_fTilt; }
  void SetTilt(float deg) { m_fTilt = deg; }
  int GetReserved() const { return m_nReserved; }
  void SetReserved(int v) { m_nReserved = v; }

  int GetCopiesRequired() const { return m_nCopiesRequired; }
  void SetCopiesRequired(int n) { m_nCopiesRequired = n; }
  int GetQuotaMultiplier() const { return m_nQuotaMultiplier; }
  void SetQuotaMultiplier(int n) { m_nQuotaMultiplier = n; }
  // Copies required times the quota multiplier.
  int GetCopiesDue() const { return m_nCopiesRequired * m_nQuotaMultiplier; }
  int GetDoNotExceed() const { return m_bDoNotExceed; }
  void SetDoNotExceed(int on) { m_bDoNotExceed = on ? 1 : 0; }

  // Copies made: raised for each copy created or loaded, lowered (not below 0) when
  // a table deletes or removes one.
  int GetCopiesMade() const { return m_nCopiesMade; }
  void SetCopiesMade(int n) { m_nCopiesMade = n < 0 ? 0 : n; }
  void IncCopiesMade() { ++m_nCopiesMade; }
  void DecCopiesMade() {
    if (m_nCopiesMade > 0) --m_nCopiesMade;
  }

  // 0 no fill, 1 the pattern fill colour, 2 the material colour of the copies.
  int GetPatFillStyle() const { return m_nPatFillStyle; }
  void SetPatFillStyle(int s) { m_nPatFillStyle = s; }
  // 0 no fill, 1 the copy fill colour.
  int GetCopyFillStyle() const { return m_nCopyFillStyle; }
  void SetCopyFillStyle(int s) { m_nCopyFillStyle = s; }
  COLORREF GetPatFillColor() const { return m_PatFillColor; }
  void SetPatFillColor(COLORREF c) { m_PatFillColor = c; }
  COLORREF GetCopyFillColor() const { return m_CopyFillColor; }
  void SetCopyFillColor(COLORREF c) { m_CopyFillColor = c; }

  double GetStoredArea() const { return m_dArea; }
  double GetRadius() const { return m_dRadius; }
  int GetGroup() const { return m_nGroup; }
  void SetGroup(int g) { m_nGroup = g; }
  gridpts& GetGrid() { return m_Grid; }

  // Selection statistics of the elements (CompileStats).
  int GetNumSel() const { return m_nNumSel; }
  // A task that adds or takes away one selected element keeps the count in step.
  void SetNumSel(int n) { m_nNumSel = n; }
  int GetNumSelArcs() const { return m_nNumSelArcs; }
  int GetNumSelBeziers() const { return m_nNumSelBeziers; }
  int GetNumSelLines() const { return m_nNumSelLines; }
  int GetNumSelPolysArcs() const { return m_nNumSelPolysArcs; }
  int GetNumSelCurves() const { return m_nNumSelCurves; }
  int GetNumSelPolys() const { return m_nNumSelPolys; }
  int GetNumSelEllipses() const { return m_nNumSelEllipses; }

  ELine* GetSymLine() const { return m_pSymLine; }
  bool HasSymmetry() const { return m_bHasSymmetry; }
  void SetHasSymmetry(bool on) { m_bHasSymmetry = on; }
  const tfm2d& GetSymTFM() const { return m_SymTfm; }
  // The transform a drawing context takes to show the mirror image.
  tfm2d& GetSymTFM() { return m_SymTfm; }

  // The info box under a pattern: its name, and the copy line "n of m Copies".
  virtual CString CopyLine() const;
  // The corners of the elements' box as the pattern is placed (inches): their device
  // images bound the box the info box is written under.
  void InfoBoxCorners(point2d& a, point2d& b) const;
  // The room the info box's two lines take on out, in the font they are written with.
  CSize InfoBoxSize(CDC& out) const;

  // Number used by the nesting exchange; -1 on every copy and assignment.
  short GetNestNumber() const { return m_nNestNumber; }
  void SetNestNumber(short n) { m_nNestNumber = n; }

 protected:
  // The copy line with this many copies placed.
  CString CopyLineOf(int placed) const;
  bool CheckGradeInfo() { return true; }
  // The name and the copy line under the box of the elements (device units).
  void ShowInfoBox(ColorDC& dc, CDC& out, const CRect& box, const CString& copies);
  // The first symmetry line of the elements when none is remembered; null for none.
  ELine* FindSymLine();
  // The perimeter from the cut line with seams; false when there is none.
  bool PerimFromRndTrp();
  // Whether turning the first element would give the outline a positive area.
  bool TurningFirstRightsOutline() const;
  // Copies every field the copy constructor and assignment share.
  void CopyCommon(EPattern const& other);
  // The old layout's reading and writing.
  void ReadPutFile(CArchive& ar);
  void WritePutFile(CArchive& ar);

  CString m_strGradeName;
  CString m_strGradeName2;
  GRSizes m_Sizes;
  CEntityList m_EntList;
  CPoly m_Perim;
  CCopyList m_CopyList;
  CRevisionInfoList m_RevList;
  CString m_strName;
  bool m_bSelected = false;
  angle m_Rotation;
  point2d m_Position;
  bool m_bInverted = false;
  bool m_bClosed = false;
  bool m_bSeamsClosed = false;
  bool m_bFlag3 = false;
  bool m_bPerimOrder = false;
  bool m_bFlag5 = true;
  bool m_bFlag6 = true;
  bool m_bInitRotFromPat = false;
  int m_nRotConstraint = 0;
  float m_fRotStep = 0.0f;
  float m_fTilt = 0.0f;
  int m_nReserved = 0;
  int m_nCopiesRequired = 1;
  int m_nQuotaMultiplier = 1;
  int m_bDoNotExceed = 0;
  int m_nPatFillStyle = 2;
  int m_nCopyFillStyle = 0;
  COLORREF m_PatFillColor = 0;
  COLORREF m_CopyFillColor = 0;
  double m_dArea = 0.0;
  double m_dRadius = 0.0;
  int m_nGroup = 0;
  gridpts m_Grid;
  int m_nCopiesMade = 0;
  POSITION m_CurPos = nullptr;
  entity* m_pLastAlign = nullptr;
  int m_nNumSel = 0;
  int m_nNumSelArcs = 0;
  int m_nNumSelBeziers = 0;
  int m_nNumSelLines = 0;
  int m_nNumSelPolysArcs = 0;
  int m_nNumSelCurves = 0;
  int m_nNumSelPolys = 0;
  int m_nNumSelEllipses = 0;
  ELine* m_pSymLine = nullptr;
  bool m_bHasSymmetry = false;
  tfm2d m_SymTfm;
  short m_nNestNumber = -1;

  // Derived shapes (epattern_cut.cpp): what GetSeamlessList and GetGradedClone built
  // last, kept while the pattern they came from is unchanged. A copy of the pattern
  // starts without them.
  struct DerivedCache;
  static void FreeDerivedCache(DerivedCache* cache);
  DerivedCache& Derived() const;
  mutable std::unique_ptr<DerivedCache, void (*)(DerivedCache*)> m_pDerived{nullptr,
                                                                           &FreeDerivedCache};
};
