// The grading data: grade points (per-size offsets of a point of one element),
// adjustment points (grade points that also carry a per-size length change) and the
// grading of one pattern as a grade-rule library keeps it.
//
// Grade and adjustment points are attached elements of the element they grade; the
// grading plug-in registers both kinds for the project file. GRInfoEnd::bShow decides
// whether any view draws them.
#pragma once

#include "entities/dynentity.h"
#include "geometry/point2d.h"
#include "platform/carray.h"
#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

class CArchive;
class ColorDC;
class CStdioFile;
class entity;
class EPattern;
class GRInfo;
class tfm2d;

// The tree grading data lists itself in (the grader window's library tree). Each item
// carries the object it shows: the library, a library pattern or a point.
class GRTreeCtrl {
 public:
  using Item = void*;
  virtual ~GRTreeCtrl() = default;
  // Appends an item as the last child of parent (null: a root item); returns it.
  virtual Item InsertItem(const CString& text, Item parent, CObject* data) = 0;
  virtual void DeleteAllItems() = 0;
  virtual void Expand(Item item) = 0;
};

// Grade point: for every size the offset by which its anchor moves. The anchor is
// the owner's start on point elements and inserts (type code 0), its end elsewhere.
class GRInfoEnd : public CDynamicEntity {
  DECLARE_SERIAL(GRInfoEnd)

 public:
  // Grade and adjustment points draw only while this is set (the grading plug-in
  // switches it).
  static bool bShow;

  GRInfoEnd();
  // Offsets, name, selected flag and link; no owner.
  GRInfoEnd(const GRInfoEnd& other);
  ~GRInfoEnd() override;

  // Both copy the name and the offsets; the selected flag and the link stay.
  virtual GRInfoEnd& operator=(const GRInfo& other);
  virtual GRInfoEnd& operator=(const GRInfoEnd& other);
  // Selects the point when the device point lies in its marker box; returns the flag.
  virtual bool ClickedOn(POINT point, const tfm2d& tfm);
  // Copies other's offsets when both are selected.
  virtual bool CopyData(GRInfoEnd* other);
  virtual void FillTree(GRTreeCtrl* tree, GRTreeCtrl::Item parent) const;
  // The anchor moved by the offset of the size; a size outside the offsets gives the
  // anchor itself (-1 asks for it).
  virtual point2d GetStartPt(int size);
  virtual point2d GetEndPt(int size);
  virtual double GetdL(int size);
  // Exactly n offsets: extra ones go from the end, new ones are (0, 0).
  virtual void SetSize(int n);
  // The ".grl" block of the point for sizes sizes.
  virtual void Export(CStdioFile& file, int sizes) const;
  virtual void ZeroData();

  void Serialize(CArchive& ar) override;
  void Show(ColorDC& dc) override;
  // Graded copies carry no grading data: the point leaves its owner and is deleted.
  void PostGradeXForm(tfm2d& t, double& scale, int sizeStep) override;
  CDynamicEntity* Clone(entity* owner) const override;

  // The rest of a ".grl" block after its first line: the name, then sizes offsets.
  void Import(CStdioFile& file, int sizes);

  bool IsNull() const;
  int GetNumSizes() const { return m_Offsets.GetSize(); }
  const CArray<point2d>& GetOffsets() const { return m_Offsets; }
  CArray<point2d>& GetOffsets() { return m_Offsets; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  bool IsSelected() const { return m_bSelected; }
  void SetSelected(bool on) { m_bSelected = on; }
  // The point whose start gives this record's end point (not owned).
  GRInfoEnd* GetLink() const { return m_pLink; }
  void SetLink(GRInfoEnd* link) { m_pLink = link; }

 protected:
  // Where the record sits on its owner, before any offset; (0, 0) without an owner.
  virtual point2d GetAnchor() const;
  // The marker box of a device point: 6 units left and above to 7 right and below.
  static CRect MarkerBox(const CPoint& c);
  void ShowTip(ColorDC& dc, const void* id, const CRect& box, const CString& text) const;
  void ShowMarker(ColorDC& dc, const CRect& box, bool selected) const;

  bool m_bSelected = false;
  CString m_strName;
  CArray<point2d> m_Offsets;
  GRInfoEnd* m_pLink = nullptr;
};

// Adjustment point: a grade point at its owner's start with, for every size, a change
// of the owner's length (dL, inches), marked at the owner's midpoint.
class GRInfo : public GRInfoEnd {
  DECLARE_SERIAL(GRInfo)

