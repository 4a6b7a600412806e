// Text in an installed outline font, turned into outlines: the glyph contours of the
// text become ordinary line and Bezier elements held in a list inside the element,
// framed by eight grab handles (CHandle), so the text can be scaled, turned,
// re-heighted, have its curve pieces joined and be split into one element per
// letter. The contours are read from the font files (FontOutline), never from a
// screen.
#pragma once

#include "entities/entity.h"
#include "entities/entitylist.h"
#include "geometry/point2d.h"
#include "platform/carray.h"
#include "platform/cstring.h"
#include "platform/dc.h"

class CHandle;
class CView;

class EFont : public entity {
  DECLARE_SERIAL(EFont)

 public:
  enum { TYPE_FONT = 14 };
  // Handle types: where each of the eight handles sits on the unrotated text box.
  enum {
    LEFT_TOP = 0, LEFT_BOTTOM = 1, LEFT_MIDDLE = 2, RIGHT_TOP = 3, RIGHT_BOTTOM = 4,
    RIGHT_MIDDLE = 5, BOTTOM_MIDDLE = 6, TOP_MIDDLE = 7
  };

  EFont();
  // The outlines of text in the font, drawn through the context's transform (device
  // units to inches) and brought to the height in inches.
  EFont(CString text, double height, LOGFONT font, ColorDC* dc);
  EFont(const EFont& other);
  EFont& operator=(const EFont&) = delete;
  ~EFont() override;

  void Serialize(CArchive& ar) override;

  int CanClose() const override { return 0; }
  int CanHaveSeam() const override { return 0; }
  entity* Clone() const override;
  double DistanceTo(point2d const& p) const override;
  point2d GetEndPt() override;
  char GetNativeData(CString& out) const override;
  void GetPoly(CPoly& poly, bool flag) const override;
  point2d GetStartPt() override;
  void HFlip(double const& y, unsigned mode) override;
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  void Rotate(angle& a, unsigned mode) override;
  void SetEndPt(point2d const& p) override;
  void SetStartPt(point2d const& p) override;
  void Show(ColorDC& dc, bool showControl) override;
  void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const override;
  void XForm(tfm2d& tfm, unsigned mode) override;

  // Distance from handle 7 to handle 6, and from handle 2 to handle 5; 0 without
  // outlines.
  double GetHight() const;
  double GetWidth() const;
  // Scales about the drawing origin to the height; nothing when the height is 0.
  void SetHight(double h);
  // Scales by the factors, keeping the lower-left corner of the extent in place.
  void Scale(double sx, double sy);
  // Turns the outlines back to horizontal about the origin; the rotation it undid.
  double SetHorizontal();
  // Frames the outlines with the eight handles (replacing any it had).
  void CreateHandles();
  // Joins the Bezier pieces that meet into longer curves.
  void JoinBeziers(ColorDC* dc);
  // One outline text per character, appended to out (the caller owns them).
  void SeparateLetters(CArray<EFont*>& out);
  // The number of outline elements each character of the text makes in the font,
  // after joining when joined; appended to counts.
  static void GetEntitiesPerLetter(const CString& text, const LOGFONT& font, CUIntArray& counts,
                                   bool joined);

  // The group cursor shown over a handle, and the hook that shows a cursor resource in
  // a view (the desktop installs it; without one no cursor changes).
  static constexpr UINT IDC_GROUP = 151;
  using CursorFn = void (*)(CView* view, UINT cursorId);
  static CursorFn ShowCursor;

  // Tries the handles at the device point (through the context's transform); the
  // handle type hit is kept as the last hit. On a hit the group cursor is shown and
  // the answer is true.
  bool SetHandleCursor(CView* view, CPoint& point, entity* e, int flags, ColorDC* dc,
                       double scale);
  // The type of the first handle within reach of p, -1 for none.
  int HandleHitTest(point2d const& p, double scale) const;
  point2d GetHandlePt(unsigned type) const;
  void GetHandlesPoly(CPoly& poly) const;
  // Clones of the outline elements, the handles only when asked, appended to out.
  void GetFontEnts(CEntityList& out, bool withHandles) const;
  void ArcFit() {}

  // The corners of the frame; setting one moves the whole text there.
  point2d GetLeftTopPt() const { return GetHandlePt(LEFT_TOP); }
  point2d GetLeftBottomPt() const { return GetHandlePt(LEFT_BOTTOM); }
  point2d GetRightTopPt() const { return GetHandlePt(RIGHT_TOP); }
  point2d GetRightBottomPt() const { return GetHandlePt(RIGHT_BOTTOM); }
  void SetLeftTopPt(point2d const& p) { SetHandlePt(LEFT_TOP, p); }
  void SetLeftBottomPt(point2d const& p) { SetHandlePt(LEFT_BOTTOM, p); }
  void SetRightTopPt(point2d const& p) { SetHandlePt(RIGHT_TOP, p); }
  void SetRightBottomPt(point2d const& p) { SetHandlePt(RIGHT_BOTTOM, p); }

  // 0 normal, 1 bold, 2 italic, 3 bold italic.
  int GetFontStyle() const;
  CString GetFontFaceName() const;
  const LOGFONT& GetLogFont() const { return m_LogFont; }
  const CString& GetText() const { return m_Text; }
  const CEntityList& GetFontList() const { return m_FontList; }
  bool IsBezConnected() const { return m_bJoined == 1; }
  double GetRotation() const { return m_dRotation; }
  double GetHScaleFactor() const { return m_dHScale; }
  double GetVScaleFactor() const { return m_dVScale; }
  int GetLastHitHandle() const { return m_nLastHit; }
  int GetHandleCount() const { return m_Handles.GetSize(); }

 protected:
  EFont(CString text, LOGFONT font, CEntityList& outlines, double rotation, double hscale,
        double vscale);

  // Appends the outline elements of the text drawn at device (0, 0) in the font.
  void CreateFontEnt(CDC* dc, tfm2d const& tfm);
  void SetHandlePt(unsigned type, point2d const& p);
  void RebuildHandles();
  void SerializeLogFont(CArchive& ar);

  CString m_Text;
  CEntityList m_FontList;  // owned
  LOGFONT m_LogFont;
  BYTE m_bJoined = 0;
  double m_dRotation = 0.0;
  CArray<CHandle*> m_Handles;  // within m_FontList
  double m_dHScale = 1.0;
  double m_dVScale = 1.0;
  int m_nLastHit = -1;
  double m_dReserved1 = 0.0;
  double m_dReserved2 = 0.0;
};
