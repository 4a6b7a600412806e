// The editor command manager's presets: the dialog a right click on a tool button
// opens, and the same dialogs as plain commands. Each keeps its answer under "User".
#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/createdlgs.h"
#include "controls/notchdlgs.h"
#include "controls/seamdefdlg.h"
#include "controls/tolerancedlgs.h"
#include "controls/transformdlgs.h"
#include "editor/editcmdmanager.h"
#include "editor/editorids.h"
#include "editor/editorsettings.h"
#include "editor/editorview.h"
#include "entities/epoint.h"
#include "entities/etext.h"
#include "geometry/arc.h"
#include "model/guide.h"
#include "model/units.h"

using namespace editorid;
using namespace editorsettings;

namespace {


}  // namespace

// Opens modal dialogs filled with the present defaults and, where it reads the answers itself,
// takes them only on OK. OnPalettePrefs serves the tool buttons and OnPresetCommand the commands,
// and both lead to the same preset methods. The result here is 1 when a tool's own defaults were
// confirmed, and 0 for a cancel, an unknown id, the dart form and the shared presets. The Ask
// methods take a flag that tells the preset from the command itself. Angles are kept in radians
// and shown in degrees, so they are converted on the way into a dialog.
int EditCommandManager::OnPalettePrefs(UINT id) {
  switch (id) {
    case 7000: OnOffsetPreset(); return 0;
    case 32817: OnDupPreset(); return 0;
    case 32849: case 32850: OnSeamPresets(); return 0;
    case 32897: OnRotPreset(); return 0;
    case 32915: OnOptPtsPreset(); return 0;
    case 32922: OnMovePreset(); return 0;
    case 32924: OnArcFilletPreset(); return 0;
    case 33647: OnEditNotchStyles(); return 0;
    case ID_TOOL_POINT: {
      CStringDlg dlg(DialogParent());
      dlg.m_strTitle = "Plot Point Defaults";
      dlg.m_strOKCaption = "&Set";
      // The two characters are taken by count, so the string does not depend on a terminator after
      // them.
      dlg.m_strText = CString(std::string(EPoint::DEF_CHARS, 2));
      dlg.m_dHeight = EPoint::DEF_SIZE;
      dlg.m_dAngle = EPoint::DEF_ANGLE * kRadToDeg;
      if (dlg.DoModal() != IDOK) return 0;
      // Short answers are filled up with spaces, because the defaults are read back as two
      // characters: "x" becomes "x " and an empty answer becomes two spaces.
      CString chars = dlg.m_strText;
      while (chars.GetLength() < 2) chars += " ";
      EPoint::SetDefaults(dlg.m_dHeight, dlg.m_dAngle, chars);
      return 1;
    }
    case ID_TOOL_ARC: {
      CArcTypeDlg dlg(DialogParent());
      dlg.m_nArcType = ReadInt("arc type", 0);
      if (dlg.DoModal() != IDOK) return 0;
      // The member and the setting change together, so the choice holds now and is offered again
      // next time.
      m_nArcType = dlg.m_nArcType;
      WriteInt("arc type", m_nArcType);
      return 1;
    }
    case ID_TOOL_TEXT: {
      CStringDlg dlg(DialogParent());
      dlg.m_strTitle = "Label Defaults";
      dlg.m_strOKCaption = "&Set";
      dlg.m_strText = EText::DEF_STR;
      dlg.m_dHeight = EText::DEF_HEIGHT;
      dlg.m_dAngle = EText::DEF_ROTATION * kRadToDeg;
      if (dlg.DoModal() != IDOK) return 0;
      // The dialog takes 256 characters; the default label holds 39, and what is
      // stored is what is used.
      const int keep = static_cast<int>(sizeof EText::DEF_STR) - 1;
      // One byte of the array is left for the terminator. A text of 45 characters loses its last 6
      // and a shorter one passes unchanged.
      const CString text = dlg.m_strText.GetLength() > keep ? dlg.m_strText.Left(keep) : dlg.m_strText;
      EText::SetDefaults(dlg.m_dHeight, dlg.m_dAngle, text);
      return 1;
    }
    case ID_TOOL_ARC_FIT_OFFSET: return AskArcOffset(true) ? 1 : 0;
    case ID_TOOL_ANGLE_GUIDE: {
      CRotateDlg dlg(DialogParent());
      dlg.m_strTitle = "Angle Guide Preset";
      dlg.m_strOKCaption = "&Set";
      dlg.m_dDegrees = AngleGuide::DefaultAngle * kRadToDeg;
      dlg.m_bShowPreset = AngleGuide::ShowAngleGuideDlg;
      if (dlg.DoModal() != IDOK) return 0;
      // The angle is handed over in degrees although the default was read in radians, as in the
      // point and label cases above.
      AngleGuide::SetDefaults(dlg.m_dDegrees, dlg.m_bShowPreset);
      return 1;
    }
    case ID_TOOL_TANGENT_GUIDE: {
      CTangentOffsetDlg dlg(DialogParent());
      dlg.m_strTitle = "Tangent Guide Offsets Preset";
      dlg.m_strLabel = "Offset ";
      dlg.m_strOKCaption = "&Set";
      dlg.m_dRadius = TangentGuide::m_Offset;
      dlg.m_bShowPreset = TangentGuide::ShowOffsetsDlg;
      if (dlg.DoModal() != IDOK) return 0;
      TangentGuide::SetDefaults(dlg.m_dRadius, dlg.m_bShowPreset);
      return 1;
    }
    case ID_TOOL_DISTANCE_GUIDE: {
      CArcFilletDlg dlg(DialogParent());
      dlg.m_strTitle = "Circle Guide Preset";
      dlg.m_strOKCaption = "&Set";
      dlg.m_dRadius = DistGuide::DefaultDistance;
      dlg.m_bShowPreset = DistGuide::ShowCircleGuideDlg;
      if (dlg.DoModal() != IDOK) return 0;
      DistGuide::SetDefaults(dlg.m_dRadius, dlg.m_bShowPreset);
      return 1;
    }
    case ID_TOOL_DART: {
      // The dialog's answer is not looked at, so the caller gets 0 even after OK.
      CNewDartDlg dlg(DialogParent(), nullptr);
      dlg.DoModal();
      return 0;
    }
    case ID_TOOL_FONT: {
      CNewFontDlg dlg(DialogParent(), CString("Font Element Defaults"));
      dlg.m_strText = "New Font Element";
      return dlg.DoModal() == IDOK ? 1 : 0;
    }
    default:
      return 0;
  }
}

