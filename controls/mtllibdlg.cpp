/*
 * Shows the project's materials and a library of material groups in two trees, lets the user edit
 * both in place, copy materials across and reorder them. Each tree item carries a pointer to the
 * group, material or number it stands for. A selection change binds the side's edit to that
 * target, and a commit writes the edit's text to both target and label. The two sides share their
 * handlers through a library flag, so a change to one affects both. Project edits go straight into
 * the caller's list, with a snapshot for Cancel to restore, while library edits reach the file
 * only on OK.
 */
#include "controls/mtllibdlg.h"

#include <algorithm>

#include "controls/colorchooser.h"
#include "model/matlib.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(CMaterialMoveDlg, CDialog)

BEGIN_MESSAGE_MAP(CMaterialMoveDlg, CDialog)
  ON_CONTROL(NM_DBLCLK, CMaterialMoveDlg::IDC_PROJECT_TREE, OnDblclkProjectMaterials)
  ON_CONTROL(NM_DBLCLK, CMaterialMoveDlg::IDC_LIBRARY_TREE, OnDblclkMaterialFileTree)
  ON_CONTROL(NM_RETURN, CMaterialMoveDlg::IDC_PROJECT_TREE, OnReturnProjectMaterials)
  ON_CONTROL(NM_RETURN, CMaterialMoveDlg::IDC_LIBRARY_TREE, OnReturnMaterialFileTree)
  ON_CONTROL(TVN_SELCHANGED, CMaterialMoveDlg::IDC_PROJECT_TREE, OnSelchangedProjectMaterials)
  ON_CONTROL(TVN_SELCHANGED, CMaterialMoveDlg::IDC_LIBRARY_TREE, OnSelchangedMaterialFileTree)
  ON_CONTROL(TVN_KEYDOWN, CMaterialMoveDlg::IDC_PROJECT_TREE, OnKeydownProjectMaterials)
  ON_CONTROL(TVN_KEYDOWN, CMaterialMoveDlg::IDC_LIBRARY_TREE, OnKeydownMaterialFileTree)
  ON_CONTROL(NM_SETFOCUS, CMaterialMoveDlg::IDC_PROJECT_TREE, OnSetfocusProjectMaterials)
  ON_CONTROL(NM_SETFOCUS, CMaterialMoveDlg::IDC_LIBRARY_TREE, OnSetfocusMaterialFileTree)
  ON_EN_SETFOCUS(CMaterialMoveDlg::IDC_PROJECT_EDIT, OnSetfocusProjectTreeEdit)
  ON_EN_SETFOCUS(CMaterialMoveDlg::IDC_LIBRARY_EDIT, OnSetfocusFileTreeEdit)
  ON_EN_KILLFOCUS(CMaterialMoveDlg::IDC_PROJECT_EDIT, OnKillfocusProjectTreeEdit)
  ON_EN_KILLFOCUS(CMaterialMoveDlg::IDC_LIBRARY_EDIT, OnKillfocusFileTreeEdit)
  ON_BN_CLICKED(CMaterialMoveDlg::IDC_PROJECT_COLOR, OnColor)
  ON_BN_CLICKED(CMaterialMoveDlg::IDC_LIBRARY_COLOR, OnFileColor)
  ON_CBN_SELCHANGE(CMaterialMoveDlg::IDC_PROJECT_PATTERN, OnSelchangeProjMatPattern)
  ON_CBN_SELCHANGE(CMaterialMoveDlg::IDC_LIBRARY_PATTERN, OnSelchangeFileMatPattern)
  ON_BN_CLICKED(CMaterialMoveDlg::IDC_NEW_PROJECT_MATERIAL, OnNewMaterialPrj)
  ON_BN_CLICKED(CMaterialMoveDlg::IDC_NEW_LIBRARY_MATERIAL, OnNewMaterial)
  ON_BN_CLICKED(CMaterialMoveDlg::IDC_NEW_GROUP, OnNewMaterialFolder)
  ON_BN_CLICKED(CMaterialMoveDlg::IDC_COPY_TO_PROJECT, OnCopyMaterial)
  ON_BN_CLICKED(CMaterialMoveDlg::IDC_COPY_TO_LIBRARY, OnRemove)
  ON_BN_CLICKED(CMaterialMoveDlg::IDC_MAKE_DEFAULT, OnDefault)
  ON_BN_CLICKED(CMaterialMoveDlg::IDC_IMPORT, OnImport)
  ON_BN_CLICKED(IDOK, OnOkClick)
END_MESSAGE_MAP()

namespace {

// Images of the tree items, in image-list order.
enum Image {
  // The values are image indices, so their order must match the list: 0 to 13, the fourteen images
  // added in OnInitDialog.
  kGroup = 0, kMaterial = 1, kDefault = 2, kCutSpeed = 3, kPlotSpeed = 4, kWidth = 5, kColor = 6,
  kPlaid = 7, kHStripe = 8, kVStripe = 9, kXOffset = 10, kYOffset = 11, kXRepeat = 12, kYRepeat = 13,
};

// Item data loses the pointer's type. Whoever reads it back must know from the item's level and
// label whether it is a MaterialCollection, a Material or a double.
DWORD_PTR Ptr(const void* p) { return reinterpret_cast<DWORD_PTR>(p); }

CString Fmt(const char* format, double v) {
  CString s;
  s.Format(format, v);
  return s;
}

// The kinds named here and in the next function hold lengths in inches, which are converted for
// display. Any other numeric kind is a speed and is shown as stored.
bool IsWidthLike(const CString& kind) { return kind == "Width"; }
// Stripes label their children "X Offset" and "Y Offset", plaid uses "Offset X" and "Offset Y".
// Both spellings must be listed, or one of them would lose its unit conversion.
bool IsOffsetOrRepeat(const CString& kind) {
  return kind == "X Offset" || kind == "Y Offset" || kind == "Offset X" || kind == "Offset Y" ||
         kind == "Repeat X" || kind == "Repeat Y";
}

}  // namespace

