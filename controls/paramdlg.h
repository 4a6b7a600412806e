// What every parameter dialog of the editor shares. The caller builds the dialog,
// fills its public members, runs DoModal (IDOK 1, IDCANCEL 2) and reads the members
// back after IDOK. Lengths are held in inches and shown in the user's unit; a dialog
// with a show setting of its own that is off answers IDOK without opening. Optional
// texts (title, OK caption, labels) are applied when the dialog opens and only when
// they are not empty, so a creation dialog can run as a preset dialog ("&Set").
#pragma once

#include <initializer_list>

#include "controls/numedit.h"
#include "controls/posedlg.h"
#include "platform/cstring.h"

class CUnits;

// The check box that says whether the dialog opens with its command: "Display
// &Preset with command" on most dialogs, "Display this dialog with command" on some.
constexpr int IDC_SHOW_PRESET = 921;
constexpr int IDC_SHOW_DIALOG = 1071;
// The label that names the unit beside a field.
constexpr int IDC_UNIT_LABEL = 230;

namespace paramdlg {

// The user's unit, shared by every view (CTaskManager::Units).
CUnits& Units();

// Optional texts: nothing happens for an empty one, so the template's text stays.
void ApplyTitle(CWnd& dlg, const CString& title);
void ApplyText(CWnd& dlg, int id, const CString& text);

// The unit's abbreviation (or the small unit's name) into each label that exists.
void SetUnitLabels(CWnd& dlg, std::initializer_list<int> ids);
void SetSmallUnitLabels(CWnd& dlg, std::initializer_list<int> ids);

// How a number field is set up when it is attached.
enum EditFlags : unsigned {
  kNoMinus = 1,    // the minus key is refused
  kDegrees = 2,    // shows and takes degrees, holds radians
  kSmall = 4,      // the small unit (millimetres or inches)
  kNoDecimal = 8,  // whole numbers
};
// Subclasses the dialog's edit of that id as the number field; false when the
// dialog has no such control.
bool AttachNumEdit(CWnd& dlg, CNumEdit& edit, int id, unsigned flags = 0, const char* format = nullptr);

// Shows a length (inches) in the unit the field uses, or an angle (radians) in degrees.
// units null: the user's unit; a unit object of its own (fixed at inches) shows a
// number unconverted.
void ShowValue(CNumEdit& edit, double value, const CUnits* units = nullptr);
// Whether the field's text is wholly one number (a degree sign and blanks may follow).
bool IsNumberText(const CString& text);

// The result of taking a field's value.
enum class Take { unchanged, changed, refused };
// Takes the field into value (inches or radians), held to [min, max] as Validate does.
// A text that is no number is refused: "Please enter a number." is shown, the field
// shows the value again and the value stays. An empty field shows the value again.
Take TakeValue(CNumEdit& edit, double& value, double min, double max, CUnits* units = nullptr);
// The same, true unless refused.
inline bool TakeOk(CNumEdit& edit, double& value, double min, double max, CUnits* units = nullptr) {
  return TakeValue(edit, value, min, max, units) != Take::refused;
}
// The message a refused number gives.
extern const char* const kNotANumber;

// Remembered values in section "User": numbers as text in the C locale, flags and
// kinds as integers.
CString UserSection();
double ReadUserDouble(const char* name, const char* def);
void WriteUserDouble(const char* name, const char* format, double value);
int ReadUserInt(const char* name, int def);
void WriteUserInt(const char* name, int value);
CString ReadUserString(const char* name, const char* def);
void WriteUserString(const char* name, const char* value);

// A number with a printf format in the C locale.
CString Format(const char* format, double value);

}  // namespace paramdlg

// The base of the positioned parameter dialogs: opens where the user last left it,
// applies the optional title and OK caption, and skips itself when its own show
// setting is off.
class CParamDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CParamDlg)
 public:
  CParamDlg(UINT templateId, CWnd* parent);

  // IDOK without opening when IsShown() is false.
  INT_PTR DoModal() override;
  // The dialog's own show setting; on unless a dialog has one.
  virtual bool IsShown() const { return true; }

  CString m_strTitle;      // window title, applied when not empty
  CString m_strOKCaption;  // caption of button 1, applied when not empty

 protected:
  // The positioned base's opening, then the title and OK caption.
  BOOL OnInitDialog() override;
};
