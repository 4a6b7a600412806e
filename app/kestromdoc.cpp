/*
 * Holds the project of one marker document and carries out the commands that load, save, import,
 * export and nest it. Serialize replaces or extends m_Project according to the file's extension,
 * and the import methods read patterns into a list on the side, which PlaceImported then moves
 * into the project. Changes of table or material are stored in the project first and then sent to
 * the attached views as messages. Open nesting dialogs point into the project, so while one is
 * listed the document refuses to close and to start another.
 */
#include "app/kestromdoc.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "app/apphooks.h"
#include "app/appids.h"
#include "app/marker/clippayload.h"
#include "app/markerframe.h"
#include "app/quillomar.h"
#include "entities/entitylist.h"
#include "exchange/dxffile.h"
#include "exchange/dxfimport.h"
#include "exchange/dxfoptions.h"
#include "exchange/imports.h"
#include "exchange/question.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/pattask.h"
#include "model/table.h"
#include "model/viewbase.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/qt/frame.h"
#include "platform/safefile.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/winapp.h"
#include "platform/wnd.h"

IMPLEMENT_DYNCREATE(CKestromDoc, CKestromDocBase)

BEGIN_MESSAGE_MAP(CKestromDoc, CKestromDocBase)
  ON_COMMAND(ID_FILE_EXPORT, OnExport)
  ON_UPDATE_COMMAND_UI(ID_FILE_EXPORT, OnUpdateExport)
  ON_COMMAND(ID_FILE_IMPORT, OnImport)
  ON_UPDATE_COMMAND_UI(ID_FILE_IMPORT, OnUpdateImport)
  ON_COMMAND(ID_AUTO_NEST, OnAutoNest)
  ON_UPDATE_COMMAND_UI(ID_AUTO_NEST, OnUpdateAutoNest)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
  ON_COMMAND(ID_TABLE_DXF_EXPORT, OnTableDxfExport)
END_MESSAGE_MAP()

namespace {

// The extension after the last dot, without it; "" for none.
CString ExtensionOf(const char* path) {
  // A dot before the last slash belongs to a folder: "/a.b/c" gives "" while "/a/c.tar.gz" gives
  // "gz". A null path counts as an empty one.
  const char* slash = std::strrchr(path ? path : "", '/');
  const char* dot = std::strrchr(path ? path : "", '.');
  if (!dot || (slash && dot < slash)) return CString();
  return CString(dot + 1);
}

bool ExtIs(const CString& ext, const char* name) { return ext.CompareNoCase(name) == 0; }

// A load failure with a sentence of its own, as a file exception of the given cause.
class DocLoadError : public CFileException {
 public:
  DocLoadError(int cause, const char* path, CString text) : CFileException(cause, 0, path), text_(std::move(text)) {}
  CString GetErrorMessage() const override { return text_; }

 private:
  CString text_;
};

CWnd* FrameOfView(const CView* view) {
  CWnd* wnd = view->GetViewWnd();
  return wnd ? wnd->GetParentFrame() : nullptr;
}

// Views skipped by the window arrangement: editor-like windows of their own.
bool IsEditorLikeView(const CView* view) {
  if (ViewIs(view, "CEditorView") || ViewIs(view, "SlicerView")) return true;
  if (auto* pv = dynamic_cast<const CProjectView*>(view)) return pv->m_bFitView || pv->m_bGraderView;
  return false;
}

bool IsMdiMaximised() {
  // The running application's state wins. Without an application object the saved setting is used,
  // and with none saved the window counts as maximised.
  if (CQuillomarApp* app = CQuillomarApp::Get()) return app->m_bMDIMaximized;
  return GetProfileInt("WindowSettings", "MDIMax", 1) != 0;
}

}  // namespace

CKestromDoc* KestromDocOf(CView* view) { return view ? dynamic_cast<CKestromDoc*>(view->GetDocument()) : nullptr; }

CKestromDoc::CKestromDoc() : CKestromDocBase(true) { m_pTfm = new tfm2d; }

CKestromDoc::~CKestromDoc() {
  // Dialogs still listed (the program is going): they go first, while the project
  // they point into still exists.
  std::vector<CWnd*> dialogs;
  // Swapping the list out first keeps the loop steady: a dialog that calls RemoveNestDialog while
  // it goes searches an empty list, not the vector being walked.
  dialogs.swap(m_NestDialogs);
  for (CWnd* d : dialogs) d->DestroyWindow();
  // A block or archive of this document on the clipboard would name what goes now.
  ReleaseDocumentPayloads(this);
  m_Project.DestroyAll();
  m_ReplacementPatterns.RemoveAll();
  delete m_pTfm;
  m_pTfm = nullptr;
}

