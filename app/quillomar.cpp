/*
 * Starts and ends the application, reads its command line, chooses the template that opens a file
 * and keeps the recent files in the profile. InitInstance depends on its order: the command
 * managers exist before the plug-ins load, the templates before the main frame, and the
 * preferences are read before a document opens. Command line, last file and recent-file menu meet
 * in OpenDocumentFile, which lets each CPatDocTemplate rate the path and records what it opened.
 * The destructor saves preferences only if the main frame had loaded, then stops plotting before
 * it destroys windows and managers.
 */
#include "app/quillomar.h"

#include <strings.h>
#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <cstring>
#include <sstream>

#include "app/aboutdlg.h"
#include "app/apphooks.h"
#include "app/appids.h"
#include "app/kestromdoc.h"
#include "app/mainfrm.h"
#include "app/markerframe.h"
#include "app/marker/nestsettings.h"
#include "app/splash.h"
#include "editor/editorclip.h"
#include "entities/buttons.h"
#include "entities/dynentity.h"
#include "entities/notch.h"
#include "model/epattern.h"
#include "model/task.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/qt/frame.h"
#include "platform/strings.h"

// Holds text only from the start of InitInstance until RegisterTemplates has added its two
// CPatDocTemplate objects; meanwhile their GetDocString answers with it.
CString g_TempWindowTitle;

// The table is built on the first call, so hooks can be set before the application object exists.
QuillomarHooks& Hooks() {
  static QuillomarHooks hooks;
  return hooks;
}

// Command line

void CCommandLineInfo::ParseParam(const char* param, bool isFlag, bool /*isLast*/) {
  if (isFlag) {
    if (strcasecmp(param, "p") == 0) m_nShellCommand = FilePrint;
    else if (strcasecmp(param, "pt") == 0) m_nShellCommand = FilePrintTo;
    else if (strcasecmp(param, "dde") == 0) m_nShellCommand = FileDDE;
    else if (strcasecmp(param, "embedding") == 0) m_bShowSplash = false, m_bRunEmbedded = true;
    else if (strcasecmp(param, "automation") == 0) m_bShowSplash = false, m_bRunAutomated = true;
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
    // Only the default command is replaced, so "/p a.pat" stays FilePrint with a.pat as its file.
    // Later plain parameters are ignored because the name is already set.
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  }
}

void CCommandLineInfo::Parse(const std::vector<CString>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const CString& a = args[i];
    // A flag needs at least one character after its sign, so a lone "-" counts as a plain
    // parameter. The search for a second slash applies only to "/", so "-a/b" is still a flag.
    const bool flag = !a.IsEmpty() && (a[0] == '-' || a[0] == '/') && a.GetLength() > 1 &&
                      !(a[0] == '/' && std::strchr(a.c_str() + 1, '/'));  // "/home/x.pat" is a path
    ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == args.size());
  }
}

// A flag starts as "TRUE" and the plain parameter directly after it replaces that: "/size 12
// /nologo" stores size as "12" and nologo as "TRUE". The base class sees the same parameters,
// value or not.
void CFlagCommandLineInfo::ParseParam(const char* param, bool isFlag, bool isLast) {
  if (isFlag) {
    m_Flags.emplace_back(CString(param), CString("TRUE"));
    m_strLastFlag = param;
  } else if (!m_strLastFlag.IsEmpty()) {
    // Entries of the same name all take the new value, so after "/a 1 /a 2" GetFlag, which returns
    // the first match, answers "2".
    for (auto& f : m_Flags)
      if (f.first == m_strLastFlag) f.second = param;
    // Forgetting the flag here keeps a second plain parameter from overwriting the value.
    m_strLastFlag.Empty();
  }
  CCommandLineInfo::ParseParam(param, isFlag, isLast);
}

bool CFlagCommandLineInfo::GetFlag(const char* name, CString& value) const {
  for (const auto& f : m_Flags)
    if (f.first == name) {
      value = f.second;
      return true;
    }
  return false;
}

