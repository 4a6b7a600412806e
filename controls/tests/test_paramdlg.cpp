/*
 * Checks the parameter dialog base and the paramdlg helpers through a small dialog with one
 * length. Values go from members to controls in OnInitDialog and come back only in OnOK, so the
 * tests type in a scripted callback and compare the members after DoModal. The fixture registers
 * the template first, since the dialog refers to it only by number. Lengths stay in inches
 * whatever unit the field shows.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "controls/paramdlg.h"
#include "controls/tests/controlsupport.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/settings.h"
#include "platform/uires.h"

namespace test_paramdlg {
namespace {

constexpr UINT kTemplate = 64001;

// A parameter dialog with one length, a preset check and a unit label.
class LengthDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  LengthDlg() : CParamDlg(kTemplate, nullptr) {}
  const char* GetDlgPrefsName() override { return "LengthDlg"; }
  // When this is false, DoModal answers IDOK without opening the dialog, and the members keep
  // their values.
  bool IsShown() const override { return shown; }
  BOOL OnInitDialog() override {
    // The base call comes first, as the lines below work on the dialog's controls. The edit must
    // be attached before a value is shown in it.
    CParamDlg::OnInitDialog();
    paramdlg::AttachNumEdit(*this, edit, 941, paramdlg::kNoMinus);
    paramdlg::ShowValue(edit, length);
    paramdlg::SetUnitLabels(*this, {IDC_UNIT_LABEL, 4242});  // a missing id is passed over
    CheckDlgButton(IDC_SHOW_PRESET, preset);
    return TRUE;
  }
  void OnOK() override {
    // A refused entry returns before any member is taken and before the base closes the dialog. A
    // number outside 0 to 100 is clamped instead, so 250 is stored as 100.
    if (!paramdlg::TakeOk(edit, length, 0, 100)) return;
    preset = IsDlgButtonChecked(IDC_SHOW_PRESET);
    CParamDlg::OnOK();
  }
  CNumEdit edit;
  double length = 2;
  int preset = 1;
  bool shown = true;
};
BEGIN_MESSAGE_MAP(LengthDlg, CParamDlg)
END_MESSAGE_MAP()

class ParamDialogs : public ::testing::Test {
 protected:
  ParamDialogs() {
    module.AddDialog(kTemplate, DialogRes{"Lengths", {DlgEdit(941), DlgStatic("in", IDC_UNIT_LABEL).SameRow(),
                                                      DlgCheck(IDC_SHOW_PRESET, "Display &Preset with command"),
                                                      DlgOK(), DlgCancel()}});
  }
  void SetUp() override { saved = CTaskManager::Units.m_nType; }
  void TearDown() override {
    CTaskManager::Units.m_nType = saved;
    // Removes the remembered values, so that no test reads what another one wrote.
    Profile().DeleteSection("User");
  }
  CUiResourceModule module{"paramtest"};
  int saved = 0;
};

using controltest::Text;

}  // namespace

TEST_F(ParamDialogs, TitleAndOkCaptionOnlyWhenGivenAndTheUnitLabelsFollowTheUnit) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  qt::ScriptedModals modals;
  // Callbacks run in the order they are queued: this one meets the plain dialog, the next one the
  // dialog with its own title and caption.
  modals.Then([](CWidgetWnd& d) {
    CString title;
    d.GetWindowText(title);
    EXPECT_EQ(title.str(), "Lengths");
    EXPECT_EQ(Text(d, IDOK), "OK");
    EXPECT_EQ(Text(d, IDC_UNIT_LABEL), "mm");
    EXPECT_EQ(Text(d, 941), "50.800");  // 2 inches
    qt::ClickButton(d, IDCANCEL);
  });
  modals.Then([](CWidgetWnd& d) {
    CString title;
    d.GetWindowText(title);
    EXPECT_EQ(title.str(), "Label Defaults");
    EXPECT_EQ(Text(d, IDOK), "&Set");
    qt::ClickButton(d, IDOK);
  });
  LengthDlg plain;
  EXPECT_EQ(plain.DoModal(), IDCANCEL);
  LengthDlg preset;
  preset.m_strTitle = "Label Defaults";
  preset.m_strOKCaption = "&Set";
  EXPECT_EQ(preset.DoModal(), IDOK);
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(ParamDialogs, MembersGoInAndComeBackOnOkOnlyAndASkippedDialogAnswersOkUnopened) {
  qt::ScriptedModals modals;
  auto typeAndPress = [](const char* text, int button) {
    // Captures by value, because the callback runs inside a later DoModal, when the parameters of
    // this call are gone.
    return [=](CWidgetWnd& d) {
      d.GetDlgItem(941)->SetWindowText(text);
      // Unchecked in each run, so the cancelled dialog proves that its preset stays 1.
      d.CheckDlgButton(IDC_SHOW_PRESET, 0);
      qt::ClickButton(d, button);
    };
  };
  modals.Then(typeAndPress("7.5", IDOK)).Then(typeAndPress("9", IDCANCEL)).Then(typeAndPress("250", IDOK));
  LengthDlg ok;
  EXPECT_EQ(ok.DoModal(), IDOK);
  EXPECT_EQ(ok.length, 7.5);
  EXPECT_EQ(ok.preset, 0);
  LengthDlg cancelled;
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.length, 2);
  EXPECT_EQ(cancelled.preset, 1);
  LengthDlg clamped;
  EXPECT_EQ(clamped.DoModal(), IDOK);
  EXPECT_EQ(clamped.length, 100);

  LengthDlg skipped;
  skipped.shown = false;
  const int before = modals.run;
  EXPECT_EQ(skipped.DoModal(), IDOK);
  EXPECT_EQ(modals.run, before);  // never opened
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(ParamDialogs, AnEntryThatIsNoNumberIsRefusedWithAMessageNeverTakenAsZero) {
  platform::ScriptedMessageBoxes boxes;
  // The refused entry shows a message box, which needs an answer queued beforehand.
  boxes.Answer(IDOK);
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    d.GetDlgItem(941)->SetWindowText("12abc");
    qt::ClickButton(d, IDOK);
    EXPECT_EQ(Text(d, 941), "2.000");  // the value shown again, the dialog open
    d.GetDlgItem(941)->SetWindowText("3");
    qt::ClickButton(d, IDOK);
  });
  LengthDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.length, 3);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.LastText(), "Please enter a number.");
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(ParamDialogs, NumberTextsAndRememberedValues) {
  // A degree sign after the number is accepted both as the single byte B0 and as the UTF-8 pair C2
  // B0. The texts nan and inf are refused, although C's number parsing would read them.
  struct Case {
    const char* text;
    bool number;
  } cases[] = {{"5", true},   {"-0.25", true}, {" 3.5 ", true}, {"45.000\xB0", true}, {"45.0\xC2\xB0", true},
               {"", false},   {"abc", false},  {"1.2.3", false}, {"4x", false},       {"nan", false},
               {"inf", false}};
  for (const Case& c : cases) EXPECT_EQ(paramdlg::IsNumberText(c.text), c.number) << c.text;

  paramdlg::WriteUserDouble("DartDepth", "%.3g", 5.0);
  // The format decides the stored text: "%.3g" writes 5.0 as "5", which reads back as 5.0.
  EXPECT_EQ(GetProfileString("User", "DartDepth", "").str(), "5");
  EXPECT_EQ(paramdlg::ReadUserDouble("DartDepth", "1.0"), 5.0);
  EXPECT_EQ(paramdlg::ReadUserDouble("Missing", "1.25"), 1.25);
  // A stored value that is not finite counts as unusable, so the default 0.5 is returned.
  WriteProfileString("User", "Broken", "inf");
  EXPECT_EQ(paramdlg::ReadUserDouble("Broken", "0.5"), 0.5);
  paramdlg::WriteUserInt("DartFoldDir", 0);
  // A stored 0 is a value of its own and must not give way to the default 1.
  EXPECT_EQ(paramdlg::ReadUserInt("DartFoldDir", 1), 0);
}

}  // namespace test_paramdlg
