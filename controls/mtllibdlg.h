// The "Material Library" dialog: the project's materials and the library's groups side
// by side in two trees, every property edited in place, materials copied both ways,
// groups made and imported from ".mtl" files; OK writes "Material.dat" (the old file
// kept as "Material.bak"). The project's materials are edited directly; Cancel puts
// them back as they were when the dialog opened.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "controls/numedit.h"
#include "controls/treelistctrl.h"
#include "model/material.h"
#include "platform/qt/dialog.h"

class CMaterialMoveDlg : public CDialog {
  DECLARE_DYNAMIC(CMaterialMoveDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 182;
  enum : int {
    IDC_PROJECT_TREE = 1047,
    IDC_LIBRARY_TREE = 1048,
    IDC_PROJECT_EDIT = 1011,
    IDC_LIBRARY_EDIT = 1012,
    IDC_PROJECT_PATTERN = 1043,
    IDC_LIBRARY_PATTERN = 1044,
    IDC_PROJECT_COLOR = 1013,
    IDC_LIBRARY_COLOR = 1014,
    IDC_PROJECT_SWATCH = 1040,
    IDC_LIBRARY_SWATCH = 1041,
    IDC_COPY_TO_PROJECT = 1036,
    IDC_COPY_TO_LIBRARY = 1019,
    IDC_NEW_PROJECT_MATERIAL = 1024,
    IDC_NEW_LIBRARY_MATERIAL = 1021,
    IDC_NEW_GROUP = 1022,
    IDC_MAKE_DEFAULT = 1037,
    IDC_IMPORT = 1023,
  };

  CMaterialMoveDlg(CWnd* parent, MaterialList* projectMaterials);
  ~CMaterialMoveDlg() override;

  // Reads the library from "Material.dat" (the archive exception of a damaged file
  // passes to the caller).
  void ReadMatFile();
  // The library's default materials go to list; the library is emptied.
  void GetDefaultMaterials(MaterialList* list);
  void DestroyCollections();

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;

  HTREEITEM AddCollectionToTree(CTreeCtrl& tree, MaterialCollection* group, HTREEITEM after);
  HTREEITEM AddMaterialToTree(CTreeCtrl& tree, Material* material, HTREEITEM parent, bool isDefault,
                              HTREEITEM after = TVI_LAST);
  HTREEITEM AddPatternInfoToTree(CTreeCtrl& tree, HTREEITEM parent, Material* material);
  void UpdateColorBox(CWnd* box, COLORREF color);
  bool ImportMtlFile(CStdioFile* file, MaterialList* list);
  void MaterialUpDown(CTreeCtrl& tree, bool up, bool library);

  CMaterialCollectionList m_Library;  // owned through the groups
  MaterialList* m_pProjectMaterials;
  CTreeCtrl m_ProjectTree;
  CTreeCtrl m_LibraryTree;
  CNumEdit m_ProjectEdit;
  CNumEdit m_LibraryEdit;
  CImageList m_Images;

  // The item whose value each side's edit shows, and what the edit writes back to.
  struct Side {
    HTREEITEM current = nullptr;
    CString* boundName = nullptr;
    double* boundValue = nullptr;
    CString kind;
    bool editFocused = false;
    bool editNext = false;
  };
  Side m_Project;
  Side m_Libside;

  // The kind of an item: its text before ": " ("" for a name item).
  static CString ItemKind(const CString& text);
  // The material an item stands for or belongs to; null for a group or none.
  Material* MaterialOf(CTreeCtrl& tree, HTREEITEM item, bool library) const;
  // The group an item of the library tree lies in.
  MaterialCollection* GroupOf(HTREEITEM item) const;

 protected:
  void OnDblclkProjectMaterials();
  void OnDblclkMaterialFileTree();
  void OnReturnProjectMaterials();
  void OnReturnMaterialFileTree();
  void OnSelchangedProjectMaterials();
  void OnSelchangedMaterialFileTree();
  void OnKeydownProjectMaterials();
  void OnKeydownMaterialFileTree();
  void OnSetfocusProjectMaterials();
  void OnSetfocusMaterialFileTree();
  void OnSetfocusProjectTreeEdit();
  void OnSetfocusFileTreeEdit();
  void OnKillfocusProjectTreeEdit();
  void OnKillfocusFileTreeEdit();
  void OnColor();
  void OnFileColor();
  void OnSelchangeProjMatPattern();
  void OnSelchangeFileMatPattern();
  void OnNewMaterialPrj();
  void OnNewMaterial();
  void OnNewMaterialFolder();
  void OnCopyMaterial();
  void OnRemove();
  void OnDefault();
  void OnImport();
  void OnOkClick();

 private:
  struct Controls {
    CTreeCtrl* tree;
    CNumEdit* edit;
    int combo, colorButton, swatch;
  };
  Controls Of(bool library);
  Side& SideOf(bool library) { return library ? m_Libside : m_Project; }
  void DblClick(bool library);
  void Return(bool library);
  void SelChanged(bool library);
  void KeyDown(bool library);
  void TreeFocus(bool library);
  void Commit(bool library);
  void Color(bool library);
  void PatternChanged(bool library);
  void DelMaterial(CTreeCtrl& tree, bool library);
  void ShowValueControls(bool library, int which);  // 0 edit, 1 colour, 2 combo
  CString FormatValue(const CString& kind, double value) const;

  // What Cancel restores of the project's materials.
  struct Saved {
    CString name;
    COLORREF color;
    double plotSpeed, cutSpeed, width;
    int pattern;
    point2d offset, repeat;
    short isDefault;
  };
  std::vector<Material*> m_OriginalOrder;
  std::map<Material*, Saved> m_Saved;
  // Project materials deleted while open: destroyed on OK, put back on Cancel.
  std::vector<Material*> m_Removed;
  bool m_bSnapshot = false;
  void TakeSnapshot();
  void RestoreSnapshot();
  void ForgetSnapshot();
};

