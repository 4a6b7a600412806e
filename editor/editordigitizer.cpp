/*
 * Turns tablet packets into the mouse calls the editor view already handles. Start swaps in the
 * digitizer's snap settings, loads the tablet service and opens a context scaled to thousandths of
 * an inch; from then on OnPacket moves the view's cursor and maps button presses to points,
 * notches, undo and the end of an element. The mode flag itself is the view's m_bDigitizing.
 * Leaving the mode, or failing to start it, puts the editor's snaps back.
 */
#include "editor/editordigitizer.h"

#include <algorithm>
#include <cstdlib>

#include "editor/digitizerinfodlg.h"
#include "editor/editorview.h"
#include "editor/edittaskmanager.h"
#include "editor/tasks/tenewpolyline.h"
#include "editor/tenew.h"
#include "entities/epoly.h"
#include "entities/notch.h"
#include "model/appbase.h"
#include "model/guide.h"
#include "platform/cformat.h"
#include "platform/hooks.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/vkeys.h"
#include "platform/winmsg.h"
#include "platform/wnd.h"

namespace editordigitizer {

constexpr const char* kDigitizerSection = "User";
constexpr std::uint64_t kThousandthsFixed = 65536000;  // 1000 in 16.16
constexpr std::uint32_t kLargeResolution = 1u << 24;
constexpr std::uint64_t kPerCentimetre = 25801;        // 1/2.54 in 16.16
constexpr double kCmPerInch = 2.54;

bool ControlHeld() {
  const platform::Hooks& hooks = platform::CurrentHooks();
  return hooks.ctrlDown && hooks.ctrlDown();
}

}  // namespace editordigitizer

using namespace editordigitizer;

// The view's m_bDigitizing and m_DC must still exist here, as Shutdown reads the one and writes to
// the other.
CEditorDigitizer::~CEditorDigitizer() { Shutdown(); }

bool CEditorDigitizer::IsOn() const { return m_View.m_bDigitizing; }

// Works out 1000 / resolution in 16.16 by long division: the whole quotient, then the remainder in
// two steps of 8 bits. 1000 counts per inch come in as 65536000 and give 65536, one thousandth per
// count. At 2540 per inch r is 166461440: q is 0, d is 650240, and 100 * 256 + 201 gives 25801,
// about 0.394. The result is held at 32 bits.
std::uint32_t CEditorDigitizer::AxisScale(std::uint32_t r, unsigned unit) {
  if (r == 0) return 0;
  const std::uint64_t q = kThousandthsFixed / r;
  std::uint64_t rem = kThousandthsFixed % r;
  std::uint64_t scale = q * 65536;
  std::uint64_t d = r;
  if (r >= kLargeResolution)
    d = r / 256;
  else
    rem *= 256;
  scale += rem / d * 256 + (rem % d) * 256 / d;
  if (unit == platform::TabletAxis::CENTIMETERS) scale = scale / 65536 * kPerCentimetre + (scale % 65536) * kPerCentimetre / 65536;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(scale, UINT32_MAX));
}

// Snap settings

void CEditorDigitizer::UseDigitizerSnaps() {
  // These two globals are saved before they are overwritten. A second call without UseEditorSnaps
  // in between would store the digitizer's values as the editor's, so the two must alternate.
  WriteProfileInt(kDigitizerSection, "snap to settings", static_cast<int>(EditTaskManager::SnapType));
  WriteProfileString(kDigitizerSection, "snap dist", cformat::Format("%d", CEntityList::SNAP_TO_DIST).c_str());
  EditTaskManager::SnapType = static_cast<unsigned>(GetProfileInt(kDigitizerSection, "digitizer snap settings", DEFAULT_SNAP_TYPE));
  CEntityList::SNAP_TO_DIST = GetProfileInt(kDigitizerSection, "digi snap dist", DEFAULT_SNAP_DIST);
}

void CEditorDigitizer::UseEditorSnaps() {
  WriteProfileInt(kDigitizerSection, "digitizer snap settings", static_cast<int>(EditTaskManager::SnapType));
  WriteProfileInt(kDigitizerSection, "digi snap dist", CEntityList::SNAP_TO_DIST);
  EditTaskManager::SnapType = static_cast<unsigned>(GetProfileInt(kDigitizerSection, "snap to settings", -1));
  const CString dist = GetProfileString(kDigitizerSection, "snap dist", cformat::Format("%d", CEntityList::SNAP_TO_DIST).c_str());
  CEntityList::SNAP_TO_DIST = std::atoi(dist.c_str());
}