// Patterns and views

void CKestromDoc::AddNewPatternToProject(EPattern* pattern) {
  if (pattern) m_Project.m_Patterns.AddTail(pattern);
}

void CKestromDoc::InvalidateAllAttachedViews() {
  for (POSITION pos = GetFirstViewPosition(); pos;)
    if (CWnd* wnd = GetNextView(pos)->GetViewWnd()) wnd->Invalidate(TRUE);
}

void CKestromDoc::SendToAllAttachedViews(unsigned message, unsigned wParam, long lParam) {
  for (POSITION pos = GetFirstViewPosition(); pos;)
    if (CWnd* wnd = GetNextView(pos)->GetViewWnd()) wnd->SendMessage(message, wParam, static_cast<LPARAM>(lParam));
}

void CKestromDoc::ReplacePatternWithPatterns(EPattern* pattern, PatternList* list) {
  // The patterns change hands as pointers: afterwards the caller's list is empty and
  // m_ReplacementPatterns holds them in the same order. A null list leaves just the pattern to
  // replace, with no replacements.
  m_pPatternToReplace = pattern;
  m_ReplacementPatterns.RemoveAll();
  if (!list) return;
  for (POSITION pos = list->GetHeadPosition(); pos;) m_ReplacementPatterns.AddTail(list->GetNextPattern(pos));
  list->RemoveAll();
}

void CKestromDoc::ApplyToAllAttachedViews(unsigned code) {
  // Codes fall into three cases, and any other code returns before a window is touched.
  // WM_EDITOR_CLOSED is split by m_bFitWindowOpen: set, it maximises the frames apart from table
  // frames and those of a CKestromView; clear, it brings back the CKestromView frame.
  const bool hide = code == 1560 || code == 1561 || code == 1569 || code == 1570 || code == 1572 || code == 1574;
  const bool fitReturn = code == WM_EDITOR_CLOSED && m_bFitWindowOpen;
  const bool restore = (code == WM_EDITOR_CLOSED && !m_bFitWindowOpen) || code == 1571 || code == 1573 || code == 1575;
  if (!hide && !fitReturn && !restore) return;
  CWnd* stripFrame = nullptr;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* view = GetNextView(pos);
    if (IsEditorLikeView(view)) continue;
    CWnd* frame = FrameOfView(view);
    if (!frame) continue;
    if (hide) {
      frame->ShowWindow(SW_HIDE);
    } else if (fitReturn) {
      const CRuntimeClass* tableFrame = CRuntimeClass::FromName("CTableChildFrame");
      if (!(tableFrame && frame->IsKindOf(tableFrame)) && !ViewIs(view, "CKestromView"))
        frame->ShowWindow(SW_SHOWMAXIMIZED);
    } else if (ViewIs(view, "CKestromView")) {
      // Only noted here and shown after the walk, so activating it can't disturb the view list
      // while it is being stepped through. With several such views the last one is taken.
      stripFrame = frame;
    }
  }
  if (restore && stripFrame) {
    stripFrame->ShowWindow(IsMdiMaximised() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    if (auto* child = dynamic_cast<CMDIChildWnd*>(stripFrame)) child->MDIActivate();
  }
}

CView* CKestromDoc::GetVisibleKestromView() const {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* v = GetNextView(pos);
    // The first match in view order wins, and null comes back when each CKestromView is hidden or
    // has no window, as OnAutoNest and OnImport allow for.
    if (v->GetViewWnd() && v->GetViewWnd()->IsWindowVisible() && ViewIs(v, "CKestromView")) return v;
  }
  return nullptr;
}

CView* CKestromDoc::GetVisibleMaterialView() const {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* v = GetNextView(pos);
    if (v->GetViewWnd() && v->GetViewWnd()->IsWindowVisible() && ViewIs(v, "MaterialView")) return v;
  }
  return nullptr;
}

// Loading and saving

