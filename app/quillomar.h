// The program's one application object: it owns the command managers, the plug-in
// list and the recent files for the whole run, performs the start-up in InitInstance
// and the shutdown in its destructor, and hands every command no window took to the
// command managers.
#pragma once

#include <memory>
#include <vector>

#include "model/appbase.h"
#include "platform/cstring.h"
#include "platform/qt/menu.h"

class CECommandManager;
class CPCommandManager;
class CSplash;
class CView;

// The class library's command line: flags start with "/" or "-"; the first plain
// parameter names the file.
class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };
  virtual ~CCommandLineInfo() = default;
  virtual void ParseParam(const char* param, bool isFlag, bool isLast);
  // Every argument after the program's name.
  void Parse(const std::vector<CString>& args);

  int m_nShellCommand = FileNew;
  CString m_strFileName;
  bool m_bShowSplash = true;
  bool m_bRunEmbedded = false;
  bool m_bRunAutomated = false;
};

// The splash's reading of the command line: every flag with its value.
class CFlagCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const char* param, bool isFlag, bool isLast) override;
  // Case-sensitive; value "TRUE" for a flag without one.
  bool GetFlag(const char* name, CString& value) const;

 private:
  std::vector<std::pair<CString, CString>> m_Flags;
  CString m_strLastFlag;
};

// The document template of pattern and nest files.
class CPatDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CPatDocTemplate)
 public:
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative,
                    yesAlreadyOpen };
  using CMultiDocTemplate::CMultiDocTemplate;
  Confidence MatchDocType(const char* path, CDocument*& found) const;
  // The window title while the shell registration runs, else the template's string.
  BOOL GetDocString(CString& s, DocStringIndex index) const;
};

// The recent files: 16 names, newest first, kept in "Recent File List".
class CRecentFileList {
 public:
  explicit CRecentFileList(int size) : m_nSize(size) {}
  void ReadList();
  void WriteList() const;
  void Add(const char* path);
  void Remove(int index);
  int GetSize() const { return static_cast<int>(m_Names.size()); }
  const CString& operator[](int i) const { return m_Names[static_cast<std::size_t>(i)]; }

 private:
  int m_nSize;
  std::vector<CString> m_Names;
};

class CQuillomarApp : public CKestromAppBase {
  DECLARE_MESSAGE_MAP()
 public:
  CQuillomarApp();
  // The shutdown: preferences, the managers, the plot jobs, then the plug-ins.
  ~CQuillomarApp() override;

  static CQuillomarApp* Get();

  // The arguments after the program's name; set before InitInstance.
  void SetCommandLine(std::vector<CString> args) { m_Args = std::move(args); }
  BOOL InitInstance() override;

  // The template that matches best (a ".nst" file opens with the pattern template).
  CDocument* OpenDocumentFile(const char* path) override;
  void AddToRecentFileList(const char* path) override;
  CRecentFileList& RecentFiles() { return m_RecentFiles; }

  // The installation folder ("Settings"/"MainDir"), ending in a separator or empty.
  CString m_strMainDir;
  bool m_bMDIMaximized = true;
  bool m_bOpenLastFile = true;
  bool m_bOptionalPlugIn = false;
  CPatDocTemplate* m_pProjectTemplate = nullptr;
  CMultiDocTemplate* m_pEditorTemplate = nullptr;
  CMultiDocTemplate* m_pSlicerTemplate = nullptr;
  CPCommandManager* m_pPatCommandManager = nullptr;
  CECommandManager* m_pEditCommandManager = nullptr;
  // The names start-up handed to the plug-in loader, in order.
  std::vector<CString> m_PlugInsRequested;
  CSplash* m_pSplash = nullptr;

 protected:
  void OnAppAbout();
  void OnFileNewCmd() { OnFileNew(); }
  void OnFileOpenCmd() { OnFileOpen(); }
  void OnFilePrintSetup();
  void OnOpenRecentFile(UINT id);
  void OnHelp();

 private:
  void LoadPlugIns();
  void RegisterTemplates();
  bool ProcessCommandLine(const CCommandLineInfo& info);
  void OfferRecovery();

  std::vector<CString> m_Args;
  CRecentFileList m_RecentFiles{16};
  CMenu m_SharedProjectMenu;
  bool m_bStarted = false;
};

// The temporary window title, "QM99" while the shell registration runs.
extern CString g_TempWindowTitle;
// The program's help text (the help commands show it).
const char* QuillomarHelpText();
// Whether the view is of the window class registered under the name (false for none).
bool ViewIs(const CView* view, const char* className);
