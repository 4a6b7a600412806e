// The "Duplicate Single Copy" dialog (244) without its window: the data it exchanges
// with its caller, and what the window shows and enables after each of its events.
// The window sets its controls from the State each event returns.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CUnits;

class CDuplicateCopyDlgData {
 public:
  static constexpr UINT IDC_MAKE_SINGLE = 1080;
  static constexpr UINT IDC_FILL_ARRAY = 1081;
  static constexpr UINT IDC_X_FACTOR = 1074;
  static constexpr UINT IDC_X_UNIT = 1075;
  static constexpr UINT IDC_Y_FACTOR = 1076;
  static constexpr UINT IDC_Y_UNIT = 1077;
  static constexpr UINT IDC_ROWS = 1078;
  static constexpr UINT IDC_COLUMNS = 1079;
  static constexpr UINT IDC_SHOW_PRESET = 921;
  static constexpr UINT IDC_QUOTA_TEXT = 1105;  // drawn red, RGB(255, 0, 0)
  // Rows and columns take at most two characters.
  static constexpr int kCountChars = 2;

  // Set by the caller before, read after.
  double xFactor = 0.0;  // inches
  double yFactor = 0.0;
  int rows = 1;
  int columns = 1;
  int copiesToMeetQuota = 0;  // quota less the pattern's running count
  bool fillArray = false;
  int quotaEnforced = 0;
  CString unitName;
  int showPreset = 0;

  struct State {
    bool xEnabled = true, yEnabled = true;
    bool rowsEnabled = false, columnsEnabled = false;
    bool duplicateEnabled = true;
    UINT focus = IDC_X_FACTOR;
    bool selectFocusText = false;
    CString quotaText;
  };

  // The window opens on "Make Single Copy".
  State OnOpen();
  State OnMakeSingleCopy();
  State OnFillArray();
  State OnRowsChanged(int n);
  State OnColumnsChanged(int n);
  const State& GetState() const { return m_State; }

  // An X or Y entry leaving its edit, in inches: held within a million.
  static double LimitFactor(double inches);
  // OK: the X shown in the user's unit must lie within 9999 either way; otherwise the
  // message to show, and the dialog stays.
  bool OnOK(const CUnits& units, int showPresetChecked, CString* message);

 private:
  enum class Quota { Single, ArrayColumns, ArrayRows };
  void SetQuotaText(Quota kind);

  State m_State;
};