// The project list is not owned and may be null, in which case only the library half works. It has
// to outlive the dialog, because the destructor may still restore it.
CMaterialMoveDlg::CMaterialMoveDlg(CWnd* parent, MaterialList* projectMaterials)
    : CDialog(IDD, parent), m_pProjectMaterials(projectMaterials) {}

// After OK or Cancel the snapshot flag is already off, so the first call does nothing. Otherwise
// it puts the project list back.
CMaterialMoveDlg::~CMaterialMoveDlg() {
  ForgetSnapshot();
  DeleteCollections(m_Library);
}

// The leading :: selects the free function; without it, lookup would stop at this member, which
// takes no argument. The same holds for the wrappers below.
void CMaterialMoveDlg::ReadMatFile() { ::ReadMatFile(m_Library); }

void CMaterialMoveDlg::GetDefaultMaterials(MaterialList* list) { ::GetDefaultMaterials(m_Library, list); }

void CMaterialMoveDlg::DestroyCollections() { ::DestroyCollections(m_Library); }

bool CMaterialMoveDlg::ImportMtlFile(CStdioFile* file, MaterialList* list) { return ::ImportMtlFile(file, list); }

// The part of a label before the first ": ", so "Width: 0.50" gives "Width". A label without that
// separator gives an empty string. Selecting, committing and deleting all depend on this prefix,
// so labels of value items must keep the form "kind: value".
CString CMaterialMoveDlg::ItemKind(const CString& text) {
  const int at = text.Find(": ");
  return at < 0 ? CString() : text.Left(at);
}

// Everything that differs between the two sides is gathered here, which lets one handler body
// serve both trees.
CMaterialMoveDlg::Controls CMaterialMoveDlg::Of(bool library) {
  if (library) return {&m_LibraryTree, &m_LibraryEdit, IDC_LIBRARY_PATTERN, IDC_LIBRARY_COLOR, IDC_LIBRARY_SWATCH};
  return {&m_ProjectTree, &m_ProjectEdit, IDC_PROJECT_PATTERN, IDC_PROJECT_COLOR, IDC_PROJECT_SWATCH};
}

// Finds the material an item belongs to, at whatever depth the item lies; null for no item and for
// a library group.
Material* CMaterialMoveDlg::MaterialOf(CTreeCtrl& tree, HTREEITEM item, bool library) const {
  if (!item) return nullptr;
  // A material item sits at the top of the project tree and below a group in the library.
  const int depth = library ? 1 : 0;
  // The chain runs from the item up to its root. For an offset in the library it is offset,
  // pattern, material, group: size 4, depth 1, so index 4 - 1 - 1 = 2 is the material. For a width
  // in the project it is width, material: size 2, depth 0, index 1.
  std::vector<HTREEITEM> chain;
  for (HTREEITEM i = item; i; i = tree.GetParentItem(i)) chain.push_back(i);
  // A library group has a chain of one, which is not more than depth 1, so it yields null rather
  // than its own pointer cast to the wrong type.
  if (static_cast<int>(chain.size()) <= depth) return nullptr;
  return reinterpret_cast<Material*>(tree.GetItemData(chain[chain.size() - 1 - depth]));
}

// Only root items of the library tree hold a MaterialCollection, so the climb to the root must
// come before the cast.
MaterialCollection* CMaterialMoveDlg::GroupOf(HTREEITEM item) const {
  HTREEITEM root = item;
  while (root && m_LibraryTree.GetParentItem(root)) root = m_LibraryTree.GetParentItem(root);
  return root ? reinterpret_cast<MaterialCollection*>(m_LibraryTree.GetItemData(root)) : nullptr;
}

// Opening

BOOL CMaterialMoveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // One image list serves both trees, and it has to be filled before they are given it below.
  m_Images.Add(14);
  ReadMatFile();
  m_ProjectTree.CreateOver(this, IDC_PROJECT_TREE);
  m_LibraryTree.CreateOver(this, IDC_LIBRARY_TREE);
  // Both sides start with the edit visible and no focus state, so an early notification finds
  // nothing to commit.
  for (bool library : {false, true}) {
    Controls c = Of(library);
    c.edit->SubclassDlgItem(library ? IDC_LIBRARY_EDIT : IDC_PROJECT_EDIT, this);
    c.edit->LimitText(250);
    c.edit->SetFormatString("%0.2f");
    SideOf(library).editFocused = false;
    SideOf(library).editNext = false;
    ShowValueControls(library, 0);
  }

  // Each call returns the group item it made, and the next group goes after that one, which keeps
  // the tree in the order of m_Library. MaterialUpDown relies on the two orders agreeing.
  HTREEITEM after = TVI_LAST;
  for (POSITION pos = m_Library.GetHeadPosition(); pos;)
    after = AddCollectionToTree(m_LibraryTree, m_Library.GetNext(pos), after);
  m_LibraryTree.SetImageList(&m_Images, 0);
  if (HTREEITEM first = m_LibraryTree.GetRootItem()) m_LibraryTree.SelectItem(first);

  if (m_pProjectMaterials) {
    // The snapshot must precede any editing, since edits change the caller's materials directly.
    TakeSnapshot();
    for (POSITION pos = m_pProjectMaterials->GetHeadPosition(); pos;)
      AddMaterialToTree(m_ProjectTree, m_pProjectMaterials->GetNext(pos), TVI_ROOT, false);
    m_ProjectTree.SetImageList(&m_Images, 0);
    // With no material there is nothing to bind the edit to. OnNewMaterialPrj and OnCopyMaterial
    // enable it again when they add the first one.
    if (m_ProjectTree.GetRootItem() == nullptr) m_ProjectEdit.EnableWindow(FALSE);
  } else {
    // Without a project list its half is switched off. The button handlers that need the list test
    // it for null as well.
    m_ProjectTree.EnableWindow(FALSE);
    m_ProjectEdit.EnableWindow(FALSE);
    for (int id : {IDC_COPY_TO_PROJECT, IDC_COPY_TO_LIBRARY, IDC_NEW_PROJECT_MATERIAL, IDC_PROJECT_SWATCH})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  }
  return TRUE;
}

