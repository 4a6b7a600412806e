// A pattern's revision history: the "Revision History" page of the pattern property
// sheet (the records in a list, newest first, each one's user and comment editable),
// and the "Edit Revision Info" dialog, which also makes the record of a new revision
// when the pattern editor closes with OK.
#pragma once

#include "controls/treelistctrl.h"
#include "platform/qt/propsheet.h"

class CRevisionInfo;
class CRevisionInfoList;
class EPattern;

// Remembers where the last left press in the list was, at x 5, so that a click anywhere
// on a row selects that row.
class CListClick : public CListCtrl {
  DECLARE_DYNAMIC(CListClick)
 public:
  // Selects the row at the remembered point.
  void HitAgain();
  CPoint m_LastPress{5, 0};

 protected:
  void OnRowClicked(int row, int column, UINT flags, CPoint point) override;
};

class CRevisionHistoryDlg : public CPropertyPage {
  DECLARE_DYNAMIC(CRevisionHistoryDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 237;
  static constexpr int IDC_LIST = 1060;
  static constexpr int IDC_NAME = 1063;
  static constexpr int IDC_DETAILS = 1018;

  CRevisionHistoryDlg(CWnd* parent, EPattern* pattern);
  ~CRevisionHistoryDlg() override;

  // 2 without opening when there is no pattern.
  INT_PTR DoModal() override;
  // The page as a modeless dialog.
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;

  void AddItems(CRevisionInfoList* list);
  CRevisionInfo* GetSelectedRevision();
  void SetSelectedRevision(CRevisionInfo* record);
  void LoadRevision(int row, CRevisionInfo* record);
  void OnEditComment();

  EPattern* m_pPattern;
  CListClick* m_pList = nullptr;  // owned while the page's window exists
  bool m_bCreated = false;
  CWnd* m_pParent;

 protected:
  void OnListClick();
  void OnListDblClk();
  void OnHeaderDblClk();
  void OnWidgetDestroyed() override;
};

class CRevisionInfoDlg : public CDialog {
  DECLARE_DYNAMIC(CRevisionInfoDlg)
 public:
  static constexpr UINT IDD = 239;
  enum : int { IDC_LABEL = 1064, IDC_VERSION = 1065, IDC_TIME = 1066, IDC_USER = 329, IDC_COMMENT = 1067,
               IDC_SHOW = 921 };

  // Edits an existing record.
  CRevisionInfoDlg(CWnd* parent, CRevisionInfo* record, CString* label);
  // Makes the next revision of the pattern, appended to its history once the dialog
  // is accepted (or passed over while it is switched off); a cancel leaves none.
  CRevisionInfoDlg(CWnd* parent, EPattern* pattern);
  ~CRevisionInfoDlg() override;

  // 2 without a record; 1 without opening for a new revision while "ShowRevisionDlg"
  // is off.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  EPattern* m_pPattern = nullptr;  // null when editing an existing record
  CRevisionInfo* m_pRecord = nullptr;
  int m_bShow = 1;
  CString m_Label;

 private:
  // The new revision joins the pattern's history; the dialog no longer owns it.
  void AppendRecord();
  bool m_bOwnsRecord = false;
};

// "%d/%d/%d" (month, day, year) and "%B %d, %Y, %H:%M:%S" of a record's time, local.
CString RevisionDateText(std::uint32_t time);
CString RevisionTimeText(std::uint32_t time);