 public:
  GRInfo();
  GRInfo(const GRInfo& other);
  // An adjustment point made from a grade point: no length name, no length changes.
  explicit GRInfo(const GRInfoEnd& other);
  ~GRInfo() override;

  // The grade-point assignment; then the length data is emptied.
  GRInfo& operator=(const GRInfoEnd& other) override;
  // The grade-point assignment, the length name and the length changes.
  GRInfo& operator=(const GRInfo& other) override;
  bool ClickedOn(POINT point, const tfm2d& tfm) override;
  bool CopyData(GRInfoEnd* other) override;
  void FillTree(GRTreeCtrl* tree, GRTreeCtrl::Item parent) const override;
  point2d GetStartPt(int size) override;
  point2d GetEndPt(int size) override;
  double GetdL(int size) override;
  void SetSize(int n) override;
  void Export(CStdioFile& file, int sizes) const override;
  void ZeroData() override;
  virtual void SetdL(const GRInfo& other);

  void Serialize(CArchive& ar) override;
  void Show(ColorDC& dc) override;
  CDynamicEntity* Clone(entity* owner) const override;

  // The rest of a ".grl" block: the length name, then sizes length changes.
  void Import(CStdioFile& file, int sizes);

  bool IsdLNull() const;
  const CArray<double>& GetLengthChanges() const { return m_dL; }
  CArray<double>& GetLengthChanges() { return m_dL; }
  const CString& GetLengthName() const { return m_strLengthName; }
  void SetLengthName(const CString& name) { m_strLengthName = name; }
  bool IsLengthSelected() const { return m_bLengthSelected; }
  void SetLengthSelected(bool on) { m_bLengthSelected = on; }
  bool GetLengthFlag() const { return m_bLengthFlag; }
  void SetLengthFlag(bool on) { m_bLengthFlag = on; }

 protected:
  point2d GetAnchor() const override;
  // The length marker box of a device point: 3 units left and above to 4 right and below.
  static CRect LengthBox(const CPoint& c);

  CString m_strLengthName;
  CArray<double> m_dL;
  bool m_bLengthSelected = false;
  bool m_bLengthFlag = false;
};

// The grading of one pattern in a grade-rule library: a name and the grade and
// adjustment points, owned, without owners of their own.
class GRPattern : public CObject {
  DECLARE_SERIAL(GRPattern)

 public:
  GRPattern();
  GRPattern(const GRPattern& other);
  GRPattern& operator=(const GRPattern& other);
  ~GRPattern() override;

  // The name from the pattern's second grading text (else its name), and ownerless
  // clones of the grading points of every element, in element order.
  void LoadFromPattern(const EPattern& pattern);
  void FillTree(GRTreeCtrl* tree, GRTreeCtrl::Item parent) const;
  // The point list record, then the name.
  void Serialize(CArchive& ar) override;
  // The pattern section of a ".grl" file for sizes sizes.
  void Import(CStdioFile& file, int sizes);
  void Export(CStdioFile& file, int sizes) const;

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  CDynamicEntityList& GetPoints() { return m_Points; }
  const CDynamicEntityList& GetPoints() const { return m_Points; }

 private:
  void CopyPoints(const GRPattern& other);

  CString m_strName;
  CDynamicEntityList m_Points;
};