// The ids differ from those of the tool buttons although the forms are the same: 32817 there and
// 32969 here both open the duplicate preset. An unknown id does nothing.
void EditCommandManager::OnPresetCommand(UINT id) {
  switch (id) {
    case 32969: OnDupPreset(); break;
    case 32970: OnMovePreset(); break;
    case 32971: OnRotPreset(); break;
    case 32972: OnArcFilletPreset(); break;
    case 32854: case 32973: case 32974: OnSeamPresets(); break;
    case 32997: OnAddPtAtDistPreset(); break;
    case 32998: OnOptPtsPreset(); break;
    case 33923: OnEditNotchStyles(); break;
    default: break;
  }
}

void EditCommandManager::OnOffsetPreset() {
  COffsetDlg dlg(DialogParent());
  dlg.m_strOKCaption = "&Set";
  // The preset form opens whatever its own show setting says.
  dlg.m_bShow = 1;
  dlg.DoModal();
}

void EditCommandManager::OnDupPreset() {
  // The offset comes from the settings on each call, with 1 by 1 when none is stored.
  const point2d offset = ReadPair("duplicate offset", point2d(1.0, 1.0));
  CMoveDlg dlg(DialogParent());
  dlg.m_strTitle = "Duplicate Offset Preset";
  dlg.m_strOKCaption = "&Set";
  dlg.m_dX = offset.x;
  dlg.m_dY = offset.y;
  dlg.m_strUnitLabel = CTaskManager::Units.AbbrUnitName();
  dlg.m_bShowPreset = ReadInt("show duplicate offset dlg", 1);
  if (dlg.DoModal() != IDOK) return;
  m_bShowDupDlg = dlg.m_bShowPreset;
  WriteInt("show duplicate offset dlg", m_bShowDupDlg);
  // Compared with the pair just read, so confirming an unchanged offset writes only the show
  // choice.
  if (dlg.m_dX != offset.x || dlg.m_dY != offset.y) WritePair("duplicate offset", point2d(dlg.m_dX, dlg.m_dY));
}

