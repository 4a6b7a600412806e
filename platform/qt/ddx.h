// Data exchange between a window's members and its controls (the class library's
// DDX and DDV): DoDataExchange lists each control with its member; UpdateData(FALSE)
// fills the controls, UpdateData(TRUE) reads them back and checks them. A check that
// fails shows its message through the message-box service, focuses the control and
// ends the exchange (UpdateData answers false). A range in the window's table of
// controls is checked along with a number's DDX_Text.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CWidgetWnd;
class QWidget;

class CDataExchange {
 public:
  // Thrown by Fail; UpdateData catches it.
  struct Failure {};

  CDataExchange(CWidgetWnd* wnd, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(wnd) {}

  // The control of that id, remembered as the one a failure points at; null when the
  // window has none.
  QWidget* PrepareCtrl(int id);
  QWidget* PrepareEditCtrl(int id);
  // Focuses the last control prepared (an edit gets its text selected) and ends the
  // exchange.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWidgetWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  bool m_bEditLastControl = false;
};

// Numbers are written and read in the C locale; a text that is not wholly a number
// fails with "Please enter an integer." or "Please enter a number.".
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
// 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button in the group of radio buttons that starts at id
// (-1 none checked).
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
// Attaches control to the child of that id the first time.
void DDX_Control(CDataExchange* dx, int id, CWidgetWnd& control);

// Checks only when saving: "Please enter an integer between MIN and MAX." and
// "Please enter a number between MIN and MAX.", "Please enter no more than N
// characters.".
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max);
void DDV_MinMaxLong(CDataExchange* dx, long value, long min, long max);
void DDV_MinMaxDouble(CDataExchange* dx, double const& value, double min, double max);
void DDV_MinMaxFloat(CDataExchange* dx, float const& value, float min, float max);
void DDV_MaxChars(CDataExchange* dx, CString const& value, int count);