// Templates

IMPLEMENT_DYNAMIC(CPatDocTemplate, CMultiDocTemplate)

namespace {

CString ExtOf(const char* path) {
  const char* slash = std::strrchr(path ? path : "", '/');
  const char* dot = std::strrchr(path ? path : "", '.');
  // A dot before the last slash belongs to a folder: "/home/v1.2/marker" has no extension. The
  // returned text includes the dot, and a null path gives an empty string.
  if (!dot || (slash && dot < slash)) return CString();
  return CString(dot);
}

// The document of the main frame's active child window.
CDocument* MDIGetActiveDoc() {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  return main ? main->GetActiveDocument() : nullptr;
}

bool FileExists(const CString& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

CPatDocTemplate::Confidence CPatDocTemplate::MatchDocType(const char* path, CDocument*& found) const {
  found = nullptr;
  // An open document wins over any extension. Names are compared as text, which is why
  // OpenDocumentFile passes an absolute, normalized path.
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    if (path && doc->GetPathName() == path) {
      found = doc;
      return yesAlreadyOpen;
    }
  }
  CString own;
  if (!CMultiDocTemplate::GetDocString(own, filterExt) || own.IsEmpty()) return yesAttemptForeign;
  const CString ext = ExtOf(path);
  // A ".nst" file gets only maybeAttemptNative from the template that owns ".nst" but
  // yesAttemptNative from the one that owns ".pat". The enum orders the ratings, so the latter is
  // chosen.
  if (ext.CompareNoCase(".nst") == 0 && own.CompareNoCase(".nst") == 0) return maybeAttemptNative;
  if ((ext.CompareNoCase(".nst") == 0 && own.CompareNoCase(".pat") == 0) ||
      (!ext.IsEmpty() && ext.CompareNoCase(own) == 0))
    return yesAttemptNative;
  return yesAttemptForeign;
}

BOOL CPatDocTemplate::GetDocString(CString& s, DocStringIndex index) const {
  if (index == windowTitle && !g_TempWindowTitle.IsEmpty()) {
    s = g_TempWindowTitle;
    return TRUE;
  }
  return CMultiDocTemplate::GetDocString(s, index);
}

// Recent files

void CRecentFileList::ReadList() {
  // Empty or absent keys are skipped, so File1 and File3 alone load as entries 0 and 1.
  m_Names.clear();
  for (int i = 1; i <= m_nSize; ++i) {
    CString key;
    key.Format("File%d", i);
    CString name = GetProfileString("Recent File List", key, "");
    if (!name.IsEmpty()) m_Names.push_back(name);
  }
}

// Keys past the end of the list are deleted; otherwise ReadList would bring removed names back at
// the next start.
void CRecentFileList::WriteList() const {
  for (int i = 1; i <= m_nSize; ++i) {
    CString key;
    key.Format("File%d", i);
    if (i <= GetSize()) WriteProfileString("Recent File List", key, m_Names[static_cast<std::size_t>(i - 1)]);
    else Profile().DeleteKey("Recent File List", key);
  }
}

void CRecentFileList::Add(const char* path) {
  if (!path || !*path) return;
  // An earlier entry for the path is taken out first, so names stay unique and a reopened file
  // moves to the front: adding C to A, B, C gives C, A, B.
  for (auto it = m_Names.begin(); it != m_Names.end(); ++it)
    if (*it == path) {
      m_Names.erase(it);
      break;
    }
  m_Names.insert(m_Names.begin(), CString(path));
  if (GetSize() > m_nSize) m_Names.resize(static_cast<std::size_t>(m_nSize));
  WriteList();
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_Names.erase(m_Names.begin() + index);
  WriteList();
}

// The application

BEGIN_MESSAGE_MAP(CQuillomarApp, CKestromAppBase)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_FILE_NEW, OnFileNewCmd)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpenCmd)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_COMMAND_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnOpenRecentFile)
  ON_COMMAND(ID_HELP_FINDER, OnHelp)
  ON_COMMAND(ID_HELP_DEFAULT, OnHelp)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_COMMAND(ID_CONTEXT_HELP, OnHelp)