// The mode

void CEditorDigitizer::OnDigitize() {
  if (IsOn())
    Stop();
  else
    Start();
}

// The snaps are swapped before anything can fail, so that fail can swap them back on each path.
// SendMessage returns only once the command has been handled.
bool CEditorDigitizer::Start() {
  platform::TabletService& tablet = platform::Tablet();
  UseDigitizerSnaps();
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_CREATE_POLYLINES, 0);
  m_View.m_bDigitizing = true;
  m_View.m_DC.noDialog = true;
  // Whatever stops the start leaves the mode off and the editor's snaps in force.
  auto fail = [&] {
    tablet.Unload();
    m_View.m_bDigitizing = false;
    m_View.m_DC.noDialog = false;
    UseEditorSnaps();
    return false;
  };
  std::string error;
  if (!tablet.Load(error)) {
    platform::MessageBoxRequest box;
    box.text = error.c_str();
    box.caption = "GetLastError";
    box.type = MB_OK | MB_ICONINFORMATION;
    box.owner = m_View.GetWnd();
    platform::MessageBoxes().Show(box);
    return fail();
  }
  const int device = tablet.DefaultDevice();
  platform::TabletAxis x, y;
  if (device < 0 || !tablet.Axes(device, x, y) || x.max == 0 || y.max == 0) {
    // Digitizing without a tablet would only look on: the mode goes off.
    AfxMessageBox("Could not find digitizer tablet", MB_OK | MB_ICONEXCLAMATION);
    return fail();
  }
  m_hContext = TabletInit();
  if (!m_hContext) {
    AfxMessageBox("Could Not Open Tablet Context.", MB_OK);
    return fail();
  }
  // With m_bHaveLast cleared, the first packet sets the position even if it repeats the last
  // session's.
  m_bPointEntered = false;
  m_bHaveLast = false;
  return true;
}

// The context is closed while the service is still loaded, as Close goes through it. Clearing
// m_bCursorDrawn keeps the next session from trying to erase a cross-hair that is gone.
void CEditorDigitizer::CloseTablet() {
  platform::Tablet().Close(m_hContext);
  platform::Tablet().Unload();
  m_hContext = 0;
  m_View.m_bDigitizing = false;
  m_View.m_DC.noDialog = false;
  m_bCursorDrawn = false;
  m_bTabletZoom = false;
}

void CEditorDigitizer::Shutdown() {
  if (!IsOn()) return;
  CloseTablet();
  UseEditorSnaps();
}

void CEditorDigitizer::Stop() {
  CloseTablet();
  m_View.Repaint();
  m_View.EditPatternName();
  UseEditorSnaps();
}

// Returns 0 on failure. The scales must be known before TabletSetup, which computes the output
// extents from them.
int CEditorDigitizer::TabletInit() {
  platform::TabletService& tablet = platform::Tablet();
  if (!tablet.DefaultContext(m_Logical)) return 0;
  const int device = tablet.DefaultDevice();
  if (!tablet.Axes(device, m_AxisX, m_AxisY)) return 0;
  m_ScaleX = AxisScale(m_AxisX.resolution, m_AxisX.unit);
  m_ScaleY = AxisScale(m_AxisY.resolution, m_AxisY.unit);
  TabletSetup(m_Logical);
  const int context = tablet.Open(m_View.GetWnd(), m_Logical, true);
  if (!context) return 0;
  if (m_Logical.inExtX && m_Logical.inExtY)
    m_TabletPos = point2d(static_cast<double>(m_Logical.inExtX / 1000), static_cast<double>(m_Logical.inExtY / 1000));
  else
    m_TabletPos = point2d(-1, -1);
  return context;
}