void EditCommandManager::OnSeamPresets() {
  // The dialog stores the two widths itself.
  CSeamDefDlg dlg(DialogParent(), m_SeamWidths);
  dlg.DoModal();
}

// Returns false on cancel, with the angle and the show choice as they were. The flag changes just
// the title and the button's caption.
bool EditCommandManager::AskIncRotate(bool preset) {
  CRotateDlg dlg(DialogParent());
  if (preset) {
    dlg.m_strTitle = "Incremental Rotate Preset";
    dlg.m_strOKCaption = "&Set";
  }
  dlg.m_dDegrees = m_dIncRotate * kRadToDeg;
  dlg.m_bShowPreset = m_bShowRotateDlg;
  if (dlg.DoModal() != IDOK) return false;
  m_bShowRotateDlg = dlg.m_bShowPreset;
  WriteInt("show inc rotate dlg", m_bShowRotateDlg);
  const double rads = dlg.m_dDegrees * kDegToRad;
  // Going from radians to degrees and back can alter the last digits. The tolerance keeps an
  // untouched angle from being taken for a new one and stored again.
  if (std::fabs(rads - m_dIncRotate) > 1e-12) {
    m_dIncRotate = rads;
    // The setting holds seven decimals while the member keeps full precision: 90 degrees is stored
    // as 1.5707963.
    WriteNumber("inc rotate", "%.7f", m_dIncRotate);
  }
  return true;
}

void EditCommandManager::OnRotPreset() { AskIncRotate(true); }

bool EditCommandManager::AskArcOffset(bool preset) {
  CArcFilletDlg dlg(DialogParent());
  dlg.m_strTitle = preset ? "Set Arc Offset for Replacement" : "Replace with Offset Arc";
  dlg.m_strLabel = "Offset";
  dlg.m_strOKCaption = preset ? "&Set" : "&Replace";
  dlg.m_dRadius = arc::DEF_OFFSET;
  dlg.m_bShowPreset = m_bShowArcDlg;
  if (dlg.DoModal() != IDOK) return false;
  // A changed offset is stored in both modes, unlike the show choice below.
  if (dlg.m_dRadius != arc::DEF_OFFSET) {
    arc::DEF_OFFSET = dlg.m_dRadius;
    WriteNumber("Arc Offset", "%g", arc::DEF_OFFSET);
  }
  m_bShowArcDlg = dlg.m_bShowPreset;
  // The command keeps the choice for the next start; the preset only for this run.
  if (!preset) WriteInt("ShowArcDlg", m_bShowArcDlg);
  return true;
}

bool EditCommandManager::OnOptPtsPreset() {
  COptDlg dlg(DialogParent());
  dlg.m_Title = "Point Thinning Preset";
  dlg.m_OKCaption = "&Set";
  dlg.m_bShowPreset = m_bShowThinningDlg;
  if (dlg.DoModal() != IDOK) return false;
  m_bShowThinningDlg = dlg.m_bShowPreset;
  WriteInt("show thinning dlg", m_bShowThinningDlg);
  // The choice is already stored by now, so without a view there is just nothing to repaint.
  if (CEditorView* view = View()) view->GetHost().Invalidate();
  return true;
}