// Adds a group with all its materials below it and returns the group's item, so that a caller can
// select it or insert after it.
HTREEITEM CMaterialMoveDlg::AddCollectionToTree(CTreeCtrl& tree, MaterialCollection* group, HTREEITEM after) {
  HTREEITEM root = tree.InsertItem(group->m_Name, kGroup, kGroup, TVI_ROOT, after);
  tree.SetItemData(root, Ptr(group));
  for (POSITION pos = group->m_Materials.GetHeadPosition(); pos;) {
    Material* m = group->m_Materials.GetNext(pos);
    AddMaterialToTree(tree, m, root, m->m_Default != 0);
  }
  return root;
}

// Adds a material with its value children. Each numeric child stores the address of the field
// itself, which is how SelChanged can bind the edit to it without knowing which field it is. The
// material must therefore stay at the same address while its items can still be selected.
HTREEITEM CMaterialMoveDlg::AddMaterialToTree(CTreeCtrl& tree, Material* material, HTREEITEM parent, bool isDefault,
                                              HTREEITEM after) {
  const int image = isDefault ? kDefault : kMaterial;
  HTREEITEM item = tree.InsertItem(material->m_Name, image, image, parent, after);
  tree.SetItemData(item, Ptr(material));
  HTREEITEM child = tree.InsertItem(Fmt("Plot Speed: %0.2f", material->m_PlotSpeed), kPlotSpeed, kPlotSpeed, item);
  tree.SetItemData(child, Ptr(&material->m_PlotSpeed));
  child = tree.InsertItem(Fmt("Cut Speed: %0.2f", material->m_CutSpeed), kCutSpeed, kCutSpeed, item);
  tree.SetItemData(child, Ptr(&material->m_CutSpeed));
  child = tree.InsertItem(Fmt("Width: %0.2f", CTaskManager::Units.InchesTo(material->m_Width)), kWidth, kWidth, item);
  tree.SetItemData(child, Ptr(&material->m_Width));
  CString color;
  color.Format("Color: 0x%lx", static_cast<unsigned long>(material->GetColor()));
  child = tree.InsertItem(color, kColor, kColor, item);
  // The colour item holds the material, not a field address, because the colour is read and
  // written through GetColor and SetColor.
  tree.SetItemData(child, Ptr(material));
  AddPatternInfoToTree(tree, item, material);
  return item;
}

// Adds the "Pattern" item and, below it, the values that pattern uses: x alone for vertical
// stripes, y alone for horizontal ones, both for plaid. PatternChanged calls it again whenever the
// pattern changes.
HTREEITEM CMaterialMoveDlg::AddPatternInfoToTree(CTreeCtrl& tree, HTREEITEM parent, Material* material) {
  // One value line: its label format, the field it edits and its image.
  struct Child {
    const char* format;
    double* value;
    int image;
  };
  const char* name = "Solid";
  int image = kMaterial;
  std::vector<Child> children;
  switch (material->m_Pattern) {
    case Material::VSTRIPE:
      name = "Vertical Stripe";
      image = kVStripe;
      children = {{"X Offset: %0.2f", &material->m_PatOffset.x, kXOffset},
                  {"Repeat X: %0.2f", &material->m_PatRepeat.x, kXRepeat}};
      break;
    case Material::HSTRIPE:
      name = "Horizontal Stripe";
      image = kHStripe;
      children = {{"Y Offset: %0.2f", &material->m_PatOffset.y, kYOffset},
                  {"Repeat Y: %0.2f", &material->m_PatRepeat.y, kYRepeat}};
      break;
    case Material::PLAID:
      name = "Plaid";
      image = kPlaid;
      children = {{"Offset X: %0.2f", &material->m_PatOffset.x, kXOffset},
                  {"Repeat X: %0.2f", &material->m_PatRepeat.x, kXRepeat},
                  {"Offset Y: %0.2f", &material->m_PatOffset.y, kYOffset},
                  {"Repeat Y: %0.2f", &material->m_PatRepeat.y, kYRepeat}};
      break;
    // A solid material, or any pattern value not listed above, gets a pattern item without
    // children.
    default:
      break;
  }
  HTREEITEM item = tree.InsertItem(CString("Pattern: ") + name, image, image, parent);
  tree.SetItemData(item, Ptr(material));
  for (const Child& c : children) {
    HTREEITEM child = tree.InsertItem(Fmt(c.format, *c.value), c.image, c.image, item);
    // As with the speeds, the address of the field goes into the item for SelChanged to bind.
    tree.SetItemData(child, Ptr(c.value));
  }
  return item;
}

void CMaterialMoveDlg::UpdateColorBox(CWnd* box, COLORREF color) {
  auto* w = dynamic_cast<CWidgetWnd*>(box);
  // A missing control gives null from the cast, so callers can pass the result of GetDlgItem
  // untested.
  if (!w || !w->GetWidget()) return;
  CString style;
  // A COLORREF keeps red in its lowest byte while a style sheet wants red first, hence the
  // separate parts: 0x0080ff becomes #ff8000.
  style.Format("background-color: #%02x%02x%02x;", GetRValue(color), GetGValue(color), GetBValue(color));
  w->GetWidget()->setStyleSheet(QString::fromLatin1(style.c_str()));
  w->GetWidget()->setProperty("swatch", static_cast<uint>(color));
  w->Invalidate();
}