void CEditorDigitizer::TabletSetup(platform::TabletContext& lc) {
  using C = platform::TabletContext;
  lc.name = cformat::Format("Quillomar Digitizing %x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&m_View)));
  lc.options |= C::OPTION_MESSAGES;
  lc.msgBase = WT_PACKET;
  lc.packetData = C::PACKET_BUTTONS | C::PACKET_X | C::PACKET_Y;
  // In this mode a packet's buttons field holds the button number in its low word and the change
  // in its high word, as OnPacket expects.
  lc.packetMode = C::MODE_BUTTON_EVENTS;
  lc.moveMask = C::PACKET_BUTTONS | C::PACKET_X | C::PACKET_Y;
  lc.buttonUpMask = lc.buttonDownMask;
  lc.outOrgX = lc.outOrgY = 0;
  // Counts times the 16.16 scale, over 65536: 24000 counts at a scale of 32768 give 12000, or 12
  // inches. The product can pass 32 bits.
  lc.outExtX = static_cast<long>(static_cast<std::int64_t>(m_ScaleX) * lc.inExtX / 65536);
  lc.outExtY = static_cast<long>(static_cast<std::int64_t>(m_ScaleY) * lc.inExtY / 65536);
  m_OutExtX = lc.outExtX;
  m_OutExtY = lc.outExtY;
  lc.packetRate = std::max<unsigned>(platform::Tablet().Info().packetRate, MIN_PACKET_RATE);
}

// Packets

CPoint CEditorDigitizer::ScreenPoint() const {
  ColorDC& dc = m_View.m_DC;
  // The result includes the DC's origin, as the mouse handlers are given it; GiveFeedback and
  // DrawCursor need it taken off.
  const point2d drawing(dc.GetInchX(m_TabletPos.x), dc.GetInchY(m_TabletPos.y));
  return m_View.m_Tfm.P2P(drawing) + dc.GetOrigin();
}

void CEditorDigitizer::ClickRight(UINT flags, CPoint at) {
  m_View.OnRButtonDown(flags | MK_RBUTTON, at);
  m_View.OnRButtonUp(flags, at);
}

void CEditorDigitizer::Deselect() {
  CEntityList& list = m_View.m_Pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) list.GetNextEntity(pos)->SetSelected(false);
  m_View.CompileStats();
  m_View.Repaint();
}

// The snap distance is in pixels and packets are in thousandths of an inch, so the tolerance
// follows the zoom: 3 pixels at 30 to the inch give 100.
double CEditorDigitizer::DoublePressDistance() const {
  return m_View.m_Tfm.D2D(CEntityList::SNAP_TO_DIST) * 1000.0;
}

// Each axis is tested by itself, so the area is a square: at a distance of 100, a press 90 off in
// both directions matches, one 101 off in x does not.
bool CEditorDigitizer::DoublePress(long x, long y) const {
  // A second press ends the element only where the first was, within the snap distance:
  // a quick press elsewhere is the next point.
  const double d = DoublePressDistance();
  return std::labs(x - m_LastPress.x) <= d && std::labs(y - m_LastPress.y) <= d;
}

