// The program's one document: a marker project. Every window of the program (the
// table windows, the pattern editor, the slicer, the plug-ins' windows) edits one of
// these. It loads project and nest files by their extension, saves project files
// through the safe writer, imports and exports the exchange formats, arranges its
// marker windows while an editor-like window is open, and refuses to close while an
// automatic nesting run of its own is under way.
#pragma once

#include <vector>

#include "model/docbase.h"

class CTable;
class CView;
class CWnd;
class Material;

class CKestromDoc : public CKestromDocBase {
  DECLARE_DYNCREATE(CKestromDoc)
  DECLARE_MESSAGE_MAP()
 public:
  CKestromDoc();
  ~CKestromDoc() override;

  // CKestromDocBase.
  void AddNewPatternToProject(EPattern* pattern) override;
  void ApplyToAllAttachedViews(unsigned code) override;
  void InvalidateAllAttachedViews() override;
  void ReplacePatternWithPatterns(EPattern* pattern, PatternList* list) override;
  void SendToAllAttachedViews(unsigned message, unsigned wParam, long lParam) override;
  bool ImportABLine(CString& path, PatternList& list) override;
  bool ImportDXF(CString& path, PatternList& list, int showDialog) override;
  bool ImportGerber(CString& path, PatternList& list) override;
  bool ImportHPGL(CString& path, PatternList& list) override;
  bool ImportNative(CString& path, PatternList& list) override;
  bool ImportPut(CString& path, PatternList& list) override;
  void SaveDXF(CString& path, bool aama, bool allPatterns) override;
  void SaveNative(CString& path, bool allPatterns) override;
  // The pattern section of a project file, as an import.
  bool ImportPatFile(CString& path, PatternList& list);

  // CDocument.
  BOOL OnNewDocument() override;
  void Serialize(CArchive& ar) override;
  BOOL SaveModified() override;
  void SetPathName(const char* path, BOOL addToRecent = TRUE) override;
  // Closes the frames without views first, then as the class library does.
  void OnCloseDocument() override;
  // A failed load keeps nothing: the project is replaced only once the file is read.
  void DeleteContents() override {}

  // The first visible view of the pattern strip (CKestromView) or the table
  // (MaterialView) kind, or null.
  CView* GetVisibleKestromView() const;
  CView* GetVisibleMaterialView() const;

  // The automatic nesting dialogs open on the document. The dialog calls
  // RemoveNestDialog when it is destroyed (it deletes itself, as modeless windows do).
  void AddNestDialog(CWnd* dialog);
  void RemoveNestDialog(CWnd* dialog);
  int GetNestDialogCount() const { return static_cast<int>(m_NestDialogs.size()); }
  const std::vector<CWnd*>& GetNestDialogs() const { return m_NestDialogs; }

  // Tables of the current material. NewTable refuses at 99 (the message is shown);
  // Next and Previous only change which table is shown.
  bool NewTable();
  void NextTable();
  void PreviousTable();
  // Shows table number (1-based) of the current material in every view.
  void SelectTable(int number);
  // Shows material index in every view and in the bars.
  void SelectMaterial(int index, int flag);

  // The frames that show the document without a view of it (CMarkerFrame).
  void AddFrame(CWnd* frame) { m_Frames.push_back(frame); }
  void RemoveFrame(CWnd* frame);
  bool HasFrames() const { return !m_Frames.empty(); }

  // Whether Auto Nest Selection may start (see OnUpdateAutoNest).
  bool CanAutoNest();

 protected:
  void OnImport();
  void OnExport();
  void OnUpdateExport(CCmdUI* ui);
  void OnUpdateImport(CCmdUI* ui) { ui->Enable(TRUE); }
  void OnAutoNest();
  void OnUpdateAutoNest(CCmdUI* ui);
  void OnTableDxfExport();

 private:
  // Appends read to list and places them where the list begins; they pass to list.
  void PlaceImported(PatternList& read, PatternList& list);
  // Reads a pattern section (old pattern files and project files).
  bool ReadPatternArchive(CString& path, PatternList& list, bool projectFile);
  // A reader's failure, shown; false.
  bool ReportImportFailure(const CString& message);

  std::vector<CWnd*> m_NestDialogs;
  std::vector<CWnd*> m_Frames;  // listed, not owned  // listed, not deleted: each deletes itself
};

// The marker document of a view, or null.
CKestromDoc* KestromDocOf(CView* view);