// Shows one kind of value control and hides the others: 0 for the edit, 1 for the colour button
// with its swatch, 2 for the pattern list.
void CMaterialMoveDlg::ShowValueControls(bool library, int which) {
  Controls c = Of(library);
  c.edit->ShowWindow(which == 0 ? SW_SHOW : SW_HIDE);
  if (CWnd* w = GetDlgItem(c.colorButton)) w->ShowWindow(which == 1 ? SW_SHOW : SW_HIDE);
  if (CWnd* w = GetDlgItem(c.swatch)) w->ShowWindow(which == 1 ? SW_SHOW : SW_HIDE);
  if (CWnd* w = GetDlgItem(c.combo)) w->ShowWindow(which == 2 ? SW_SHOW : SW_HIDE);
}

// Lengths are stored in inches and shown in the user's unit; speeds pass through unchanged. Commit
// makes the same distinction on the way back, so the two must agree on which kinds are lengths.
CString CMaterialMoveDlg::FormatValue(const CString& kind, double value) const {
  if (IsWidthLike(kind) || IsOffsetOrRepeat(kind)) value = CTaskManager::Units.InchesTo(value);
  return Fmt("%0.2f", value);
}

// Notifications of the trees

void CMaterialMoveDlg::OnDblclkProjectMaterials() { DblClick(false); }
// In this group of handlers the argument names the side: false for the project, true for the
// library.
void CMaterialMoveDlg::OnDblclkMaterialFileTree() { DblClick(true); }
void CMaterialMoveDlg::OnReturnProjectMaterials() { Return(false); }
void CMaterialMoveDlg::OnReturnMaterialFileTree() { Return(true); }
void CMaterialMoveDlg::OnSelchangedProjectMaterials() { SelChanged(false); }
void CMaterialMoveDlg::OnSelchangedMaterialFileTree() { SelChanged(true); }
void CMaterialMoveDlg::OnKeydownProjectMaterials() { KeyDown(false); }
void CMaterialMoveDlg::OnKeydownMaterialFileTree() { KeyDown(true); }
void CMaterialMoveDlg::OnSetfocusProjectMaterials() { TreeFocus(false); }
void CMaterialMoveDlg::OnSetfocusMaterialFileTree() { TreeFocus(true); }
// The flag says the edit may hold text not yet written back. SelChanged and OnOkClick look at it,
// and Commit clears it.
void CMaterialMoveDlg::OnSetfocusProjectTreeEdit() { m_Project.editFocused = true; }
void CMaterialMoveDlg::OnSetfocusFileTreeEdit() { m_Libside.editFocused = true; }
void CMaterialMoveDlg::OnKillfocusProjectTreeEdit() { Commit(false); }
void CMaterialMoveDlg::OnKillfocusFileTreeEdit() { Commit(true); }
void CMaterialMoveDlg::OnColor() { Color(false); }
void CMaterialMoveDlg::OnFileColor() { Color(true); }
void CMaterialMoveDlg::OnSelchangeProjMatPattern() { PatternChanged(false); }
void CMaterialMoveDlg::OnSelchangeFileMatPattern() { PatternChanged(true); }

// A colour item opens the colour dialog and another childless item starts an edit. Items with
// children are left to the tree's own handling.
void CMaterialMoveDlg::DblClick(bool library) {
  Controls c = Of(library);
  HTREEITEM item = c.tree->GetLastNotify().itemNew;
  // The notification may carry no item, so the selection stands in.
  if (!item) item = c.tree->GetSelectedItem();
  if (!item) return;
  if (ItemKind(c.tree->GetItemText(item)) == "Color") {
    Color(library);
  } else if (!c.tree->ItemHasChildren(item)) {
    c.edit->SetSel(0, -1);
    // The focus is not moved here. TreeFocus passes it to the edit the next time the tree reports
    // getting it.
    SideOf(library).editNext = true;
  }
}

void CMaterialMoveDlg::Return(bool library) {
  Controls c = Of(library);
  HTREEITEM item = c.tree->GetSelectedItem();
  if (!item || c.tree->ItemHasChildren(item)) return;
  c.edit->SetFocus();
  if (library) c.edit->SetSel(0, -1);
}

void CMaterialMoveDlg::TreeFocus(bool library) {
  Side& s = SideOf(library);
  if (!s.editNext) return;
  // The request counts once. Clearing it before the focus moves lets the tree keep the focus when
  // it next receives it.
  s.editNext = false;
  Of(library).edit->SetFocus();
}

// Only the Delete key matters here. Once the last root item is gone, the edit is emptied and
// disabled and the side's state reset, so no later commit can reach an old target.
void CMaterialMoveDlg::KeyDown(bool library) {
  Controls c = Of(library);
  if (c.tree->GetLastNotify().key != VK_DELETE || !c.tree->GetRootItem()) return;
  DelMaterial(*c.tree, library);
  if (!c.tree->GetRootItem()) {
    c.edit->SetWindowText("");
    c.edit->EnableWindow(FALSE);
    SideOf(library) = Side{};
  }
}

