// Materials: the fabric a project's copies are laid out on, with the marker tables
// laid out on it; the project's material list; and the library's named groups.
#pragma once

#include <memory>

#include "geometry/point2d.h"
#include "model/table.h"
#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/dc.h"
#include "platform/object.h"
#include "platform/types.h"

class CArchive;
class ColorDC;
class EPattern;
class PatternList;

class Material : public CObject {
  DECLARE_SERIAL(Material)
 public:
  enum FabricPattern { SOLID = 0, VSTRIPE = 1, HSTRIPE = 2, PLAID = 3 };
  static constexpr int NUM_PALETTE = 21;
  // The material colour palette; an index outside it gives black.
  static COLORREF PaletteColor(UINT index);

  Material();
  Material(const Material& src);
  // Only for a material without tables: the source's tables are added, not replaced.
  Material& operator=(const Material& src);
  ~Material() override;

  // Deletes every table.
  void Destroy();

  // The table at the 1-based current index, the last table when the index is out of
  // range, null without tables.
  CTable* GetCurTable() const;
  int GetCurTableIndex() const { return m_CurTable; }
  void SetCurTable(int index) { m_CurTable = index; }
  int GetNumTables() const { return m_Tables.GetSize(); }

  COLORREF GetColor() const { return m_Color; }
  // value is a colour, or a palette index when isIndex is set.
  void SetColor(UINT value, bool isIndex);

  int CountPatternCopies(EPattern* pattern) const;
  int CountTableCopies(EPattern* unused) const;
  int HasCopies() const;
  void DeletePatternCopy(EPattern* pattern);
  void RemovePatternCopy(EPattern* pattern);
  void SortCopies(int order);

  // With a pattern list (project archives) the tables are written; without one
  // (library files) they are not. The default flag is stored only in library files.
  void Serialize(CArchive& ar, PatternList* patterns, bool library);
  void Serialize(CArchive& ar) override { Serialize(ar, nullptr, false); }

  // Draws the fabric pattern under the table and the area past its end; rect is the
  // device rectangle, completed here to the area past the end.
  void Show(ColorDC& dc, CRect& rect, double workingLength, point2d tableSize);
  void ShowEndOfTable(ColorDC& dc, CRect& rect, bool unused);

  // Display objects, built from the colours.
  const CBrush* GetHatchBrush() const { return m_pHatchBrush.get(); }
  const CPen* GetOutlinePen() const { return m_pOutlinePen.get(); }
  const CPen* GetStripePen() const { return m_pStripePen.get(); }
  const CPen& GetEdgePen() const { return m_EdgePen; }
  const BrushInfo& GetSolidBrush() const { return m_SolidBrush; }

  short m_Default = 0;  // 1: a default material of the library
  CString m_Name = "Default";
  COLORREF m_Color = RGB(255, 255, 255);
  double m_PlotSpeed = 40.0;
  double m_CutSpeed = 35.0;
  double m_Width = 60.0;  // across the table, inches
  double m_ReservedA = 0.0;
  int m_Pattern = SOLID;  // FabricPattern
  COLORREF m_StripeColor = RGB(255, 255, 255);
  point2d m_PatOffset{3.0, 3.0};  // first vertical stripe from x 0, first horizontal from the lower edge
  point2d m_PatRepeat{5.0, 5.0};
  double m_ReservedB = 0.0;
  CTableArray m_Tables;  // owned
  int m_CurTable = 1;    // 1-based

 private:
  void MakeHatchBrush();
  // The copies read with the tables point back at their table and this colour.
  void LinkCopies();

  std::unique_ptr<CBrush> m_pHatchBrush;  // diagonal cross hatch in the colour
  std::unique_ptr<CPen> m_pOutlinePen;
  std::unique_ptr<CPen> m_pStripePen;
  CPen m_EdgePen;
  BrushInfo m_SolidBrush;
};

// The project's materials in order; the list does not own them (DestroyAll does).
class MaterialList : public CObList {
  DECLARE_DYNCREATE(MaterialList)
 public:
  MaterialList() : CObList(10) {}

  Material* GetNext(POSITION& pos) const { return static_cast<Material*>(CObList::GetNext(pos)); }
  Material* GetPrev(POSITION& pos) const { return static_cast<Material*>(CObList::GetPrev(pos)); }
  Material* GetAt(POSITION pos) const { return static_cast<Material*>(CObList::GetAt(pos)); }
  Material* GetHead() const { return static_cast<Material*>(CObList::GetHead()); }
  Material* GetTail() const { return static_cast<Material*>(CObList::GetTail()); }

  // Appends the material under a name no other material of the list has.
  void AddMaterial(Material* material);
  // name becomes name, name(1), name(2) ... whichever is free (case-sensitive).
  void GetUniqueName(CString& name) const;
  void DestroyAll();
  // The selected copies of the current table of the material at pos (the first one
  // when pos is null) are appended to list.
  void GetSelectedCopies(POSITION pos, CObList* list) const;

  // Count and material records, without tables.
  void Serialize(CArchive& ar, bool library);
  void Serialize(CArchive& ar) override { Serialize(ar, false); }
};

// A named group of library materials; it owns the materials of its list.
class MaterialCollection : public CObject {
  DECLARE_DYNCREATE(MaterialCollection)
 public:
  // With a non-empty list the group lists the same materials (not copies) under an
  // empty name; otherwise it is the "Default Collection", holding one new default
  // material when addDefault is set.
  explicit MaterialCollection(const MaterialList* list = nullptr, bool addDefault = false);
  ~MaterialCollection() override;
  MaterialCollection(const MaterialCollection&) = delete;
  MaterialCollection& operator=(const MaterialCollection&) = delete;

  void Serialize(CArchive& ar, bool library);
  void Serialize(CArchive& ar) override { Serialize(ar, true); }

  CString m_Name;
  MaterialList m_Materials;
};

// The material library: groups in order. The list does not delete them.
class CMaterialCollectionList : public CObList {
 public:
  CMaterialCollectionList() : CObList(10) {}
  ~CMaterialCollectionList() override { RemoveAll(); }

  MaterialCollection* GetNext(POSITION& pos) const {
    return static_cast<MaterialCollection*>(CObList::GetNext(pos));
  }
  MaterialCollection* GetAt(POSITION pos) const {
    return static_cast<MaterialCollection*>(CObList::GetAt(pos));
  }
  MaterialCollection* GetHead() const { return static_cast<MaterialCollection*>(CObList::GetHead()); }

  void Serialize(CArchive& ar, bool library);
  void Serialize(CArchive& ar) override { Serialize(ar, true); }
};
