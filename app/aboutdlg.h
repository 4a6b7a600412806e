// The About box with the product version of every component, the hyperlink text it
// shows, the version information it reads, and the program's help text window.
#pragma once

#include "platform/cstring.h"
#include "platform/qt/dialog.h"

// A component's version block: its values by key. The program registers the blocks of
// the deliverables it was built with; a plug-in registers its own.
class CVersionInfo {
 public:
  // False when the component has no version information.
  bool Load(const char* fileName);
  // The value, "" when missing or nothing is loaded.
  CString GetValue(const char* key) const;
  void Release();
  unsigned GetTranslation() const { return m_nTranslation; }

 private:
  CString m_strBlock;
  unsigned m_nTranslation = 0;
};

// A text that opens its target (its own text when none is set) when clicked.
class CStaticLink {
 public:
  // Opens target with the desktop; false when that failed.
  using Opener = bool (*)(const char* target);
  static Opener SetOpener(Opener opener);

  CString m_strLink;
  bool m_bVisited = false;
  // The click: opens the link, beeps when it cannot be opened.
  void OnClicked(const CString& text);
};

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The lines of the component list, sorted as the list shows them.
  static std::vector<CString> ComponentLines();

  CStaticLink m_WebLink;
  CStaticLink m_MailLink;
};

constexpr const char* kMakerWeb = "https://www.tavelcor.example";
constexpr const char* kMakerMail = "support@tavelcor.example";

// The help text in a window of its own (the help commands).
void ShowHelpText(CWnd* parent);
