// The marker document base: the project with the operations that the pattern editor
// and the plug-ins call on the program's document. The base does nothing in them and
// its imports read nothing; the program's document supplies them all.
#pragma once

#include "model/patternlist.h"
#include "model/project.h"
#include "platform/cstring.h"
#include "platform/document.h"

class EPattern;
class Material;
class tfm2d;

class CKestromDocBase : public CDocument {
  DECLARE_DYNCREATE(CKestromDocBase)
 public:
  // withDefaultMaterials goes to the project: the library's default materials.
  explicit CKestromDocBase(bool withDefaultMaterials);
  // Destroys the project, then the two lists; what the scalar members point to is not
  // deleted.
  ~CKestromDocBase() override;

  Material* GetCurMaterial() const { return m_Project.GetCurMaterial(); }
  EPattern* GetCurPattern() const { return m_Project.GetCurPattern(); }

  // The document owns the pattern from then on.
  virtual void AddNewPatternToProject(EPattern* pattern);
  // Arranges the frames of the document's views (window-arrangement codes 1560 to 1575).
  virtual void ApplyToAllAttachedViews(unsigned code);
  virtual void InvalidateAllAttachedViews();
  // Remembers the pattern to replace and takes the patterns over, leaving list empty.
  virtual void ReplacePatternWithPatterns(EPattern* pattern, PatternList* list);
  virtual void SendToAllAttachedViews(unsigned message, unsigned wParam, long lParam);
  // True when the file was read; the patterns read are appended to list, which the
  // caller owns.
  virtual bool ImportABLine(CString& path, PatternList& list);
  virtual bool ImportDXF(CString& path, PatternList& list, int showDialog);
  virtual bool ImportGerber(CString& path, PatternList& list);
  virtual bool ImportHPGL(CString& path, PatternList& list);
  virtual bool ImportNative(CString& path, PatternList& list);
  virtual bool ImportPut(CString& path, PatternList& list);
  virtual void SaveDXF(CString& path, bool aama, bool allPatterns);
  virtual void SaveNative(CString& path, bool allPatterns);

  EPattern* m_pPatternToReplace = nullptr;  // not owned
  // The pattern the editor works on a copy of, out of the project's list meanwhile
  // (its copies still refer to it); not owned. Saving writes it in its list.
  EPattern* m_pEditSource = nullptr;
  PatternList m_ReplacementPatterns;
  PatternList m_PatternList2;
  CProject m_Project;
  tfm2d* m_pTfm = nullptr;  // shared by the marker views; not owned
  int m_nFlags = 0;
  // The pattern editor accepts only a closed perimeter by elements (the plug-ins ask).
  bool m_bNeedClosedPerim = false;
};