END_MESSAGE_MAP()

CQuillomarApp::CQuillomarApp() : CKestromAppBase() { m_strAppName = "Quillomar 2000"; }

CQuillomarApp* CQuillomarApp::Get() { return dynamic_cast<CQuillomarApp*>(AfxGetApp()); }

CQuillomarApp::~CQuillomarApp() {
  // Abandon deletes the splash, whose destructor sets m_pSplash to null through the address given
  // to Start.
  if (m_pSplash) m_pSplash->Abandon();
  // A start that failed before the frame loaded has not read the units, so saving them would
  // overwrite the stored ones.
  if (m_bStarted) {
    CTaskManager::Units.SavePrefs();
    WriteProfileInt("WindowSettings", "MDIMax", m_bMDIMaximized ? 1 : 0);
  }
  NotchClip.Clear();
  // A plot job still running holds pointers into the documents: it ends first.
  if (Hooks().stopPlotJobs) Hooks().stopPlotJobs();
  if (m_pMainWnd) m_pMainWnd->DestroyWindow();
  // The managers leave the list before they are deleted, so it does not keep dangling pointers.
  m_CmdManagers.Remove(m_pPatCommandManager);
  m_CmdManagers.Remove(m_pEditCommandManager);
  delete m_pPatCommandManager;
  delete m_pEditCommandManager;
  m_pPatCommandManager = nullptr;
  m_pEditCommandManager = nullptr;
  m_SharedProjectMenu.DestroyMenu();
}

void CQuillomarApp::LoadPlugIns() {
  std::istringstream words(GetProfileString("PlugIns", "Files", "").str());
  std::string word;
  while (words >> word) {
    if (strcasecmp(word.c_str(), "TvcPatTaskDll.dll") == 0 || strcasecmp(word.c_str(), "TvcTaskDll.dll") == 0)
      continue;
    m_PlugInsRequested.emplace_back(word.c_str());
    if (Hooks().loadPlugIn) Hooks().loadPlugIn(word.c_str());
    else m_DllFuncs.AddDll(word.c_str(), &m_CmdManagers);
    if (strcasecmp(word.c_str(), "TvcFitDll.dll") != 0) m_bOptionalPlugIn = true;
  }
}

void CQuillomarApp::RegisterTemplates() {
  // Classes are found by name at run time, so this code needs no header for them; a name that is
  // not registered gives null.
  auto cls = [](const char* name) { return CRuntimeClass::FromName(name); };
  // Until the table window is built in, the marker frame shows the document.
  const CRuntimeClass* tableFrame = cls("CTableChildFrame") ? cls("CTableChildFrame") : RUNTIME_CLASS(CMarkerFrame);
  m_SharedProjectMenu.LoadMenu(IDR_PATTYPE);
  // The table window and its view register under these names when they are built in.
  m_pProjectTemplate = new CPatDocTemplate(IDR_PATTYPE, RUNTIME_CLASS(CKestromDoc), tableFrame,
                                           cls("MaterialView"));
  AddDocTemplate(m_pProjectTemplate);
  AddDocTemplate(new CPatDocTemplate(IDR_NESTTYPE, RUNTIME_CLASS(CKestromDoc), tableFrame,
                                     cls("MaterialView")));
  // From here on the pattern and nest templates answer with their own window titles again.
  g_TempWindowTitle.Empty();
  // The editor and slicer templates are not CPatDocTemplate objects, so OpenDocumentFile passes
  // over them when it rates a path.
  m_pEditorTemplate = new CMultiDocTemplate(IDR_EDITORTYPE, RUNTIME_CLASS(CKestromDoc), cls("CEditorFrame"),
                                            cls("CEditorView"));
  AddDocTemplate(m_pEditorTemplate);
  m_pSlicerTemplate = new CMultiDocTemplate(IDR_SLICERTYPE, RUNTIME_CLASS(CKestromDoc), cls("SlicerFrame"),
                                            cls("SlicerView"));
  AddDocTemplate(m_pSlicerTemplate);
  // LoadPlugIns must have run by now, since it is what fills m_DllFuncs.
  m_DllFuncs.AddDocTemplates(this, RUNTIME_CLASS(CKestromDoc));
}