BOOL CKestromDoc::OnNewDocument() {
  if (!CKestromDocBase::OnNewDocument()) return FALSE;
  m_Project.m_Patterns.DestroyAll();
  SendToAllAttachedViews(WM_SELECT_MATERIAL, static_cast<unsigned>(m_Project.GetCurMaterialIndex()), 1);
  return TRUE;
}

void CKestromDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // While the editor works on a copy, its source is out of the list but its copies
    // still name it: it is written in its list, as the project stands without the edit.
    PatternList& patterns = m_Project.m_Patterns;
    // Null unless the source is really missing from the list, so a source that is still listed is
    // neither written twice nor taken out afterwards.
    EPattern* source = m_pEditSource && !patterns.Find(m_pEditSource) ? m_pEditSource : nullptr;
    if (source) patterns.AddTail(source);
    try {
      m_Project.Serialize(ar, false);
    } catch (...) {
      // A failed write must undo the insertion as well, or the source would stay in the list while
      // the editor still works on its copy.
      if (source) patterns.RemoveAt(patterns.Find(source));
      throw;
    }
    if (source) patterns.RemoveAt(patterns.Find(source));
    return;
  }
  const CString path = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
  const CString ext = ExtensionOf(path);
  if (ExtIs(ext, "pat")) {
    // Read on the side: a damaged file leaves the document as it was.
    CProject loaded(false);
    loaded.Serialize(ar, false);
    m_Project.Swap(loaded);
  } else if (ExtIs(ext, "nst")) {
    CString message, caption;
    std::unique_ptr<CProject> nest = ReadNestFile(path, message, caption);
    if (!nest) {
      if (message.IsEmpty()) message.Format("Cannot read the nest file %s.", path.c_str());
      throw DocLoadError(CFileException::invalidFile, path, message);
    }
    // A nest file adds to the project instead of replacing it: its patterns go behind those
    // already there, and materials are exchanged only if it brings some. With 3 patterns and no
    // materials the project gains 3 patterns and keeps its own materials. A nest without patterns
    // changes nothing, even if it has materials.
    if (!nest->m_Patterns.IsEmpty()) {
      const int curMaterial = nest->GetCurMaterialIndex();
      while (!nest->m_Patterns.IsEmpty()) m_Project.m_Patterns.AddTail(nest->m_Patterns.RemoveHead());
      if (!nest->m_Materials.IsEmpty()) {
        m_Project.m_Materials.DestroyAll();
        while (!nest->m_Materials.IsEmpty()) m_Project.m_Materials.AddTail(nest->m_Materials.RemoveHead());
      }
      m_Project.SetCurMaterialIndex(curMaterial);
    }
  } else {
    CString text;
    text.Format("%s is not a Quillomar 2000 project (.pat) or nest file (.nst).\n"
                "Exchange files are read with File Import.",
                path.c_str());
    throw DocLoadError(CFileException::invalidFile, path, text);
  }
  // The failures above throw, so the views hear of a material only after a successful load.
  SendToAllAttachedViews(WM_SELECT_MATERIAL, static_cast<unsigned>(m_Project.GetCurMaterialIndex()), 1);
}

void CKestromDoc::SetPathName(const char* path, BOOL addToRecent) {
  if (ExtIs(ExtensionOf(path), "nst")) {
    // A nest file is read, never written: the document stays untitled, so Save asks.
    m_strPathName.Empty();
    if (CWinApp* app = AfxGetApp()) {
      POSITION pos = app->GetFirstDocTemplatePosition();
      if (pos) app->GetNextDocTemplate(pos)->SetDefaultTitle(this);
    }
    return;
  }
  CKestromDocBase::SetPathName(path, addToRecent);
}