// Binds the side's controls to the newly selected item: a name, a number, a colour or a pattern.
void CMaterialMoveDlg::SelChanged(bool library) {
  Controls c = Of(library);
  Side& s = SideOf(library);
  // This has to come before the fields below are replaced, because Commit writes to the item and
  // target still bound from the former selection. Commit may itself select an item, so the
  // selection is read only afterwards.
  if (s.editFocused) Commit(library);
  HTREEITEM item = c.tree->GetSelectedItem();
  s.current = item;
  // The old targets are dropped before the early return, so an empty selection leaves Commit
  // nothing to write to.
  s.boundName = nullptr;
  s.boundValue = nullptr;
  s.kind.Empty();
  if (!item) return;
  const CString kind = ItemKind(c.tree->GetItemText(item));
  const bool groupItem = library && !c.tree->GetParentItem(item);
  // Groups and materials are edited by name. The group test stands apart because an empty group
  // has no children, and "Pattern" is excluded because a striped or plaid pattern item has some. A
  // solid pattern has none and goes on to the kinds below.
  if (groupItem || (c.tree->ItemHasChildren(item) && kind != "Pattern")) {
    ShowValueControls(library, 0);
    // The edit's mode also steers Commit: text mode writes to boundName, numeric mode to
    // boundValue.
    c.edit->EnableAlphanumeric(1);
    if (groupItem) {
      s.boundName = &reinterpret_cast<MaterialCollection*>(c.tree->GetItemData(item))->m_Name;
    } else {
      s.boundName = &reinterpret_cast<Material*>(c.tree->GetItemData(item))->m_Name;
    }
    c.edit->SetWindowText(*s.boundName);
    return;
  }
  s.kind = kind;
  Material* material = MaterialOf(*c.tree, item, library);
  if (kind == "Color") {
    ShowValueControls(library, 1);
    if (material) UpdateColorBox(GetDlgItem(c.swatch), material->GetColor());
  } else if (kind == "Pattern") {
    ShowValueControls(library, 2);
    // The pattern value serves directly as the list index, and PatternChanged stores the index
    // back, so the list's entries must stand in the order of the Material pattern values.
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(c.combo)))
      combo->SetCurSel(material ? material->m_Pattern : 0);
  } else {
    ShowValueControls(library, 0);
    c.edit->EnableAlphanumeric(0);
    // What remains is a speed, width, offset or repeat, whose item data is the address of a
    // double.
    s.boundValue = reinterpret_cast<double*>(c.tree->GetItemData(item));
    if (s.boundValue) c.edit->SetWindowText(FormatValue(kind, *s.boundValue));
  }
}

// Writes the edit's content to the bound target and to the item's label. It does nothing when no
// item is current or the item is not edited through the edit control.
void CMaterialMoveDlg::Commit(bool library) {
  Controls c = Of(library);
  Side& s = SideOf(library);
  // Cleared first, because the SelectItem at the end can lead back into SelChanged, which would
  // otherwise commit a second time.
  s.editFocused = false;
  HTREEITEM item = s.current;
  if (!item) return;
  if (s.kind == "Color" || (library && s.kind == "Pattern")) return;
  if (!c.edit->IsNumeric()) {
    if (!s.boundName) return;
    // A name goes to the model and the tree together. The label is the bare name, without a kind
    // prefix.
    CString text;
    c.edit->GetWindowText(text);
    *s.boundName = text;
    c.tree->SetItemText(item, text);
  } else if (s.boundValue) {
    CUnits plain;  // inches: speeds are plain numbers
    CUnits* units = (IsWidthLike(s.kind) || IsOffsetOrRepeat(s.kind)) ? &CTaskManager::Units : &plain;
    // The edit is read again after Validate, so the label shows the text as validation left it.
    c.edit->Validate(*s.boundValue, 1.0, 9999.0, units);
    CString text;
    c.edit->GetWindowText(text);
    // The prefix is put back from the stored kind, as in "Width" and "0.50" giving "Width: 0.50".
    // Without it ItemKind could not recognise the item at the next selection.
    c.tree->SetItemText(item, s.kind + ": " + text);
  } else {
    return;
  }
  c.tree->SelectItem(item);
}

// Lets the user choose a colour, then updates the material, the label of its colour item and the
// swatch. Leaving the colour dialog without a choice changes nothing.
void CMaterialMoveDlg::Color(bool library) {
  Controls c = Of(library);
  Material* material = MaterialOf(*c.tree, SideOf(library).current, library);
  if (!material) return;
  COLORREF color = material->GetColor();
  if (!ChooseColorDlg(this, color)) return;
  material->SetColor(color, false);
  CString text;
  text.Format("Color: 0x%06x", static_cast<unsigned>(color));
  // The colour item is the current one, or the material's fourth child.
  HTREEITEM item = SideOf(library).current;
  if (ItemKind(c.tree->GetItemText(item)) != "Color") {
    HTREEITEM m = item;
    while (m && reinterpret_cast<Material*>(c.tree->GetItemData(m)) != material) m = c.tree->GetParentItem(m);
    // If no child is of the colour kind, the item stays null and only the material and the swatch
    // change.
    item = nullptr;
    for (HTREEITEM k = m ? c.tree->GetChildItem(m) : nullptr; k; k = c.tree->GetNextSiblingItem(k))
      if (ItemKind(c.tree->GetItemText(k)) == "Color") item = k;
  }
  if (item) c.tree->SetItemText(item, text);
  UpdateColorBox(GetDlgItem(c.swatch), color);
}

// Stores the chosen pattern and rebuilds the pattern item, since the children differ from one
// pattern to the next: going from plaid to a vertical stripe leaves two of four values.
void CMaterialMoveDlg::PatternChanged(bool library) {
  Controls c = Of(library);
  HTREEITEM item = SideOf(library).current;
  Material* material = MaterialOf(*c.tree, item, library);
  auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(c.combo));
  if (!material || !combo || ItemKind(c.tree->GetItemText(item)) != "Pattern") return;
  const int sel = combo->GetCurSel();
  if (sel < 0) return;
  material->m_Pattern = sel;
  HTREEITEM parent = c.tree->GetParentItem(item);
  c.tree->DeleteItem(item);
  // The handle is dead after the deletion and must not stay current. Selecting the fresh item
  // makes the side current again.
  SideOf(library).current = nullptr;
  HTREEITEM fresh = AddPatternInfoToTree(*c.tree, parent, material);
  c.tree->SelectItem(fresh);
}

// Buttons

