/*
 * Supplies the control's windows: the property page, the about box and the machine tool chooser. A
 * static object hooks them in as callbacks at start-up, and each callback runs its dialog modally
 * over the main window. The property page edits a CNWCComXCtrl through that control's own setters,
 * so the range checks live there. The chooser reuses the same page for stored machine tools: it
 * lends the page a temporary control, then copies the accepted values into an entry and writes
 * that.
 */
#include "links/qt/comxdialogs.h"

#include <QLabel>

#include <algorithm>
#include <climits>

#include "links/comxerror.h"
#include "links/comxwindows.h"
#include "links/nwccomxctrl.h"
#include "platform/msgbox.h"
#include "platform/qt/ddx.h"
#include "platform/qt/dlgctrls.h"
#include "platform/uires.h"
#include "platform/winapp.h"

namespace nwccomx {

namespace {

const char kChooserText[] =
    "Please select the Machine Tool you wish to communicate with from the list below.  If your Machine Tool is not "
    "listed, it can be added by selecting the \"Machine Tools\" icon from the Windows Control Panel.";

// A serial plug: the control's icon, and the larger picture of its page.
const std::vector<std::string> kIcon = {
    "................", "..DDDDDDDDDDDD..", ".DLLLLLLLLLLLLD.", ".DLwkLwkLwkLwLD.", ".DLLLLLLLLLLLLD.",
    "..DLwkLwkLwkLD..", "..DLLLLLLLLLLD..", "...DDDDDDDDDD...", "......DDDD......", "......DbbD......",
    "......DbbD......", "......DbbD......", ".......bb.......", ".......bb.......", ".......bb.......",
    "................"};

// Doubles each character and each row, so the 16 by 16 icon becomes a 32 by 32 picture without a
// second drawing to keep in step.
std::vector<std::string> PagePicture() {
  std::vector<std::string> rows;
  for (const std::string& row : kIcon) {
    std::string wide;
    for (char c : row) wide += std::string(2, c);
    rows.push_back(wide);
    rows.push_back(wide);
  }
  return rows;
}

// The empty statics of width 32 fill the picture's column on the second and third rows, which
// keeps their labels and fields in line with those of the first.
DialogRes PageTable() {
  return DialogRes{"General",
                   {DlgStatic("", IDC_PICTURE).Width(32), DlgStatic("Comm Port:").SameRow().Style(DLG_RIGHT).Width(80),
                    DlgEdit(IDC_PORT).SameRow().Width(80), DlgStatic("").Width(32),
                    DlgStatic("Baud Rate:").SameRow().Style(DLG_RIGHT).Width(80), DlgEdit(IDC_BAUD).SameRow().Width(80),
                    DlgStatic("").Width(32), DlgStatic("Parity:").SameRow().Style(DLG_RIGHT).Width(80),
                    DlgEdit(IDC_PARITY).SameRow().Width(80)}};
}

DialogRes AboutTable() {
  return DialogRes{"About NWCComX Control",
                   {DlgStatic("", IDC_PICTURE), DlgStatic("NWCComX Control").SameRow(), DlgStatic("", IDC_VERSION),
                    DlgStatic("Copyright (C) Norwend. All rights reserved."), DlgOK()}};
}

DialogRes ChooserTable() {
  return DialogRes{"Currently Installed Machine Tools",
                   {DlgStatic(kChooserText, IDC_PROMPT).Width(420), DlgList(IDC_MACHINE_LIST).Width(300),
                    DlgButton(IDC_ADD, "&Add...").SameRow(), DlgButton(IDC_PROPERTIES, "&Properties...").SameRow(),
                    DlgOK(), DlgCancel()}};
}

DialogRes NameTable() {
  return DialogRes{"Add Machine Tool", {DlgStatic("&Name:"), DlgEdit(IDC_NAME).SameRow().Width(240), DlgOK(), DlgCancel()}};
}

struct Resources {
  CUiResourceModule module{"NWCComX"};
  Resources() {
    module.AddPicture(PictureKind::icon, IDI_NWCCOMX, PictureRes(kIcon));
    module.AddPicture(PictureKind::bitmap, IDB_NWCCOMX_PPG, PictureRes(PagePicture()));
  }
};

// Built on the first call, and once only, so the pictures are added when a dialog first needs one.
const Resources& TheResources() {
  static const Resources r;
  return r;
}

// The picture of kind and id (an icon too) in the dialog's picture control.
void ShowPicture(CWnd* dialog, CBitmap& bitmap, UINT id, PictureKind kind) {
  // Called for its effect: the first call adds the pictures, so it has to come before the lookup.
  TheResources();
  const PictureRes* res = FindPictureRes(kind, id);
  if (!res || !bitmap.CreateBitmap(res->Width(), res->Height())) return;
  for (int y = 0; y < res->Height(); ++y)
    for (int x = 0; x < res->Width(); ++x) {
      COLORREF c = 0;
      // A row shorter than the picture's width is filled up with '.'. A character the palette has
      // no colour for leaves its pixel transparent.
      const char ch = x < static_cast<int>(res->rows[y].size()) ? res->rows[y][x] : '.';
      bitmap.SetPixel(x, y, PicturePaletteColor(ch, c) ? c : CBitmap::kTransparent);
    }
  if (auto* picture = dynamic_cast<CStatic*>(dialog->GetDlgItem(IDC_PICTURE))) picture->SetBitmap(&bitmap);
}

}  // namespace

// The property page

CNWCComXPropPage::CNWCComXPropPage(CNWCComXCtrl& control) : CPropertyPage(PageTable()), control_(control) {}

BOOL CNWCComXPropPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ShowPicture(this, picture_, IDB_NWCCOMX_PPG, PictureKind::bitmap);
  return TRUE;
}

