// Digitizing a pattern from a tablet in the editor view: the tablet's cursor drives the
// view like a mouse (a cross-hair follows it), button 0 enters points (twice at one
// place ends the element), 1 adds a notch or toggles smoothing, 2 takes the last point
// back, 3 ends the element. The tablet is reached through the platform's tablet service.
#pragma once

#include <cstdint>

#include "geometry/point2d.h"
#include "platform/tablet.h"
#include "platform/types.h"
#include "platform/winmsg.h"

class CCmdUI;
class CEditorView;

class CEditorDigitizer {
 public:
  // Messages of the main frame's Tablet command and of the tablet's packets.
  static constexpr UINT WM_DIGITIZE_START = 1328;
  static constexpr UINT WM_DIGITIZE_ZOOM = 1329;
  static constexpr UINT WT_PACKET = 0x7FF0;
  // Commands.
  static constexpr UINT ID_DIGITIZE = 32821;
  static constexpr UINT ID_ZOOM_TO_TABLET = 33107;
  static constexpr UINT ID_TABLET_INFO = 33108;
  static constexpr UINT ID_UNDO_POINT = 33109;
  static constexpr UINT ID_TOGGLE_SELECTION = 33126;
  static constexpr UINT ID_CREATE_POLYLINES = 33641;
  // The digitizer's snap settings when none are stored: end and start points, 3 pixels.
  static constexpr int DEFAULT_SNAP_TYPE = 6;
  static constexpr int DEFAULT_SNAP_DIST = 3;
  static constexpr int MIN_PACKET_RATE = 10;

  explicit CEditorDigitizer(CEditorView& view) : m_View(view) {}
  ~CEditorDigitizer();
  CEditorDigitizer(const CEditorDigitizer&) = delete;
  CEditorDigitizer& operator=(const CEditorDigitizer&) = delete;

  bool IsOn() const;
  // The Digitize command and message 1328: the mode on or off.
  void OnDigitize();
  // Leaves the mode as the view closes: context closed, the editor's snap settings back.
  void Shutdown();
  LRESULT OnPacket(WPARAM serial, LPARAM context);
  void OnUndoPoint();
  // toggle: a second call with true goes back to the whole pattern.
  void DigitizerZoom(bool toggle);
  void OnDigitizerInfo();
  void OnToggleSelection();
  // The cross-hair through the tablet position, exclusive-or.
  void DrawCursor();

  void OnUpdateDigitize(CCmdUI* ui);
  void OnUpdateZoom(CCmdUI* ui);
  void OnUpdateInfo(CCmdUI* ui);
  void OnUpdateUndoPoint(CCmdUI* ui);
  void OnUpdateToggleSelection(CCmdUI* ui);
  // While digitizing the smoothing items show the next polyline's smoothing.
  bool UpdateSmoothing(CCmdUI* ui) const;

  // Counts to 1/1000 inch in 16.16 fixed point from an axis's resolution (16.16 counts
  // per unit) and unit.
  static std::uint32_t AxisScale(std::uint32_t resolution, unsigned unit);

  // What the tests and the view read.
  const point2d& TabletPosition() const { return m_TabletPos; }
  bool CursorDrawn() const { return m_bCursorDrawn; }
  bool Zoomed() const { return m_bTabletZoom; }
  bool SmoothNext() const { return m_bSmoothNext; }
  long OutExtX() const { return m_OutExtX; }
  long OutExtY() const { return m_OutExtY; }
  std::uint32_t ScaleX() const { return m_ScaleX; }
  std::uint32_t ScaleY() const { return m_ScaleY; }
  const platform::TabletContext& Context() const { return m_Logical; }

 private:
  bool Start();
  void Stop();
  // The context closed, the service released, the mode off.
  void CloseTablet();
  int TabletInit();
  void TabletSetup(platform::TabletContext& lc);
  // Snap settings: the editor's saved and the digitizer's loaded, and back.
  void UseDigitizerSnaps();
  void UseEditorSnaps();
  CPoint ScreenPoint() const;
  // A right-button press and release at the point, as the mouse gives them.
  void ClickRight(UINT flags, CPoint at);
  void Deselect();
  bool DoublePress(long x, long y) const;
  double DoublePressDistance() const;

  CEditorView& m_View;
  int m_hContext = 0;
  platform::TabletContext m_Logical;
  platform::TabletAxis m_AxisX, m_AxisY;
  std::uint32_t m_ScaleX = 0, m_ScaleY = 0;
  long m_OutExtX = 0, m_OutExtY = 0;
  point2d m_TabletPos{-1, -1};
  long m_LastX = 0, m_LastY = 0;
  bool m_bHaveLast = false;
  bool m_bCursorDrawn = false;
  bool m_bPointEntered = false;
  struct Press {
    std::uint32_t code = 0;
    long x = 0, y = 0;
    DWORD time = 0;
  } m_LastPress;
  point2d m_FirstPt, m_PrevPt;
  bool m_bSmoothNext = false;
  bool m_bSmoothingRequested = false;
  bool m_bTabletZoom = false;
  point2d m_BoundsMin, m_BoundsMax;
};
