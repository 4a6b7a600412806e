// Property sheets: a dialog of tabbed pages, each page a dialog table of its own,
// with the OK, Cancel, Apply Now and Help buttons (ids 1, 2, 12321, 9) at the bottom.
// OK checks the active page, then applies every page that was shown; Cancel cancels
// them; Apply Now applies and stays.
#pragma once

#include <vector>

#include "platform/qt/dialog.h"

class CPropertySheet;
class QTabWidget;

constexpr int ID_APPLY_NOW = 12321;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  // captionId 0: the table's caption is the tab's text.
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  explicit CPropertyPage(const DialogRes& table);

  // The page is shown: the first time its controls are filled (OnInitDialog).
  virtual BOOL OnSetActive();
  // The page is left: its controls are read and checked; false keeps it.
  virtual BOOL OnKillActive();
  // OK or Apply Now: the base takes the page's values (OnOK) and answers true.
  virtual BOOL OnApply();
  void OnOK() override {}
  void OnCancel() override {}
  // The page changed: Apply Now becomes available.
  void SetModified(BOOL changed = TRUE);
  CPropertySheet* GetSheet() const { return sheet_; }
  const CString& GetCaption() const { return caption_; }
  bool IsDialogWindow() const override { return false; }

 private:
  friend class CPropertySheet;
  bool Build(QWidget* parent);
  CPropertySheet* sheet_ = nullptr;
  CString caption_;
  bool initialised_ = false;
  bool modified_ = false;
};

class CPropertySheet : public CWidgetWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  // The sheet does not own its pages (CDynamicPropertySheet does).
  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetActiveIndex() const;
  CPropertyPage* GetActivePage() const;
  BOOL SetActivePage(int index);
  void SetTitle(const char* title);

  virtual INT_PTR DoModal();
  // The window exists with its pages and buttons.
  virtual BOOL OnInitDialog();
  void EndDialog(int result);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;
  bool IsDialogWindow() const override { return true; }
  QTabWidget* GetTabs() const { return tabs_; }

 private:
  friend class CPropertyPage;
  bool Build();
  void Changed();
  bool ApplyAll();

  CString title_;
  CWnd* parent_;
  UINT startPage_;
  std::vector<CPropertyPage*> pages_;
  QTabWidget* tabs_ = nullptr;
  int current_ = -1;
  int result_ = 2;
  bool ended_ = false;
};