BOOL CQuillomarApp::InitInstance() {
  m_bOptionalPlugIn = false;
  g_TempWindowTitle = "QM99";
  SetRegistryKey(kMakerKey);
  m_strMainDir = GetProfileString("Settings", "MainDir", "");

  // The splash gets the address of m_pSplash so that it can clear the pointer when it closes by
  // itself during or after start-up.
  m_pSplash = CSplash::Start(IDB_SPLASH, 3000, 0, m_Args, &m_pSplash);

  m_pPatCommandManager = Hooks().makeProjectManager ? Hooks().makeProjectManager() : new CPCommandManager;
  m_pEditCommandManager = Hooks().makeEditorManager ? Hooks().makeEditorManager() : new CECommandManager;
  m_CmdManagers.AddTail(m_pPatCommandManager);
  m_CmdManagers.AddTail(m_pEditCommandManager);

  LoadPlugIns();

  // The class list is static and outlives the application object, so the search prevents double
  // entries when a process starts a second one.
  for (const CRuntimeClass* cls : {RUNTIME_CLASS(ENotch), RUNTIME_CLASS(EButtons)})
    if (!CDynamicEntityList::RegClassList.Find(CString(cls->m_lpszClassName)))
      CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(cls));
  // Only dates and times take the user's locale; the decimal sign used for numbers stays as it
  // was.
  std::setlocale(LC_TIME, "");

  CCommandLineInfo cmdInfo;
  cmdInfo.Parse(m_Args);
  m_RecentFiles.ReadList();

  EPattern::bShowInfoBox = GetProfileInt("User", LoadStringRes(IDS_KEY_SHOW_INFO_BOX), 1) != 0;
  m_bOpenLastFile = GetProfileInt("User", LoadStringRes(IDS_KEY_OPEN_LAST_FILE), 1) != 0;
  m_bMDIMaximized = GetProfileInt("WindowSettings", "MDIMax", 1) != 0;

  RegisterTemplates();

  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  m_pMainWnd = frame;
  m_bStarted = true;

  CTaskManager::Units.GetPrefs();
  if (Hooks().readPlotterPrefs) Hooks().readPlotterPrefs();
  LoadNestSettings();
  CTaskManager::ReadDefaults();

  bool opened = false;
  // Any argument leads here, so a lone "/nologo" leaves the command at FileNew and opens a new
  // document. Without arguments no new document is made, and the last file may open instead.
  if (!m_Args.empty()) opened = ProcessCommandLine(cmdInfo);
  if (m_bOpenLastFile && !opened && m_RecentFiles.GetSize() > 0) OpenDocumentFile(m_RecentFiles[0]);

  OfferRecovery();

  const CString help = m_strMainDir + "Context.hlp";
  if (Hooks().initHelp && !Hooks().initHelp(help, 1)) return FALSE;

  if (GetProfileInt("WindowSettings", "WindowState", 0) != 0) frame->ShowWindow(SW_SHOWMAXIMIZED);
  frame->UpdateWindow();
  return TRUE;
}

// The result tells InitInstance whether a document is open; after false it may still open the last
// recent file.
bool CQuillomarApp::ProcessCommandLine(const CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      return MDIGetActiveDoc() != nullptr;
    case CCommandLineInfo::FileOpen:
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      return OpenDocumentFile(info.m_strFileName) != nullptr;
    default:
      return false;
  }
}