LRESULT CEditorDigitizer::OnPacket(WPARAM serial, LPARAM context) {
  if (!IsOn()) return 0;
  platform::TabletPacket p;
  if (!platform::Tablet().Packet(static_cast<int>(context), static_cast<unsigned>(serial), p)) return 0;
  // Ctrl works in reverse here: the view is told MK_CONTROL while the key is up, and 0 while it is
  // down.
  const UINT flags = ControlHeld() ? 0 : MK_CONTROL;
  CPoint at;
  if (m_bHaveLast && p.x == m_LastX && p.y == m_LastY) {
    at = ScreenPoint();
  } else {
    ColorDC& dc = m_View.m_DC;
    // The DC may already be valid on entry; it is finished below only if it was prepared here.
    const bool prepared = !dc.IsDCValid();
    if (prepared) dc.PrepDC(m_View.GetWnd(), nullptr, nullptr, false);
    // Drawing the cross-hair again erases it, so this must run while m_TabletPos still holds the
    // old position. The first packet has nothing to erase.
    if (m_bCursorDrawn)
      DrawCursor();
    else
      m_bCursorDrawn = true;
    m_TabletPos = point2d(p.x * 0.001, p.y * 0.001);
    at = ScreenPoint();
    m_View.OnMouseMove(flags, at);
    m_View.GiveFeedback(flags, at - dc.GetOrigin());
    m_LastX = p.x;
    m_LastY = p.y;
    m_bHaveLast = true;
    if (dc.IsDCValid()) DrawCursor();
    if (prepared && dc.IsDCValid()) dc.FinishDC(m_View.GetWnd());
  }
  if ((p.buttons >> 16) != platform::TabletPacket::PRESSED) return 0;
  EditTaskManager& tm = m_View.Tasks();
  auto* creating = tm.IsInTask() ? dynamic_cast<TENew*>(tm.CurTask()) : nullptr;
  switch (p.buttons & 0xFFFF) {
    case 0:
      // The first press starts an element, one near the last press ends it, and one elsewhere adds
      // a point. Ending clears m_bPointEntered, which makes the next press a first one again.
      if (!m_bPointEntered) {
        m_LastPress = {p.buttons, p.x, p.y, GetTickCount()};
        m_FirstPt = m_PrevPt = m_TabletPos;
        m_bPointEntered = true;
        ClickRight(flags, at);
      } else if (DoublePress(p.x, p.y)) {
        m_View.OnRButtonDblClk(flags | MK_RBUTTON, at);
        Deselect();
        m_bPointEntered = false;
      } else {
        if (tm.IsInTask() && !creating) break;
        if (creating)
          if (auto* poly = dynamic_cast<EPoly*>(creating->GetCurEnt())) poly->SetCurve(m_bSmoothNext);
        ClickRight(flags, at);
        // Moved to the newest point, so that a double press is measured from there.
        m_LastPress = {p.buttons, p.x, p.y, GetTickCount()};
      }
      break;
    // What the button does depends on the state: a notch at the present end of the selected
    // polyline being created, else a flip of the selected current polyline's smoothing, else a
    // flip of the smoothing for the next polyline.
    case 1:
      if (creating) {
        auto* poly = dynamic_cast<EPoly*>(creating->GetCurEnt());
        if (poly && poly->IsSelected()) {
          const unsigned style = GetProfileInt(kDigitizerSection, "Notch Style", 1) ? 2 : 1;
          auto* notch = new ENotch(poly->GetLength(), poly, style);
          poly->GetDynEntList().AddTail(notch);
          notch->Update(poly);
          if (m_View.m_DC.IsDCValid()) notch->Show(m_View.m_DC);
        }
      } else if (auto* poly = dynamic_cast<EPoly*>(m_View.m_Pattern.GetCurEnt()); poly && poly->IsSelected()) {
        poly->SetCurve(!poly->IsCurve());
        m_bSmoothingRequested = poly->IsCurve();
        m_View.Repaint();
      } else {
        m_bSmoothNext = !m_bSmoothNext;
      }
      break;
    case 2:
      if (m_bPointEntered) OnUndoPoint();
      break;
    // One press does both: it enters a last point at the cursor, then ends the element.
    case 3:
      m_bPointEntered = true;
      ClickRight(flags, at);
      m_View.OnRButtonDblClk(flags | MK_RBUTTON, at);
      Deselect();
      m_bPointEntered = false;
      break;
    default:
      break;
  }
  return 0;
}

// Erasing by a second drawing works only if m_TabletPos, the transform, the origin and the client
// size are the same as at the first.
void CEditorDigitizer::DrawCursor() {
  ColorDC& dc = m_View.m_DC;
  if (!dc.IsDCValid()) return;
  const CPoint at = ScreenPoint() - dc.GetOrigin();
  const CRect client = m_View.Client();
  const CPoint origin = dc.GetOrigin();
  const int rop = dc.SetROP2(R2_XORPEN);
  dc.SelectPen(15);
  dc.SetBkMode(TRANSPARENT);
  const POINT vertical[2] = {{at.x, -origin.y}, {at.x, client.Height() - origin.y}};
  const POINT horizontal[2] = {{-origin.x, at.y}, {client.Width() - origin.x, at.y}};
  dc.Polyline(vertical, 2);
  dc.Polyline(horizontal, 2);
  dc.SetROP2(rop);
}

// Undo Point, zoom, information

void CEditorDigitizer::OnUndoPoint() {
  EditTaskManager& tm = m_View.Tasks();
  if (tm.IsInTask()) {
    auto* creating = dynamic_cast<TENew*>(tm.CurTask());
    if (!creating) return;
    // One vertex can be taken back only from a polyline; another kind of element is cancelled
    // whole. The bounds are measured again once a vertex has gone.
    if (auto* poly = dynamic_cast<TENewPolyline*>(creating); poly && poly->DropLastVertex()) {
      m_View.m_Pattern.GetEntList().MinMaxPts(m_BoundsMin, m_BoundsMax, false);
      return;
    }
    // Nothing left to take back: the element goes.
    tm.CancelTask();
    m_View.PostEvents();
    m_bPointEntered = false;
    return;
  }
  if (tm.CanUndo()) m_View.OnEditUndo();
}