// Serves both directions. The locals start with the control's values; on loading, DDX_Text copies
// them to the fields and the method returns, and on saving it overwrites them from the fields and
// the setters take them. The int and long locals can hold numbers too large for the setters'
// parameters, which are dealt with below.
void CNWCComXPropPage::DoDataExchange(CDataExchange* dx) {
  int port = control_.GetPort();
  long baud = control_.GetBaud();
  int parity = control_.GetParity();
  DDX_Text(dx, IDC_PORT, port);
  DDX_Text(dx, IDC_BAUD, baud);
  DDX_Text(dx, IDC_PARITY, parity);
  if (!dx->m_bSaveAndValidate) return;
  // The control's own setters judge the values; their refusal is shown and the page stays.
  const auto asShort = [](int v) { return static_cast<short>(v < SHRT_MIN || v > SHRT_MAX ? -1 : v); };
  try {
    // A plain cast could wrap a bad number into a good one: 65537 as a short is 1, a valid port.
    // Out of range values become -1 instead, which the setters for port, baud and parity all
    // refuse.
    control_.SetPort(asShort(port));
    control_.SetBaud(baud < INT_MIN || baud > INT_MAX ? -1 : static_cast<LONG>(baud));
    control_.SetParity(asShort(parity));
  } catch (const CNWCComXException& e) {
    AfxMessageBox(e.m_strDescription.c_str(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

// The page writes straight into the control, so after IDOK the caller reads the new values back
// from control itself.
bool ShowPropertyPage(CNWCComXCtrl& control, CWnd* parent) {
  // The page outlives the sheet, which does not own it.
  CNWCComXPropPage page(control);
  CPropertySheet sheet("NWCComX Control Properties", parent);
  sheet.AddPage(&page);
  return sheet.DoModal() == IDOK;
}

// The about box

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(AboutTable(), parent) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowPicture(this, icon_, IDI_NWCCOMX, PictureKind::icon);
  if (CWnd* version = GetDlgItem(IDC_VERSION)) version->SetWindowText(ComXVersionLine());
  return TRUE;
}

// The machine tools

BEGIN_MESSAGE_MAP(CMachineToolDlg, CDialog)
  ON_LBN_DBLCLK(IDC_MACHINE_LIST, OnDblClk)
  ON_BN_CLICKED(IDC_ADD, OnAdd)
  ON_BN_CLICKED(IDC_PROPERTIES, OnProperties)
END_MESSAGE_MAP()

CMachineToolDlg::CMachineToolDlg(std::vector<CString> names, CWnd* parent)
    : CDialog(ChooserTable(), parent), names_(std::move(names)) {}

BOOL CMachineToolDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The prompt is a paragraph: it wraps within the dialog's width.
  if (auto* prompt = qobject_cast<QLabel*>(FindChildById(IDC_PROMPT))) {
    prompt->setWordWrap(true);
    // As wide as the table asks, not as wide as one line of the text.
    if (QWidget* w = GetWidget()) {
      const int width = w->minimumSizeHint().width();
      // heightForWidth gives -1 when the layout's height does not depend on its width; the size
      // hint's height then wins.
      w->resize(width, std::max(w->heightForWidth(width), w->sizeHint().height()));
    }
  }
  Fill(CString());
  return TRUE;
}

// Rebuilds the list from names_ and selects the entry equal to select, ignoring case. With an
// empty select or no match the first entry is selected, so a list that is not empty has a
// selection afterwards.
void CMachineToolDlg::Fill(const CString& select) {
  auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_MACHINE_LIST));
  if (!list) return;
  list->ResetContent();
  int at = 0;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    list->AddString(names_[i]);
    if (!select.IsEmpty() && names_[i].CompareNoCase(select) == 0) at = static_cast<int>(i);
  }
  if (list->GetCount() > 0) {
    list->SetCurSel(at);
    list->SetFocus();
  }
}

