// The data of one marker document: its patterns, its materials (each with its tables
// and placed copies), the elements attached to the project as a whole, and the current
// pattern and material. Serialize defines the project file ".pat".
#pragma once

#include "entities/dynentity.h"
#include "geometry/point2d.h"
#include "model/material.h"
#include "model/patternlist.h"
#include "platform/object.h"
#include "platform/types.h"

class CArchive;
class CEntityList;
class ColorDC;
class CPoint;
class CRect;
class CView;
class tfm2d;

class CProject : public CObject {
  DECLARE_SERIAL(CProject)
 public:
  // File version written by a full archive, and by a patterns-only one.
  static constexpr WORD kVersion = 5;
  static constexpr WORD kPatternsOnlyVersion = 3;

  // With the flag, the material library's default materials become the project's.
  explicit CProject(bool withDefaultMaterials);
  CProject() : CProject(false) {}
  // The list is not used: the project starts empty.
  explicit CProject(PatternList const& unused);
  CProject(const CProject&) = delete;
  ~CProject() override;

  // Both forget the current pattern; the first also deletes everything.
  CProject& operator=(PatternList const& unused);
  CProject& operator=(CEntityList* unused);

  // Hands the whole contents (patterns, materials, attached elements, current items,
  // selected count) over to other and takes other's: how a project loaded on the side
  // replaces a document's.
  void Swap(CProject& other);

  // Contents.
  void DestroyAll();
  // Deletes the pattern and every copy of it on every table; the caller takes the
  // pattern out of the list. 0 for no pattern.
  int DeletePattern(EPattern* pattern);
  int DeleteSelectedPatterns();
  int SelectedPatternsHaveCopies() const;

  // Current items.
  Material* GetCurMaterial() const;
  int GetCurMaterialIndex() const;
  int GetCurMaterialIndex(POSITION pos) const;
  void SetCurMaterialIndex(int index);
  CTable* GetCurTable() const;
  int GetCurTableIndex() const;
  void SetCurTableIndex(int index);
  EPattern* GetCurPattern() const;
  void SetCurPattern(EPattern* pattern);
  POSITION GetCurPatternPosition() const { return m_CurPattern; }
  POSITION GetCurMaterialPosition() const { return m_CurMaterial; }

  // Selection and geometry; screen points go through the context's transform.
  int CountSel();
  int CompileStats() { return CountSel(); }
  int GetNumSel() const { return m_nSel; }
  int GetNumSelectedPatterns() const { return m_nSel; }
  void Deselect(ColorDC& dc);
  EPattern* MouseDown(CPoint point, tfm2d& tfm);
  EPattern* Select(ColorDC& dc, CPoint& point, CView* view);
  EPattern* SelectAdd(ColorDC& dc, CPoint& point, CView* view);
  int SelectAll(ColorDC& dc, unsigned flags);
  void SelFrame(ColorDC& dc, CRect& rect, unsigned flags);
  EPattern* HandleHitTest(CPoint& point, tfm2d const& tfm, int& code);
  // Every grade point hit goes into hits; answers the first pattern with a hit.
  EPattern* GRHitTest(CPoint& point, tfm2d& tfm, CDynamicEntityList& hits);
  void Move(point2d const& offset, int all, unsigned mode);
  void MinMaxPts(point2d& min, point2d& max) const;
  int Balance(point2d& min, point2d& max, point2d& offset);
  void ShowAll(ColorDC& dc);

  // Writes or reads the project file; returns the version written or read. Loading
  // empties the pattern list without deleting what it held: load into a new project
  // (see OpenProject). Archive errors propagate and leave this project partly loaded.
  int Serialize(CArchive& ar, bool patternsOnly);
  void Serialize(CArchive& ar) override { Serialize(ar, false); }

  // The notch trailer of a version-5 file, from the profile and held to its limits.
  static double NotchDepthSetting();
  static int NotchPlotTypeSetting();

  PatternList m_Patterns;         // owned
  MaterialList m_Materials;       // owned
  CDynamicEntityList m_DynList;   // the project's own attached elements

 private:
  POSITION m_CurPattern = nullptr;
  POSITION m_CurMaterial = nullptr;
  int m_nSel = 0;
};
