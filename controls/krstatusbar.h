// The main frame's status bar. Its eleven panes follow the kind of window that is
// active (marker workspace, pattern editor, fit editor, grader, slicer, digitizer),
// each kind switching to a pane set of its own and filling the panes through the
// setters here or through update handlers that fill the text buffer. The location pane
// keeps its text across a switch to another set and back.
#pragma once

#include "geometry/angle.h"
#include "geometry/point2d.h"
#include "platform/qt/controlbar.h"

class CCmdUI;

class CKRStatusBar : public CStatusBar {
  DECLARE_DYNAMIC(CKRStatusBar)
 public:
  // The logical panes; after every switch logical pane k is pane k.
  enum ind_id {
    ind_message = 0,
    ind_pattern = 1,
    ind_2 = 2,
    ind_copies = 3,
    ind_4 = 4,
    ind_rotation = 5,
    ind_6 = 6,
    ind_length = 7,
    ind_8 = 8,
    ind_efficiency = 9,
    ind_location = 10,
  };
  static constexpr int kPanes = 11;
  static constexpr int kTextMax = 66;

  CKRStatusBar();

  BOOL InitStatusBar(int) { return TRUE; }
  void UpdateTimePane(CCmdUI*) {}
  void SetPatternName(CCmdUI*) {}
  void UpdateEditInfo(const point2d&) {}

  BOOL ActivateMainIndicators();
  BOOL ActivateEditIndicators();
  BOOL ActivateFitIndicators();
  BOOL ActivateGraderIndicators();
  BOOL ActivateSlicerIndicators();
  BOOL ActivateDigitizerIndicators();

  // Measures the buffer into the pane's size and, with an update object, shows it.
  void UpdatePane(ind_id pane, CCmdUI* ui);
  void UpdateCurrentLocation(point2d location);
  // The name as it is (never a format).
  void SetPatternName(CString name);
  // "%d/%d"; nothing for 0 of 0.
  void SetCopyCount(int placed, int required);
  void SetSelected(int count);
  void SetNestLength(point2d* length);
  // "N/A" when not available, "OOB" for a negative value, else "%.1f%%".
  void SetEfficiency(double efficiency, int notAvailable);
  void SetLength(double length);
  // Degrees in -360 to 360 with the degree sign; a blank when not shown.
  void SetRotation(angle rotation, int show);
  void SetLWidth(CString text);
  void SetRWidth(CString text);
  // The width last measured for the pane, with the normal style.
  void ResizePane(ind_id pane);

  // What the setters and outside handlers fill before a pane is updated.
  char m_szText[kTextMax + 1];

 protected:
  void PreserveMouseLoc();
  void RestoreMouseLoc();
  void GetTextBox(const char* text, CSize& size);
  void SetIndicatorIndicies(int count);

 private:
  // A pane of a set: its width is the one given, or the room its longest text takes in
  // the bar's font when that is more (the widths were measured in another font).
  struct PaneSpec {
    int pane;
    UINT id;
    UINT style;
    int width;
    const char* longest = nullptr;  // null: the pane's first text
  };
  BOOL Switch(const UINT* ids, const PaneSpec* specs, int count, bool main);
  // The buffer from text, cut to 66 characters; then measured and shown in the pane.
  void Show(ind_id pane, const char* text);

  int m_Index[kPanes];
  CSize m_Sizes[kPanes];
  CString m_strSavedLocation;
  bool m_bLocationSaved = false;
};