void CEditorDigitizer::DigitizerZoom(bool toggle) {
  if (m_bTabletZoom && toggle) {
    m_bTabletZoom = false;
    m_View.OnZoomAll();
    return;
  }
  m_bTabletZoom = true;
  const CRect client = m_View.Client();
  const double W = m_OutExtX / 1000.0, H = m_OutExtY / 1000.0;
  if (client.Width() <= 0 || client.Height() <= 0 || !(W > 0) || !(H > 0)) return;
  // The largest zoom at which the whole tablet area shows.
  const double scale = std::min(client.Width() / W, client.Height() / H);
  m_View.m_Tfm.SetRTS(0.0, 0.0, 0.0, scale, -scale);
  m_View.m_Tfm.InvTfm();
  m_View.m_Tfm.Zoom(1.0);
  ColorDC& dc = m_View.m_DC;
  const point2d centre(dc.GetInchX(W / 2), dc.GetInchY(H / 2));
  // Puts the tablet's centre on the client's. For 12 by 9 inches in 1200 by 600 pixels the scale
  // is 66.67; with the centre at (6, 4.5) the origin is (200, 600), and 6 * 66.67 + 200 gives 600,
  // half the width.
  dc.SetOrigin(static_cast<int>(std::lround(client.Width() / 2.0 - centre.x * scale)),
               static_cast<int>(std::lround(client.Height() / 2.0 + centre.y * scale)));
  m_View.FitGuidesAndSymmetry();
  m_View.Repaint();
}

void CEditorDigitizer::OnDigitizerInfo() {
  const platform::TabletInfo info = platform::Tablet().Info();
  CDigitizerInfoDlg dlg(m_View.GetWnd());
  dlg.m_strHardware = info.interfaceId.empty() ? CString("...") : CString(info.interfaceId.substr(0, 256).c_str());
  dlg.m_strSpecVersion = cformat::Format("%d", info.specVersion).c_str();
  dlg.m_strImplVersion = cformat::Format("%d", info.implVersion).c_str();
  const long w = m_OutExtX / 1000, h = m_OutExtY / 1000;
  dlg.m_strWidthInches = cformat::Format("%ld", w).c_str();
  dlg.m_strHeightInches = cformat::Format("%ld", h).c_str();
  dlg.m_strWidthCm = cformat::Format("%3.2f", w * kCmPerInch).c_str();
  dlg.m_strHeightCm = cformat::Format("%3.2f", h * kCmPerInch).c_str();
  dlg.DoModal();
}

void CEditorDigitizer::OnToggleSelection() {
  CEntityList& list = m_View.m_Pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    e->SetSelected(!e->IsSelected());
  }
  m_View.CompileStats();
  m_View.Repaint();
}

// Update handlers

void CEditorDigitizer::OnUpdateDigitize(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(IsOn() ? 1 : 0);
}

void CEditorDigitizer::OnUpdateZoom(CCmdUI* ui) {
  ui->Enable(IsOn());
  ui->SetCheck(m_bTabletZoom ? 1 : 0);
}

void CEditorDigitizer::OnUpdateInfo(CCmdUI* ui) { ui->Enable(IsOn()); }

void CEditorDigitizer::OnUpdateUndoPoint(CCmdUI* ui) { ui->Enable(m_View.m_TaskManager.IsInTask()); }

void CEditorDigitizer::OnUpdateToggleSelection(CCmdUI* ui) { ui->Enable(!m_View.m_Pattern.GetEntList().IsEmpty()); }

bool CEditorDigitizer::UpdateSmoothing(CCmdUI* ui) const {
  if (!IsOn()) return false;
  ui->Enable(TRUE);
  // Item 32943 is marked while m_bSmoothNext is on and another item while it is off, so a pair has
  // exactly one mark.
  ui->SetRadio((ui->m_nID == 32943) == m_bSmoothNext);
  return true;
}