void CMaterialMoveDlg::OnNewMaterialPrj() {
  if (!m_pProjectMaterials) return;
  // The edit was disabled while the tree was empty, so it is enabled before the first item is
  // selected and given the focus.
  if (!m_ProjectTree.GetRootItem()) m_ProjectEdit.EnableWindow(TRUE);
  auto* material = new Material();
  // The project list holds the new material from here on. RestoreSnapshot recognises it on Cancel
  // by its absence from the snapshot.
  m_pProjectMaterials->AddMaterial(material);
  HTREEITEM item = AddMaterialToTree(m_ProjectTree, material, TVI_ROOT, false);
  m_ProjectTree.SelectItem(item);
  m_ProjectEdit.SetFocus();
}

void CMaterialMoveDlg::OnNewMaterial() {
  // A library material needs a group, so an empty library gets one first.
  if (!m_LibraryTree.GetRootItem()) OnNewMaterialFolder();
  HTREEITEM sel = m_LibraryTree.GetSelectedItem();
  if (!sel) sel = m_LibraryTree.GetRootItem();
  // The new material joins the group that contains the selection, whether a group, a material or
  // one of its values is selected.
  HTREEITEM root = sel;
  while (m_LibraryTree.GetParentItem(root)) root = m_LibraryTree.GetParentItem(root);
  MaterialCollection* group = GroupOf(root);
  if (!group) return;
  auto* material = new Material();
  group->m_Materials.AddMaterial(material);
  HTREEITEM item = AddMaterialToTree(m_LibraryTree, material, root, false);
  m_LibraryTree.SelectItem(item);
  m_LibraryEdit.SetFocus();
}

void CMaterialMoveDlg::OnNewMaterialFolder() {
  if (!m_LibraryTree.GetRootItem()) m_LibraryEdit.EnableWindow(TRUE);
  auto* group = new MaterialCollection;
  group->m_Name = "New Group";
  // Added at the end of both the list and the tree, so their orders stay the same.
  m_Library.AddTail(group);
  HTREEITEM item = AddCollectionToTree(m_LibraryTree, group, TVI_LAST);
  m_LibraryTree.SelectItem(item);
  m_LibraryEdit.SetFocus();
}

// Copies the selected library material into the project. A selected value item counts as its
// material, while a group item is refused because it has no parent.
void CMaterialMoveDlg::OnCopyMaterial() {
  if (!m_pProjectMaterials) return;
  HTREEITEM sel = m_LibraryTree.GetSelectedItem();
  if (!m_LibraryTree.GetRootItem() || !sel || !m_LibraryTree.GetParentItem(sel)) return;
  Material* source = MaterialOf(m_LibraryTree, sel, true);
  if (!source) return;
  // The project gets an object of its own, so later edits on one side do not show on the other.
  auto* copy = new Material(*source);
  // The default mark stays behind in the library; the project tree shows its materials without it.
  copy->m_Default = 0;
  if (!m_ProjectTree.GetRootItem()) m_ProjectEdit.EnableWindow(TRUE);
  m_pProjectMaterials->AddMaterial(copy);
  HTREEITEM item = AddMaterialToTree(m_ProjectTree, copy, TVI_ROOT, false);
  m_ProjectTree.SelectItem(item);
}

// Despite its name, this copies the selected project material into the library; the project keeps
// its own.
void CMaterialMoveDlg::OnRemove() {
  if (!m_pProjectMaterials || !m_ProjectTree.GetRootItem()) return;
  if (!m_LibraryTree.GetRootItem()) {
    OnNewMaterialFolder();
    m_LibraryEdit.EnableWindow(TRUE);
  }
  Material* source = MaterialOf(m_ProjectTree, m_Project.current ? m_Project.current : m_ProjectTree.GetSelectedItem(), false);
  HTREEITEM libItem = m_Libside.current ? m_Libside.current : m_LibraryTree.GetSelectedItem();
  // With nothing selected in the library, the first group receives the copy.
  if (!libItem) libItem = m_LibraryTree.GetRootItem();
  HTREEITEM root = libItem;
  while (m_LibraryTree.GetParentItem(root)) root = m_LibraryTree.GetParentItem(root);
  MaterialCollection* group = GroupOf(root);
  if (!source || !group) return;
  // The library keeps no tables.
  auto* copy = new Material();
  // The fields are copied one by one instead of through the copy constructor used by
  // OnCopyMaterial. A field added to Material reaches the library only if it is added here too.
  copy->m_Name = source->m_Name;
  copy->m_Color = source->m_Color;
  copy->SetColor(source->GetColor(), false);
  copy->m_PlotSpeed = source->m_PlotSpeed;
  copy->m_CutSpeed = source->m_CutSpeed;
  copy->m_Width = source->m_Width;
  copy->m_ReservedA = source->m_ReservedA;
  copy->m_Pattern = source->m_Pattern;
  copy->m_StripeColor = source->m_StripeColor;
  copy->m_PatOffset = source->m_PatOffset;
  copy->m_PatRepeat = source->m_PatRepeat;
  copy->m_ReservedB = source->m_ReservedB;
  // Unlike the copy into the project, this direction keeps the default mark, and the new item's
  // image follows it.
  copy->m_Default = source->m_Default;
  group->m_Materials.AddTail(copy);
  HTREEITEM item = AddMaterialToTree(m_LibraryTree, copy, root, copy->m_Default != 0);
  m_LibraryTree.EnsureVisible(item);
  m_LibraryTree.SelectItem(item);
  m_LibraryTree.SetFocus();
}

// Switches the default mark of the selected library material on or off.
void CMaterialMoveDlg::OnDefault() {
  HTREEITEM item = m_LibraryTree.GetSelectedItem();
  if (!item) return;
  // A value item steps up to its parent. The test for children comes first so that a material
  // whose name contains ": " is not mistaken for a value; a material item has its speeds, width,
  // colour and pattern below it.
  if (!m_LibraryTree.ItemHasChildren(item) && ItemKind(m_LibraryTree.GetItemText(item)).GetLength())
    item = m_LibraryTree.GetParentItem(item);
  if (!item || !m_LibraryTree.GetParentItem(item)) return;
  // A child of a fabric pattern item is two levels below its material.
  Material* material = MaterialOf(m_LibraryTree, item, true);
  if (!material) return;
  while (reinterpret_cast<Material*>(m_LibraryTree.GetItemData(item)) != material) item = m_LibraryTree.GetParentItem(item);
  // The marks of other materials are left alone, so several can be defaults at once.
  material->m_Default = material->m_Default ? 0 : 1;
  const int image = material->m_Default ? kDefault : kMaterial;
  m_LibraryTree.SetItemImage(item, image, image);
}

