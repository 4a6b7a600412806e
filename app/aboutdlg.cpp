/*
 * Shows the About box: a sorted list of components with their product versions, and two buttons
 * that act as hyperlinks. The versions come from text blocks kept as resources; CVersionInfo loads
 * one block at a time, and ComponentLines reuses a single instance for each name it tries. Clicks
 * arrive in OnCommand, which passes the button's text to the CStaticLink for that button, and the
 * link opens through one opener shared by the whole process. The help text appears in a plain
 * dialog built from its resource.
 */
#include "app/aboutdlg.h"

#include <QDesktopServices>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <sstream>

#include "app/appids.h"
#include "platform/hooks.h"
#include "platform/qt/dlgctrls.h"
#include "platform/resources.h"
#include "platform/settings.h"

// Version information

bool CVersionInfo::Load(const char* fileName) {
  Release();
  if (!fileName || !*fileName) return false;
  const CString name = CString("VERSIONINFO ") + fileName;
  const ResourceData data = FindResource(name);
  if (data.IsEmpty()) return false;
  // The block need not end in a zero byte, so its size bounds the copy before it becomes a
  // CString.
  m_strBlock = CString(std::string(reinterpret_cast<const char*>(data.data), data.size).c_str());
  // A block without a Translation line counts as no version information, and the text just loaded
  // is cleared again.
  const CString translation = GetValue("Translation");
  if (translation.IsEmpty()) {
    Release();
    return false;
  }
  m_nTranslation = static_cast<unsigned>(std::strtoul(translation.c_str(), nullptr, 16));
  return true;
}

CString CVersionInfo::GetValue(const char* key) const {
  std::istringstream lines(m_strBlock.str());
  std::string line;
  // The "=" keeps a key from matching a longer one: "Product" does not find "ProductVersion=0.1".
  const std::string prefix = std::string(key) + "=";
  while (std::getline(lines, line))
    if (line.compare(0, prefix.size(), prefix) == 0) return CString(line.substr(prefix.size()).c_str());
  return CString();
}

void CVersionInfo::Release() {
  m_strBlock.Empty();
  m_nTranslation = 0;
}

// Links

namespace {

bool DesktopOpen(const char* target) { return QDesktopServices::openUrl(QUrl(QString::fromUtf8(target))); }
CStaticLink::Opener opener = &DesktopOpen;

}  // namespace

// Passing null brings the desktop opener back; the returned opener lets a caller restore the
// earlier one.
CStaticLink::Opener CStaticLink::SetOpener(Opener o) {
  Opener before = opener;
  opener = o ? o : &DesktopOpen;
  return before;
}

void CStaticLink::OnClicked(const CString& text) {
  // An unset link takes the button's text and keeps it for later clicks.
  if (m_strLink.IsEmpty()) m_strLink = text;
  if (!opener(m_strLink)) {
    MessageBeep(-1);
    return;
  }
  m_bVisited = true;
}

// The About box

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

std::vector<CString> CAboutDlg::ComponentLines() {
  std::vector<CString> lines;
  // The leading space separates the last configured name from the first built-in one.
  std::istringstream words((GetProfileString("PlugIns", "Files", "") + " TvcCoreDll.dll TvcPlotDll.dll").str());
  std::string word;
  CVersionInfo info;
  while (words >> word) {
    if (!info.Load(word.c_str())) continue;
    CString line;
    line.Format("%s%s%s", word.c_str(), word.size() >= 16 ? "\t" : "\t\t", info.GetValue("ProductVersion").c_str());
    lines.push_back(line);
  }
  if (info.Load("Quillomar.exe")) lines.push_back(CString("Quillomar.exe\t") + info.GetValue("ProductVersion"));
  std::sort(lines.begin(), lines.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
  return lines;
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // m_WebLink gets no target here, so its button's own text is what opens.
  m_MailLink.m_strLink = CString("mailto:") + kMakerMail;
  for (int id : {1001, 1002})
    if (auto* b = qobject_cast<QPushButton*>(FindChildById(id))) {
      b->setFlat(true);
      b->setCursor(Qt::PointingHandCursor);
      b->setStyleSheet("QPushButton { color: rgb(0,0,255); text-decoration: underline; border: none; }");
    }
  if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(1060))) {
    if (QWidget* w = FindChildById(1060)) {
      QFont courier("Courier");
      courier.setStyleHint(QFont::Monospace);
      courier.setPointSize(10);
      w->setFont(courier);
      w->setMinimumWidth(340);
    }
    for (const CString& line : ComponentLines()) list->AddString(line);
  }
  return TRUE;
}

BOOL CAboutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = static_cast<int>(wParam & 0xFFFF);
  if (id == 1001 || id == 1002) {
    CString text;
    GetDlgItemText(id, text);
    CStaticLink& link = id == 1001 ? m_WebLink : m_MailLink;
    link.OnClicked(text);
    if (link.m_bVisited)
      if (QWidget* w = FindChildById(id))
        w->setStyleSheet("QPushButton { color: rgb(128,0,128); text-decoration: underline; border: none; }");
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Help

void ShowHelpText(CWnd* parent) {
  CDialog help(IDD_HELP_TEXT, parent);
  help.DoModal();
}