BOOL CKestromDoc::SaveModified() {
  // Checked before the base class asks about saving, so the user is not questioned about a close
  // that can't happen.
  if (!m_NestDialogs.empty()) {
    AfxMessageBox("Can't close, Tessaly Task in progress", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return CKestromDocBase::SaveModified();
}

void CKestromDoc::RemoveFrame(CWnd* frame) {
  for (auto it = m_Frames.begin(); it != m_Frames.end(); ++it)
    if (*it == frame) {
      // erase() makes the iterator invalid, so the loop has to end here. A frame that isn't listed
      // is ignored.
      m_Frames.erase(it);
      return;
    }
}

void CKestromDoc::OnCloseDocument() {
  const BOOL autoDelete = m_bAutoDelete;
  // Destroying the last frame can make the framework close the document. With auto-delete off the
  // object survives the loop; the base class call then sees the earlier setting again and may
  // delete the document, so nothing may follow that call.
  m_bAutoDelete = FALSE;
  while (!m_Frames.empty()) {
    CWnd* frame = m_Frames.back();
    // Taken off the list before it is destroyed, so the loop ends even if the frame never calls
    // RemoveFrame, and a call that does come finds nothing to erase.
    m_Frames.pop_back();
    if (auto* f = dynamic_cast<CMarkerFrame*>(frame)) f->ForgetDocument();
    frame->DestroyWindow();
  }
  m_bAutoDelete = autoDelete;
  CKestromDocBase::OnCloseDocument();
}

// Nesting dialogs

void CKestromDoc::AddNestDialog(CWnd* dialog) {
  // A null entry would block closing and further nesting with no dialog there to remove it, so a
  // hook that returns null leaves the list alone.
  if (dialog) m_NestDialogs.push_back(dialog);
}

void CKestromDoc::RemoveNestDialog(CWnd* dialog) {
  for (auto it = m_NestDialogs.begin(); it != m_NestDialogs.end(); ++it)
    if (*it == dialog) {
      m_NestDialogs.erase(it);
      return;
    }
}

bool CKestromDoc::CanAutoNest() {
  if (!Hooks().openAutoNest || !m_NestDialogs.empty()) return false;
  CTable* table = m_Project.GetCurTable();
  if (!table || table->GetCopyList().GetCount() > 0) return false;
  int selected = 0;
  for (POSITION pos = m_Project.m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Project.m_Patterns.GetNextPattern(pos);
    if (!p->IsSelected()) continue;
    // A single excluded pattern in the selection refuses the whole command. With the quota flag
    // set and 4 copies due, 4 made refuses and 3 made doesn't; without the flag the counts are not
    // looked at.
    ++selected;
    // Excluded from automatic nesting: a nesting block of its own, or a quota that may
    // not be exceeded and is already met.
    if (p->GetNestNumber() != -1 || (p->GetDoNotExceed() && p->GetCopiesMade() >= p->GetCopiesDue())) return false;
  }
  return selected > 0;
}

void CKestromDoc::OnUpdateAutoNest(CCmdUI* ui) { ui->Enable(CanAutoNest()); }

void CKestromDoc::OnAutoNest() {
  // Checked again because the command may arrive without the button's update. It also makes sure
  // that the hook is set and GetCurTable() isn't null, which the call below relies on.
  if (!CanAutoNest()) return;
  CView* parentView = GetVisibleKestromView();
  CWnd* parent = parentView ? parentView->GetViewWnd() : AfxGetMainWnd();
  CWnd* dialog = Hooks().openAutoNest(*this, *m_Project.GetCurTable(), parent);
  AddNestDialog(dialog);
}

// Tables

void CKestromDoc::SelectTable(int number) {
  // Tables are numbered from 1, as NewTable shows by passing the new count for the table just
  // added. The choice is stored before the messages go out, so a view that asks the project finds
  // the new table.
  if (Material* m = m_Project.GetCurMaterial()) m->SetCurTable(number);
  SendToAllAttachedViews(WM_SELECT_TABLE, static_cast<unsigned>(number), 0);
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_UPDATE_TABLE_NUMBER, 0, reinterpret_cast<LPARAM>(&m_Project));
}

void CKestromDoc::SelectMaterial(int index, int flag) {
  m_Project.SetCurMaterialIndex(index);
  SendToAllAttachedViews(WM_SELECT_MATERIAL, static_cast<unsigned>(index), flag);
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_UPDATE_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&m_Project));
}

bool CKestromDoc::NewTable() {
  Material* m = m_Project.GetCurMaterial();
  if (!m) return false;
  if (m->GetNumTables() >= kMaxTables) {
    AfxMessageBox(IDS_TOO_MANY_TABLES, MB_OK | MB_ICONERROR);
    return false;
  }
  m->m_Tables.Add(new CTable);
  SelectTable(m->GetNumTables());
  SetModifiedFlag(TRUE);
  return true;
}

