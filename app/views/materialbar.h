// The marker workspace's two small bars and two pickers: the material tool bar (the
// current material, its table number and width), the move pad (four arrows that push
// the selected copies like the arrow keys) and the "Project Materials" and "Project
// Tables" dialogs. Each works on the active view of the main frame's active window,
// and does nothing without one (or without its document).
#pragma once

#include <functional>

#include "controls/numedit.h"
#include "controls/toolbarex.h"
#include "platform/qt/controlbar.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dlgctrls.h"

class CKestromDoc;
class CProject;
class CView;

constexpr UINT IDW_MATERIAL_BAR = 384;
constexpr UINT IDB_MATERIAL_BAR = 388;
constexpr UINT IDC_MATERIAL_LIST = 392;
constexpr UINT IDC_TABLE_NUMBER = 397;
constexpr UINT IDC_MATERIAL_WIDTH = 398;
constexpr UINT IDS_MATERIAL_BAR_FONT = 420;
constexpr UINT IDD_MOVE_PAD = 1301;
constexpr UINT IDC_MOVE_RIGHT = 1306, IDC_MOVE_UP = 1307, IDC_MOVE_LEFT = 1308, IDC_MOVE_DOWN = 1310;
constexpr UINT IDD_PROJECT_TABLES = 249, IDC_PROJECT_TABLE_LIST = 1090;
constexpr UINT IDD_PROJECT_MATERIALS = 251, IDC_PROJECT_MATERIAL_LIST = 1089;
// The narrowest and the widest material a table takes, inches.
constexpr double kMinMaterialWidth = 1.0, kMaxMaterialWidth = 999.0;

// The document of the main frame's active window and its active view; null for none.
CKestromDoc* ActiveMarkerDoc();
CView* ActiveMarkerView();

// A number edit that turns Enter into a message to its parent (its notification
// number) instead of typing it.
class CWidthEdit : public CNumEdit {
  DECLARE_DYNAMIC(CWidthEdit)
 public:
  explicit CWidthEdit(UINT notification = IDC_MATERIAL_WIDTH);
  BOOL PreTranslateMessage(MSG* msg) override;
  UINT GetNotification() const { return m_nNotify; }

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags) override;

 private:
  void Notify();
  UINT m_nNotify;
};

class CMaterialToolBar : public CToolBarEx {
  DECLARE_DYNAMIC(CMaterialToolBar)
  DECLARE_MESSAGE_MAP()
 public:
  CMaterialToolBar();
  ~CMaterialToolBar() override;

  // The bar, its table edit, material list and width edit; false when a part fails.
  BOOL Create(CWnd* parent);
  // Fills the bar from the project: its materials, the current one's table and width.
  void Refresh(CProject* project);
  // The current material's table number.
  void ShowTableNumber(CProject* project);

  CComboBox& GetMaterialList() { return m_List; }
  CEdit& GetTableEdit() { return m_TableEdit; }
  CWidthEdit& GetWidthEdit() { return m_WidthEdit; }

 protected:
  void OnSelChangeList();
  void OnChangeTable();
  void OnKillFocusWidth();
  LRESULT OnWidthEnter(WPARAM, LPARAM);

 private:
  void ApplyWidth();
  void ShowMaterial(CProject* project);

  CComboBox m_List;
  CEdit m_TableEdit;
  CWidthEdit m_WidthEdit;
  CFont m_Font;
  // Set while the bar fills itself: the table edit's changes are not the user's.
  bool m_bUpdating = false;
};

// A bitmap button of the move pad: four pictures by name (base + "U" up, "D" down,
// "F" focused, "X" disabled) and the key it stands for.
class CArrowButton : public CButton {
  DECLARE_DYNAMIC(CArrowButton)
 public:
  // index: 0 up, 1 down, 2 left, 3 right.
  CArrowButton(int index, UINT key);
  // The pictures' base name of an index: "UP", "DOWN", "LFAR", "RTAR".
  static const char* BaseName(int index);
  // Takes the parent's control of the id and gives it its pictures and their size.
  BOOL AutoLoad(UINT id, CWnd* parent);
  BOOL LoadBitmaps(const char* base);
  UINT GetKey() const { return m_nKey; }
  int GetIndex() const { return m_nIndex; }

 private:
  int m_nIndex;
  UINT m_nKey;
};

class CMoveTool : public CDialogBar {
  DECLARE_DYNAMIC(CMoveTool)
  DECLARE_MESSAGE_MAP()
 public:
  CMoveTool();
  BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
  CArrowButton& GetButton(int index);

  // Whether the active view is the table view the pad pushes (a MaterialView).
  static std::function<bool(const CView*)>& IsTableView();
  // The key down to the active table view, repeat 1, no flags, then the focus to it;
  // false when the active view is none, has no document or is of another kind.
  static bool PushKey(UINT key);

 protected:
  void OnUp() { PushKey(m_Buttons[0].GetKey()); }
  void OnDown() { PushKey(m_Buttons[1].GetKey()); }
  void OnLeft() { PushKey(m_Buttons[2].GetKey()); }
  void OnRight() { PushKey(m_Buttons[3].GetKey()); }

 private:
  CArrowButton m_Buttons[4];
};

// "Project Materials": every material of the active document by name, the current
// one selected; OK or a double click makes the selected one current.
class CProjectMaterialsDlg : public CDialog {
  DECLARE_DYNAMIC(CProjectMaterialsDlg)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CProjectMaterialsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnDblClk() { OnOK(); }
};

// "Project Tables": "Table    1" to the current material's count; OK or a double click
// makes the selected one current.
class CProjectTablesDlg : public CDialog {
  DECLARE_DYNAMIC(CProjectTablesDlg)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CProjectTablesDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnDblClk() { OnOK(); }
};