// Works like AskIncRotate, but x and y are compared exactly: they pass through the dialog without
// a change of unit here, so no tolerance is needed.
bool EditCommandManager::AskIncMove(bool preset) {
  CMoveDlg dlg(DialogParent());
  if (preset) {
    dlg.m_strTitle = "Incremental Move Preset";
    dlg.m_strOKCaption = "&Set";
  }
  dlg.m_dX = m_IncMove.x;
  dlg.m_dY = m_IncMove.y;
  dlg.m_strUnitLabel = CTaskManager::Units.AbbrUnitName();
  dlg.m_bShowPreset = m_bShowMoveDlg;
  if (dlg.DoModal() != IDOK) return false;
  m_bShowMoveDlg = dlg.m_bShowPreset;
  WriteInt("show inc move dlg", m_bShowMoveDlg);
  if (dlg.m_dX != m_IncMove.x || dlg.m_dY != m_IncMove.y) {
    m_IncMove = point2d(dlg.m_dX, dlg.m_dY);
    WritePair("inc move", m_IncMove);
  }
  return true;
}

void EditCommandManager::OnMovePreset() { AskIncMove(true); }

void EditCommandManager::OnArcFilletPreset() {
  CArcFilletDlg dlg(DialogParent());
  dlg.m_strTitle = "Arc Fillet Preset";
  dlg.m_strOKCaption = "&Set";
  // Radius and show choice are read from the settings rather than from members, so the form opens
  // with what was last stored.
  dlg.m_dRadius = ReadNumber("arc fillet radius", 1.0);
  dlg.m_bShowPreset = ReadInt("show arc fillet dlg", 1);
  if (dlg.DoModal() != IDOK) return;
  WriteInt("show arc fillet dlg", dlg.m_bShowPreset);
  WriteNumber("arc fillet radius", "%g", dlg.m_dRadius);
  // The default in memory is set as well, so the new radius holds in this run and not just after
  // the next start.
  arc::DEF_RADIUS = dlg.m_dRadius;
}

void EditCommandManager::OnEditNotchStyles() {
  NotchStyleDlg dlg(DialogParent());
  dlg.DoModal();
}

void EditCommandManager::OnAddPtAtDistPreset() {
  // No element is involved, so the dialog gets a length and a type of 0.
  CPtAtDistDlg dlg(DialogParent(), 0.0, 0);
  dlg.m_dDistance = m_dPtAtDist;
  dlg.m_dPercent = m_fPtAtPercent;
  dlg.m_bMultiple = m_bMultiplePts;
  dlg.m_bFromStart = m_bFromStart;
  dlg.m_bFromEnd = m_bFromEnd;
  if (dlg.DoModal() != IDOK) return;
  m_dPtAtDist = std::max(0.0, dlg.m_dDistance);
  // A distance takes precedence and clears the percent: 2.5 with 10 percent is kept as 2.5 and 0.
  // AddPtAtDist prefers a percent above 0 when it divides a line, so a percent left standing would
  // override the distance given here.
  m_fPtAtPercent = m_dPtAtDist > 0 ? 0.0f : static_cast<float>(std::max(0.0, dlg.m_dPercent));
  m_bMultiplePts = dlg.m_bMultiple;
  m_bFromStart = dlg.m_bFromStart;
  m_bFromEnd = dlg.m_bFromEnd;
  WriteNumber("pt at dist", "%g", m_dPtAtDist);
  WriteNumber("pt at percent", "%g", m_fPtAtPercent);
  WriteInt("multiple pts at dist", m_bMultiplePts);
  WriteInt("Pt at dist from start", m_bFromStart);
  WriteInt("Pt at dist from end", m_bFromEnd);
}
