// The edit controls through which every typed number goes. CNumEdit filters the keys
// of a number (the minus only makes a value negative, the decimal character is typed
// once), shows a value in the user's unit or in degrees, and validates what was typed
// against limits in inches or radians. CPt2dEdit holds a point (x, y) with a point
// type, or a single value, and hands a typed point to the application as command 1324.
#pragma once

#include "geometry/point2d.h"
#include "platform/qt/dlgctrls.h"

class CUnits;
class CView;

// The command a typed point is passed as; its extra data is a Pt2dEntry.
constexpr UINT ID_POINT_ENTRY = 1324;

// The record of command 1324: the point in the user's unit and its type letter ('A'
// absolute, 'D' delta, 'P' relative polar), or the point (0, 0) and 27 for Escape.
struct Pt2dEntry {
  point2d* point;
  int type;
};

class CNumEdit : public CEdit {
  DECLARE_DYNAMIC(CNumEdit)
 public:
  explicit CNumEdit(int passTabEnter = 0);
  ~CNumEdit() override;

  // A printf format with one floating conversion, at most 15 characters; any other
  // leaves the format as it was.
  void SetFormatString(const char* format);
  void DisallowDecimal() { m_bAllowDecimal = 0; }
  void DisallowMinus() { m_bAllowMinus = 0; }
  void EnableAlphanumeric(int on) { m_bAlphanumeric = on; }
  void InDegrees(int on = 1) { m_bInDegrees = on; }
  void UseSmallUnits(int on = 1) { m_bUseSmallUnits = on; }
  bool IsNumeric() const { return !m_bAlphanumeric; }

  // The text, at most 255 characters; true when it is not empty.
  bool GetWindowString(CString& text) const;
  // False for an empty text; a text that is no number reads as 0.
  bool GetWindowValue(double& value) const;
  // The value with the format (or rounded with "%g" when decimals are not allowed),
  // and the degree sign in degree mode; no conversion.
  CString GetValueString(const double& value) const;
  void SetWindowValue(const double& value);
  // Converts the text from the user's unit (or degrees) to inches (or radians), held
  // to the limits (min first), and stores it when it differs: true then. The text is
  // rewritten from the value, except when an unclamped entry equals it. Null units:
  // false and nothing changes.
  bool Validate(double& value, const double& min, const double& max, CUnits* units);

  // The decimal character, shared by every control.
  static char DecimalChar;

  char m_szFormat[16];
  int m_bAlphanumeric = 0;
  int m_bAllowDecimal = 1;
  int m_bAllowMinus = 1;
  int m_bPassTabEnter;
  int m_bInDegrees = 0;
  int m_bUseSmallUnits = 0;

 protected:
  // The key filter.
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
};

class CPt2dEdit : public CNumEdit {
  DECLARE_DYNCREATE(CPt2dEdit)
 public:
  enum P2D_MODE { P2D_POINT = 0, P2D_VALUE = 1 };

  CPt2dEdit();

  void SetMode(P2D_MODE mode);
  void SetMode(int mode) { SetMode(static_cast<P2D_MODE>(mode)); }
  P2D_MODE GetMode() const { return m_nMode; }
  // Point mode only: the point (inches) in the user's unit, "%.3f, %.3f"; a text of
  // more than 30 characters is not shown.
  void SetPoint(const point2d& point);
  void ShowDistance(point2d distances) { SetPoint(distances); }
  // Single-value mode, type letters forbidden, " %.5f" unconverted; a text of 23
  // characters or more is not shown.
  void SetValue(const double& value);
  // The numbers read ("%lg , %lg"), in the user's unit; a lone number stands for both.
  // 0, 1 or 2 numbers read, -1 for an empty text.
  int GetPoint(point2d& point, int& type) const;
  void SetType(unsigned letter);
  int GetType() const { return m_cType; }
  void AllowType(int allow);
  void ReformatCtrl();

  // The keys the status tool bar passes on (Tab, Enter, Escape).
  void KeyDown(UINT key) { OnKeyDown(key, 1, 0); }

  CView* m_pView = nullptr;  // receives the focus on Tab; not owned
  P2D_MODE m_nMode = P2D_POINT;
  char m_cType = 'A';
  int m_bTypeAllowed = 1;
  int m_bRightDown = 0;
  int m_nLeftState = 0;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;

 private:
  // Passes command 1324 with the point and the type to the application.
  void IssuePoint(point2d point, int type);
  void PointModeChar(UINT ch);
};