void CKestromDoc::NextTable() {
  Material* m = m_Project.GetCurMaterial();
  if (!m) return;
  const int c = m->GetNumTables();
  const int n = m->GetCurTableIndex();
  CTable* current = m->GetCurTable();
  // Only a last table with copies on it opens another, so stepping forward can't pile up empty
  // tables.
  if (n == c && current && current->GetCopyList().GetCount() > 0 && c < kMaxTables - 1) {
    // Moving on from a used last table opens a fresh one (never the 99th): a change.
    m->m_Tables.Add(new CTable);
    SelectTable(c + 1);
    SetModifiedFlag(TRUE);
    return;
  }
  // With 3 tables, 2 goes to 3, and 3 goes round to 1 when it is empty or the limit is reached.
  if (n < c) SelectTable(n + 1);
  else if (n == c) SelectTable(1);
}

void CKestromDoc::PreviousTable() {
  Material* m = m_Project.GetCurMaterial();
  if (!m) return;
  const int c = m->GetNumTables();
  const int i = m->GetCurTableIndex();
  SelectTable(i < 2 ? c : i - 1);
}

// Imports

void CKestromDoc::PlaceImported(PatternList& read, PatternList& list) {
  if (read.IsEmpty()) return;
  point2d newMin, newMax;
  read.MinMaxPts(newMin, newMax, 0);
  std::vector<EPattern*> added;
  while (!read.IsEmpty()) {
    auto* p = static_cast<EPattern*>(read.RemoveHead());
    list.AddTail(p);
    added.push_back(p);
  }
  point2d allMin, allMax;
  // Covers old and new patterns together. With old ones from x = 10 to 50 and new ones from 20 to
  // 60, allMin.x is 10 and the shift 10 - 60 = -50, which puts the new ones at -30 to 10. Their y
  // stays the same.
  list.MinMaxPts(allMin, allMax, 0);
  // The new group ends where the rest of the list begins.
  const point2d shift(allMin.x - newMax.x, 0.0);
  for (EPattern* p : added) {
    p->SetSelected(true);
    p->Move(shift);
  }
}

bool CKestromDoc::ReportImportFailure(const CString& message) {
  if (!message.IsEmpty()) AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

namespace {

// The reader's questions, put to the user.
class MessageBoxQuestion : public IQuestion {
 public:
  int AskYesNo(const char* text) override { return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION); }
};

CString ErrorText(const CException& e, const CString& path) {
  CString text = e.GetErrorMessage();
  if (text.IsEmpty()) text = LoadStringRes(IDS_UNKNOWN_EXCEPTION);
  CString out;
  out.Format("%s\n%s", path.c_str(), text.c_str());
  return out;
}

}  // namespace

// The common course of the file imports. The call is expanded inside this block, so it must name
// the locals read and message, and the method must have a parameter called list. Failure reports
// the message, cancelling is silent, and both destroy what was read so far. Each path returns, so
// code after the macro would not run. A file that held no pattern returns false, which keeps
// OnImport from changing the selection or the modified flag.
#define QM_RUN_IMPORT(call)                                   \
  do {                                                        \
    PatTask::WaitCursor wait;                                 \
    PatternList read;                                         \
    CString message;                                          \
    const ImportResult result = (call);                       \
    if (result == ImportResult::failed) {                     \
      read.DestroyAll();                                      \
      return ReportImportFailure(message);                    \
    }                                                         \
    if (result == ImportResult::cancelled) {                  \
      read.DestroyAll();                                      \
      return false;                                           \
    }                                                         \
    const bool any = !read.IsEmpty();                         \
    PlaceImported(read, list);                                \
    return any;                                               \
  } while (false)

bool CKestromDoc::ImportABLine(CString& path, PatternList& list) {
  QM_RUN_IMPORT(ImportABLineFile(path, read, message));
}

bool CKestromDoc::ImportHPGL(CString& path, PatternList& list) {
  QM_RUN_IMPORT(ImportHpglFile(path, read, message));
}

bool CKestromDoc::ImportGerber(CString& path, PatternList& list) {
  QM_RUN_IMPORT(ImportGerberFile(path, read, true, message));
}

bool CKestromDoc::ImportNative(CString& path, PatternList& list) {
  MessageBoxQuestion question;
  QM_RUN_IMPORT(ImportNativeFile(path, read, message, &question));
}