// Empty when nothing is selected, which OnProperties takes as nothing to do.
CString CMachineToolDlg::Selected() const {
  CString text;
  if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_MACHINE_LIST)); list && list->GetCurSel() >= 0)
    list->GetText(list->GetCurSel(), text);
  return text;
}

// The result is taken before EndDialog, while the list can still be asked; the chooser's caller
// reads m_Result after DoModal returns.
void CMachineToolDlg::OnOK() {
  m_Result = Selected();
  EndDialog(IDOK);
}

void CMachineToolDlg::OnDblClk() { OnOK(); }

// Asks for the name, then for the settings; cancelling either one leaves before anything is
// written. The local control is never opened: it only holds and checks values, and starts from the
// control's defaults of port 1, 9600 baud and parity 0.
void CMachineToolDlg::OnAdd() {
  MachineToolEntry entry;
  if (!AskMachineToolName(this, entry.machineId)) return;
  CNWCComXCtrl settings;
  if (!ShowPropertyPage(settings, this)) return;
  entry.port = settings.GetPort();
  entry.baud = settings.GetBaud();
  entry.parity = settings.GetParity();
  CString why;
  if (!WriteMachineTool(entry, false, &why)) {
    AfxMessageBox(why.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Names are read again after the write, so the list shows what is stored rather than what was
  // typed. The new entry is then selected by its trimmed name.
  names_ = MachineToolNames();
  Fill(entry.machineId.Trim());
}

void CMachineToolDlg::OnProperties() {
  const CString name = Selected();
  if (name.IsEmpty()) return;
  MachineToolEntry entry;
  CNWCComXCtrl settings;
  // Settings the control would refuse show as a fresh control's, to be mended here.
  if (ReadMachineTool(name, entry)) {
    settings.SetPort(entry.port);
    settings.SetBaud(entry.baud);
    settings.SetParity(entry.parity);
  }
  // Set after the read and outside its branch, so the entry goes back under the selected name even
  // when nothing could be read for it.
  entry.machineId = name;
  if (!ShowPropertyPage(settings, this)) return;
  entry.port = settings.GetPort();
  entry.baud = settings.GetBaud();
  entry.parity = settings.GetParity();
  CString why;
  if (!WriteMachineTool(entry, true, &why)) AfxMessageBox(why.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

namespace {

class CNameDlg : public CDialog {
 public:
  explicit CNameDlg(CWnd* parent) : CDialog(NameTable(), parent) {}
  // One line covers both directions: m_Name fills the field when the dialog opens and takes its
  // text on OK.
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_NAME, m_Name); }
  CString m_Name;
};

}  // namespace

// On cancel name is left as it was; the text is handed back as typed, without trimming.
bool AskMachineToolName(CWnd* parent, CString& name) {
  CNameDlg dialog(parent);
  if (dialog.DoModal() != IDOK) return false;
  name = dialog.m_Name;
  return true;
}

}  // namespace nwccomx

// The main window is looked up inside each callback, when a dialog opens, because this function
// also runs during static initialization, when there is no main window yet. The chooser returns an
// empty string on cancel, the same as for OK with nothing selected.
void InstallComXWindows() {
  SetConnectionChooser([](const std::vector<CString>& names) {
    nwccomx::CMachineToolDlg dialog(names, AfxGetMainWnd());
    return dialog.DoModal() == IDOK ? dialog.m_Result : CString();
  });
  SetComXPropertyPage([](CNWCComXCtrl& control) { return nwccomx::ShowPropertyPage(control, AfxGetMainWnd()); });
  SetComXAboutBox([] {
    nwccomx::CAboutDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
  });
}

namespace {

// Its constructor runs during static initialization, so linking this code in is enough to install
// the windows and no start-up call is needed.
struct Installer {
  Installer() { InstallComXWindows(); }
};

const Installer installer;

}  // namespace