// Asks only if the profile flag is set and the recovery file exists. The flag is cleared whatever
// the answer or outcome, so the question is not repeated at the next start.
void CQuillomarApp::OfferRecovery() {
  const CString key = LoadStringRes(IDS_KEY_IS_IN_EDITOR);
  if (GetProfileInt("User", key, 0) == 0) return;
  // The file the editor keeps while it is open, in the program's main folder.
  const CString path = editorclip::RecoveryPath();
  if (!path.IsEmpty() && FileExists(path) && AfxMessageBox(IDS_RECOVER_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    OnFileNew();
    if (auto* doc = dynamic_cast<CKestromDoc*>(MDIGetActiveDoc())) {
      CString error;
      std::unique_ptr<EPattern> pattern = editorclip::ReadRecovery(path, doc, error);
      if (!pattern) {
        AfxMessageBox(error.IsEmpty() ? LoadStringRes(IDS_FAILED_TO_OPEN_DOC) : error, MB_OK | MB_ICONEXCLAMATION);
      } else if (!pattern->GetEntList().IsEmpty()) {
        pattern->CenterPat();
        // release hands the pattern to the project. An empty pattern is instead deleted by the
        // unique_ptr, and the new document stays without it.
        doc->AddNewPatternToProject(pattern.release());
        doc->SendToAllAttachedViews(WM_COMMAND, ID_ZOOM_ALL, 0);
      }
    }
  }
  WriteProfileInt("User", key, 0);
}

CDocument* CQuillomarApp::OpenDocumentFile(const char* given) {
  if (!given || !*given) return nullptr;
  // Documents and recent files keep the whole path, so the current folder may change.
  std::error_code ec;
  // The file need not exist for this step. From the folder /home/u/a, "../x.pat" becomes
  // "/home/u/x.pat"; symbolic links are not resolved. On an error the given path is used
  // unchanged.
  const std::string whole = std::filesystem::absolute(given, ec).lexically_normal().string();
  const char* path = ec ? given : whole.c_str();
  CPatDocTemplate* best = nullptr;
  CPatDocTemplate::Confidence bestConf = CPatDocTemplate::noAttempt;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    auto* t = dynamic_cast<CPatDocTemplate*>(GetNextDocTemplate(pos));
    if (!t) continue;
    CDocument* found = nullptr;
    const auto conf = t->MatchDocType(path, found);
    // The open document is returned as it is, and the recent files keep their order.
    if (conf == CPatDocTemplate::yesAlreadyOpen) return found;
    // Equal ratings keep the earlier template, so the order in RegisterTemplates decides: the
    // project template comes before the nest template.
    if (conf > bestConf) {
      best = t;
      bestConf = conf;
    }
  }
  if (!best) return CKestromAppBase::OpenDocumentFile(path);
  CDocument* doc = best->OpenDocumentFile(path);
  if (doc && !doc->GetPathName().IsEmpty()) AddToRecentFileList(doc->GetPathName());
  return doc;
}

void CQuillomarApp::AddToRecentFileList(const char* path) { m_RecentFiles.Add(path); }

void CQuillomarApp::OnAppAbout() {
  CAboutDlg about(m_pMainWnd);
  about.DoModal();
}

void CQuillomarApp::OnFilePrintSetup() {
  AfxMessageBox("Printer set-up is chosen in the print dialog of File Print.", MB_OK | MB_ICONINFORMATION);
}

void CQuillomarApp::OnOpenRecentFile(UINT id) {
  const int index = static_cast<int>(id - ID_FILE_MRU_FIRST);
  // The command range can cover more entries than the list holds.
  if (index >= m_RecentFiles.GetSize()) return;
  // A copy is needed because a successful open reorders the list, and a reference would then name
  // another file.
  const CString path = m_RecentFiles[index];
  // A file that cannot be opened is dropped from the list.
  if (!OpenDocumentFile(path)) m_RecentFiles.Remove(index);
}

void CQuillomarApp::OnHelp() { ShowHelpText(m_pMainWnd); }