bool CKestromDoc::ImportDXF(CString& path, PatternList& list, int showDialog) {
  // Turning the options down ends the import before ImportDxfFile runs, and the settings are saved
  // only once accepted. With no hook installed the import goes on without asking.
  if (showDialog) {
    ImportDxfOptions options;
    options.Load(Profile());
    PrepareImportDxfOptions(options, path);
    if (Hooks().importDxfOptions) {
      if (!Hooks().importDxfOptions(AfxGetMainWnd(), options)) return false;
      options.Save(Profile());
    }
  }
  MessageBoxQuestion question;
  QM_RUN_IMPORT(ImportDxfFile(path, read, false, message, &question));
}

#undef QM_RUN_IMPORT

bool CKestromDoc::ImportPut(CString& path, PatternList& list) { return ReadPatternArchive(path, list, false); }

bool CKestromDoc::ImportPatFile(CString& path, PatternList& list) { return ReadPatternArchive(path, list, true); }

bool CKestromDoc::ReadPatternArchive(CString& path, PatternList& list, bool projectFile) {
  PatTask::WaitCursor wait;
  CFile file;
  int err = 0;
  if (!file.Open(path, CFile::modeRead, &err)) {
    CString text = CFileException(CFileException::ErrnoToCause(err), err, path).GetErrorMessage();
    if (text.IsEmpty()) text = LoadStringRes(IDS_FAILED_TO_OPEN_DOC);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (file.GetLength() == 0) return true;
  // CEntityList::VERSION is static and is set to the file's version for this read. The ways out
  // below each put the old value back, and a new return in between has to do the same.
  const int savedVersion = CEntityList::VERSION;
  PatternList read;
  try {
    CArchive ar(&file, CArchive::load, this);
    WORD version = 0, count = 0;
    ar >> version >> count;
    if (version < 2) {
      CEntityList::VERSION = savedVersion;
      AfxMessageBox(projectFile ? "Quillomar 2000 does not support some old file Types."
                                : "Quillomar 2000 does not support some old PUT files.",
                    MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    CEntityList::VERSION = version;
    ar.m_nListVersion = version;
    ar.CheckCount(count, 8);
    for (unsigned i = 0; i < count; ++i) {
      EPattern* p = ReadObjectOf<EPattern>(ar, RUNTIME_CLASS(EPattern));
      if (!p) continue;
      // Listed before its revision list is read, so that an exception there still has the pattern
      // destroyed with the rest of read.
      read.AddTail(p);
      if (projectFile) p->GetRevisionList().Serialize(ar);
    }
  } catch (const CException& e) {
    CEntityList::VERSION = savedVersion;
    read.DestroyAll();
    AfxMessageBox(ErrorText(e, path), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  CEntityList::VERSION = savedVersion;
  // The project's list is touched only here, after every pattern was read, so a damaged file adds
  // none of its patterns.
  PlaceImported(read, list);
  return true;
}

// Exports

void CKestromDoc::SaveDXF(CString& path, bool aama, bool allPatterns) {
  PatTask::WaitCursor wait;
  // A failure ends in a message box; the caller isn't told and gets no result to test.
  try {
    CDxfFile file;
    file.SetFilePath(path);
    file.WritePatterns(m_Project.m_Patterns, *m_pTfm, aama, allPatterns);
  } catch (const CException& e) {
    AfxMessageBox(ErrorText(e, path), MB_OK | MB_ICONEXCLAMATION);
  }
}

void CKestromDoc::SaveNative(CString& path, bool allPatterns) {
  PatTask::WaitCursor wait;
  CString message;
  if (!ExportNativeFile(path, m_Project.m_Patterns, allPatterns, message)) {
    if (message.IsEmpty()) message = LoadStringRes(IDS_UNKNOWN_EXCEPTION);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  }
}

// Commands

void CKestromDoc::OnUpdateExport(CCmdUI* ui) { ui->Enable(m_Project.CountSel() > 0); }

namespace {

// The folder of a chosen file, with its separator.
CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash + 1);
}

}  // namespace

void CKestromDoc::OnImport() {
  // Remembers the patterns present before the import, since the new ones end up in the same list
  // and only the old ones must lose their selection.
  std::vector<EPattern*> before;
  for (POSITION pos = m_Project.m_Patterns.GetHeadPosition(); pos;)
    before.push_back(m_Project.m_Patterns.GetNextPattern(pos));

  CFileDialog dlg(TRUE, "ntv", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, LoadStringRes(IDS_IMPORT_FILTER),
                  AfxGetMainWnd());
  dlg.m_ofn.lpstrTitle = "Import";
  dlg.m_ofn.nFilterIndex = GetProfileInt("User", "Import_Filter", 0);
  dlg.m_ofn.lpstrInitialDir = GetProfileString("User", "Import_Dir", "");
  if (dlg.DoModal() != IDOK) return;
  CString path = dlg.GetPathName();
  // Filter and folder are kept as soon as a file is chosen, even if the import then fails or is
  // cancelled.
  WriteProfileInt("User", "Import_Filter", dlg.m_ofn.nFilterIndex);
  WriteProfileString("User", "Import_Dir", FolderOf(path));

  const CString ext = ExtensionOf(path);
  PatternList& target = m_Project.m_Patterns;
  bool imported = false;
  // The extension decides the reader, not the filter chosen in the dialog. A name without one is
  // read as Gerber, and an unknown one leaves imported false, so the command ends without a change
  // to the project.
  if (ExtIs(ext, "abl")) imported = ImportABLine(path, target);
  else if (ExtIs(ext, "dxf") || ExtIs(ext, "aam")) imported = ImportDXF(path, target, 1);
  else if (ExtIs(ext, "cut") || ExtIs(ext, "nc") || ext.IsEmpty()) imported = ImportGerber(path, target);
  else if (ExtIs(ext, "plt")) imported = ImportHPGL(path, target);
  else if (ExtIs(ext, "ntv")) imported = ImportNative(path, target);
  else if (ExtIs(ext, "put")) imported = ImportPut(path, target);
  else if (ExtIs(ext, "pat")) imported = ImportPatFile(path, target);
  if (!imported) return;

  // The patterns that were there before give up the selection to the new ones.
  for (EPattern* p : before) p->SetSelected(false);
  m_Project.CountSel();
  SetModifiedFlag(TRUE);
  if (CView* view = GetVisibleKestromView())
    if (CWnd* wnd = view->GetViewWnd()) wnd->SendMessage(WM_COMMAND, ID_ZOOM_ALL, 0);
  InvalidateAllAttachedViews();
}

void CKestromDoc::OnExport() {
  CFileDialog dlg(FALSE, "ntv", nullptr, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                  LoadStringRes(IDS_EXPORT_FILTER), AfxGetMainWnd());
  dlg.m_ofn.lpstrTitle = "Export";
  dlg.m_ofn.nFilterIndex = GetProfileInt("User", "Export_Filter", 0);
  dlg.m_ofn.lpstrInitialDir = GetProfileString("User", "Export_Dir", "");
  if (dlg.DoModal() != IDOK) return;
  CString path = dlg.GetPathName();
  WriteProfileInt("User", "Export_Filter", dlg.m_ofn.nFilterIndex);
  WriteProfileString("User", "Export_Dir", FolderOf(path));
  // Compared without regard to case, as the import does: "x.DXF" is a DXF file.
  const CString ext = ExtensionOf(path);
  // The last argument, false, is allPatterns; the command is enabled only while something is
  // selected.
  if (ExtIs(ext, "dxf")) SaveDXF(path, false, false);
  else if (ExtIs(ext, "aam")) SaveDXF(path, true, false);
  else if (ExtIs(ext, "ntv")) SaveNative(path, false);
  else AfxMessageBox("Export writes Native (.ntv), DXF (.dxf) and AAMA (.aam) files only.", MB_OK | MB_ICONEXCLAMATION);
}

void CKestromDoc::OnTableDxfExport() {
  // Offered as a DXF file, as the dialog's type is: named after the table.
  const CTable* current = m_Project.GetCurTable();
  const CString name = (current && !current->GetName().IsEmpty() ? current->GetName() : CString("Table")) + ".dxf";
  CFileDialog dlg(FALSE, "dxf", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "DXF File (*.dxf)|*.dxf|AAMA File (*.aam)|*.aam|", AfxGetMainWnd());
  if (dlg.DoModal() != IDOK) return;
  // Looked up after the dialog, so the table written is the one current when the dialog closes.
  // With no current table nothing is written.
  CTable* table = m_Project.GetCurTable();
  if (!table) return;
  PatTask::WaitCursor wait;
  CString message;
  const CString path = dlg.GetPathName();
  if (!ExportTableDxf(path, table->GetCopyList(), *m_pTfm, message)) {
    if (message.IsEmpty()) message = LoadStringRes(IDS_UNKNOWN_EXCEPTION);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  }
}