void CMaterialMoveDlg::OnImport() {
  CFileDialog dlg(TRUE, "*.mtl", "*.mtl", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Material Files (*.mtl)|*.mtl|", this);
  if (dlg.DoModal() != IDOK) return;
  CStdioFile file;
  if (!file.Open(dlg.GetPathName(), CFile::modeRead)) {
    AfxMessageBox("Error Opening File!", MB_ICONWARNING);
    return;
  }
  // The unique_ptr owns the group until the import has succeeded, so the early return below
  // releases it without further code.
  auto group = std::make_unique<MaterialCollection>();
  if (!ImportMtlFile(&file, &group->m_Materials)) {
    AfxMessageBox("Error: Not a Valaid Material File!", MB_ICONWARNING);
    return;  // the group and what was read of it go
  }
  // The file's title becomes the name of the group.
  group->m_Name = dlg.GetFileTitle();
  // Ownership passes to m_Library, where the group is appended as the last one, matching its place
  // in the tree.
  MaterialCollection* g = group.release();
  AddCollectionToTree(m_LibraryTree, g, TVI_LAST);
  m_Library.AddTail(g);
}

// Deletes the selected library group or material after asking. The two sides differ: a library
// material is freed at once, while a project material is only taken off the list.
void CMaterialMoveDlg::DelMaterial(CTreeCtrl& tree, bool library) {
  HTREEITEM item = tree.GetSelectedItem();
  if (!item) return;
  if (!tree.ItemHasChildren(item) && ItemKind(tree.GetItemText(item)).GetLength()) item = tree.GetParentItem(item);
  if (!item) return;
  const bool group = library && !tree.GetParentItem(item);
  Material* material = group ? nullptr : MaterialOf(tree, item, library);
  if (!group && !material) return;
  // The material's own item (a fabric pattern item lies between it and its children).
  if (material)
    while (item && reinterpret_cast<Material*>(tree.GetItemData(item)) != material) item = tree.GetParentItem(item);
  if (!item) return;
  const CString name = tree.GetItemText(item);
  const CString question = group ? "Are You Sure You Want to Delete Group '" + name + "' and ALL the Materials in it?"
                                 : "Are You Sure You Want to Delete Material '" + name + "'?";
  if (AfxMessageBox(question, MB_ICONWARNING | MB_YESNO) != IDYES) return;
  // The side may still be bound to a field of what is about to be freed. Resetting it first means
  // that a late focus loss finds no current item and writes nothing.
  SideOf(library) = Side{};
  if (group) {
    auto* g = reinterpret_cast<MaterialCollection*>(tree.GetItemData(item));
    // Unlinked before it is freed, so the list does not keep a pointer to a dead group.
    if (POSITION pos = m_Library.Find(g)) m_Library.RemoveAt(pos);
    delete g;
  } else if (!library) {
    if (POSITION pos = m_pProjectMaterials ? m_pProjectMaterials->Find(material) : nullptr)
      m_pProjectMaterials->RemoveAt(pos);
    // Kept until OK, so that Cancel can put it back with its tables.
    m_Removed.push_back(material);
  } else {
    // GroupOf climbs through the tree, so the item must still be in place here; it is deleted at
    // the very end.
    if (MaterialCollection* g = GroupOf(item))
      if (POSITION pos = g->m_Materials.Find(material)) g->m_Materials.RemoveAt(pos);
    // Destroy comes before delete wherever this dialog frees a material.
    material->Destroy();
    delete material;
  }
  tree.DeleteItem(item);
}

// Saves the library and makes the project edits final.
void CMaterialMoveDlg::OnOkClick() {
  // OK can arrive while an edit still has the focus, so pending text is written back before
  // anything is saved.
  if (m_Project.editFocused) Commit(false);
  if (m_Libside.editFocused) Commit(true);
  try {
    // Saving comes before the cleanup below. If it throws, the removed materials and the snapshot
    // still exist, and a later Cancel can restore the project.
    SaveMatFile(m_Library);
  } catch (const CException& e) {
    // Nothing is lost: the old file stays whole and the dialog stays open.
    CString text = "The material library could not be saved.\n" + e.GetErrorMessage();
    AfxMessageBox(text, MB_ICONWARNING);
    return;
  }
  // With the save done these can no longer be restored, and the project list has already let go of
  // them.
  for (Material* m : m_Removed) {
    m->Destroy();
    delete m;
  }
  m_Removed.clear();
  m_Saved.clear();
  m_OriginalOrder.clear();
  // Without this the destructor would take the closing for a Cancel and undo the accepted project
  // edits.
  m_bSnapshot = false;
  EndDialog(IDOK);
}

// Only the project list needs restoring. Library changes were made in m_Library alone, and this
// path does not write the file.
void CMaterialMoveDlg::OnCancel() {
  RestoreSnapshot();
  CDialog::OnCancel();
}

// What Cancel puts back

void CMaterialMoveDlg::TakeSnapshot() {
  m_OriginalOrder.clear();
  m_Saved.clear();
  for (POSITION pos = m_pProjectMaterials->GetHeadPosition(); pos;) {
    Material* m = m_pProjectMaterials->GetNext(pos);
    m_OriginalOrder.push_back(m);
    // The map is keyed by the object's address, so a material taken off the list must stay
    // allocated while the snapshot lasts. An additional editable field would need saving here and
    // restoring in RestoreSnapshot.
    m_Saved[m] = Saved{m->m_Name, m->GetColor(), m->m_PlotSpeed, m->m_CutSpeed, m->m_Width,
                       m->m_Pattern, m->m_PatOffset, m->m_PatRepeat, m->m_Default};
  }
  m_bSnapshot = true;
}

// Rebuilds the project list from the snapshot. With A, B, C at the start, B deleted and N added,
// the list holds A, C, N: N is freed, the list emptied, and A, B, C put back with their old
// values. A second call finds the flag off and does nothing.
void CMaterialMoveDlg::RestoreSnapshot() {
  if (!m_bSnapshot || !m_pProjectMaterials) return;
  // Materials made while open go; the others come back in their order and state.
  for (POSITION pos = m_pProjectMaterials->GetHeadPosition(); pos;) {
    // GetNext has moved pos on before the material is freed, so the loop does not depend on the
    // freed object.
    Material* m = m_pProjectMaterials->GetNext(pos);
    if (!m_Saved.count(m)) {
      m->Destroy();
      delete m;
    }
  }
  // The list is emptied before the refill; otherwise surviving materials would appear twice.
  m_pProjectMaterials->RemoveAll();
  for (Material* m : m_OriginalOrder) {
    const Saved& s = m_Saved[m];
    m->m_Name = s.name;
    m->SetColor(s.color, false);
    m->m_PlotSpeed = s.plotSpeed;
    m->m_CutSpeed = s.cutSpeed;
    m->m_Width = s.width;
    m->m_Pattern = s.pattern;
    m->m_PatOffset = s.offset;
    m->m_PatRepeat = s.repeat;
    m->m_Default = s.isDefault;
    m_pProjectMaterials->AddTail(m);
  }
  m_Removed.clear();
  m_Saved.clear();
  m_OriginalOrder.clear();
  m_bSnapshot = false;
}

void CMaterialMoveDlg::ForgetSnapshot() {
  // A dialog closed without OK or Cancel (destroyed while open) counts as Cancel.
  RestoreSnapshot();
}

// Moves the selected group or material one place up or down, in the list and in the tree alike.
// The tree has no move of its own here, so the item is deleted, inserted again and selected.
void CMaterialMoveDlg::MaterialUpDown(CTreeCtrl& tree, bool up, bool library) {
  HTREEITEM item = tree.GetSelectedItem();
  if (!item) return;
  if (library && !tree.GetParentItem(item)) {
    auto* g = reinterpret_cast<MaterialCollection*>(tree.GetItemData(item));
    POSITION pos = m_Library.Find(g);
    if (!pos) return;
    // A second position steps to the neighbour while pos stays on the group. It becomes null at
    // either end, and then nothing moves.
    POSITION other = pos;
    if (up) m_Library.GetPrev(other);
    else m_Library.GetNext(other);
    if (!other) return;
    m_Library.RemoveAt(pos);
    if (up) m_Library.InsertBefore(other, g);
    else m_Library.InsertAfter(other, g);
    // The neighbours must be read before the item is deleted. Moving C up in A, B, C gives anchor
    // B and after A, hence A, C, B. Moving B up gives anchor A and no item before it, so TVI_FIRST
    // puts B in front. Moving down, the item simply goes after its next sibling.
    HTREEITEM anchor = up ? tree.GetPrevSiblingItem(item) : tree.GetNextSiblingItem(item);
    HTREEITEM after = up ? tree.GetPrevSiblingItem(anchor) : anchor;
    tree.DeleteItem(item);
    tree.SelectItem(AddCollectionToTree(tree, g, after ? after : TVI_FIRST));
    return;
  }
  Material* m = MaterialOf(tree, item, library);
  if (!m) return;
  while (item && reinterpret_cast<Material*>(tree.GetItemData(item)) != m) item = tree.GetParentItem(item);
  // A library material moves within the list of its own group, a project material within the
  // project list.
  MaterialList* list = library ? &GroupOf(item)->m_Materials : m_pProjectMaterials;
  POSITION pos = list ? list->Find(m) : nullptr;
  if (!pos) return;
  POSITION other = pos;
  if (up) list->GetPrev(other);
  else list->GetNext(other);
  HTREEITEM parent = tree.GetParentItem(item);
  if (!other) {
    // In the library a material passes into the neighbouring group.
    if (!library) return;
    HTREEITEM nextGroup = up ? tree.GetPrevSiblingItem(parent) : tree.GetNextSiblingItem(parent);
    // The first material of the first group cannot go further up, nor the last of the last group
    // further down.
    if (!nextGroup) return;
    MaterialCollection* g = GroupOf(nextGroup);
    // Moving up makes it the last material of the group before, moving down the first of the group
    // after. The object itself is not copied; only the list holding it changes.
    list->RemoveAt(pos);
    if (up) g->m_Materials.AddTail(m);
    else g->m_Materials.AddHead(m);
    tree.DeleteItem(item);
    // The place in the tree must match the tail or head chosen for the list.
    HTREEITEM at = up ? TVI_LAST : TVI_FIRST;
    tree.SelectItem(AddMaterialToTree(tree, m, nextGroup, m->m_Default != 0, at));
    return;
  }
  list->RemoveAt(pos);
  if (up) list->InsertBefore(other, m);
  else list->InsertAfter(other, m);
  HTREEITEM anchor = up ? tree.GetPrevSiblingItem(item) : tree.GetNextSiblingItem(item);
  HTREEITEM after = up ? tree.GetPrevSiblingItem(anchor) : anchor;
  tree.DeleteItem(item);
  // Project materials have no parent item and go back under the root, and they show the plain
  // image whatever their default mark says.
  tree.SelectItem(AddMaterialToTree(tree, m, parent ? parent : TVI_ROOT, library && m->m_Default != 0,
                                    after ? after : TVI_FIRST));
}
