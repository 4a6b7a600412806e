// The copy duplicate dialog of the marker workspace: the offset of the duplicates of
// several selected copies, on the incremental move dialog. It refuses, in red, when a
// selected copy's pattern enforces its quota and has reached it. The duplicate command
// reaches it through a CopyDupSource.
#pragma once

#include "controls/transformdlgs.h"
#include "model/copytask.h"

class CCopyList;

class CCopyDupDlg : public CMoveDlg {
 public:
  static constexpr int IDC_QUOTA_MESSAGE = 1032;
  static constexpr COLORREF kQuotaColor = 255;  // pure red

  // Checks the quotas at once (CopyQuotasAllow): the placed count of every selected
  // copy's pattern still under its quota is raised by one.
  CCopyDupDlg(CWnd* parent, CCopyList* copies);
  BOOL OnInitDialog() override;
  // The text colour of a control: red for the quota message, else none (-1).
  long OnCtlColor(int id) const;

  bool m_bQuotasAllow = true;
};

// The source the duplicate command asks: the dialog over the copies with the values'
// offset, unit, show flag and texts; OK hands back the offset and the flag.
CopyDupSource MakeCopyDupSource(CWnd* parent);
