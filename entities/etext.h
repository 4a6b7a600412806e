// The label of a pattern piece: one line of text standing on the middle of its
// baseline, with a height, a baseline length, a rotation and a character angle. The
// screen shows it in the display font; plotting, cutting and conversion to lines
// draw each character as one pen path of the stroke font PLOTFONT, a data resource
// of the program (its source is entities/plotfont.txt).
#pragma once

#include "entities/entity.h"
#include "geometry/angle.h"
#include "geometry/point2d.h"
#include "platform/cstring.h"

class EText : public entity {
  DECLARE_SERIAL(EText)

 public:
  enum { TYPE_TEXT = 1 };

  // PLOTFONT: records of 17 (x, y) word pairs for the codes 32 to 126; a glyph ends
  // before the first pair whose x is END_MARK.
  static constexpr int FONT_FIRST = 32;
  static constexpr int FONT_LAST = 126;
  static constexpr int GLYPH_PAIRS = 17;
  static constexpr int GLYPH_WORDS = 2 * GLYPH_PAIRS;
  static constexpr int FONT_BYTES = (FONT_LAST - FONT_FIRST + 1) * GLYPH_WORDS * 2;  // 6460
  static constexpr unsigned short END_MARK = 7;

  // Label defaults (profile section "Defaults", key INI_ENTRY) and drag limits.
  static double DEF_HEIGHT;
  static double DEF_ROTATION;  // radians
  static char DEF_STR[40];     // at most 39 characters
  static const char* INI_ENTRY;
  static double MIN_HEIGHT;
  static double MAX_HEIGHT;

  // Shows an error message (text, icon); the desktop installs its message box. The
  // default writes the text to the standard error stream.
  using MessageFn = void (*)(const char* text, UINT icon);
  static MessageFn ShowMessage;
  static constexpr UINT MB_ICONERROR = 0x10;

  EText();
  EText(point2d const& position, const char* text, double height, double rotation,
        double charAngle);
  EText(const EText& other);
  EText& operator=(const EText& other);
  ~EText() override;

  void Serialize(CArchive& ar) override;

  bool BreakAtPoint(point2d const& p, entity*& out) override;
  int CanClose() const override { return 0; }
  int CanHaveSeam() const override { return 0; }
  entity* Clone() const override;
  entity* CreateSeamEntity() const override { return nullptr; }
  double DistanceTo(point2d const& p) const override;
  int Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const override;
  int ExtendTo(point2d const* p, int mode) override;
  point2d GetCenterPt() override;
  void GetEndLine(line& out) override;
  point2d GetEndPt() override;
  double GetLength() const override { return m_dWidth; }
  char GetNativeData(CString& out) const override;
  void GetPoly(CPoly& poly, bool flag) const override;
  int GetSize() const override { return 1; }
  int GetSnapBound() const override { return 3; }
  point2d GetSnapPt(int index) override;
  unsigned GetSnapPtType(int index) const override;
  void GetStartLine(line& out) override;
  point2d GetStartPt() override;
  void HFlip(double const& y, unsigned mode) override;
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  int Intersect(entity const* other, int mode, CPoly& out) const override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  point2d PointAtFrac(double const& f) override;
  void Reverse() override;
  void Rotate(angle& a, unsigned mode) override;
  void SetClosed(bool closed) override;
  void SetEndPt(point2d const& p) override;
  void SetStartPt(point2d const& p) override;
  void ShowSeam(ColorDC& dc) override;
  using entity::ShowSeam;
  void Show(ColorDC& dc, bool full) override;
  void FitShow(ColorDC& dc, bool showControl) override;
  void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const override;
  void WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const override;
  void XForm(tfm2d& tfm, unsigned mode) override;

  // The position plus (0, height) turned by the rotation.
  virtual point2d GetTopPoint() const;

  const CString& GetText() const { return m_Text; }
  void SetText(const char* text) { m_Text = text; }
  point2d const& GetPosition() const { return m_Position; }
  void SetPosition(point2d const& p) { m_Position = p; }
  angle const& GetRotation() const { return m_Rotation; }
  void SetRotation(double rads) { m_Rotation.Set(rads); }
  angle const& GetCharAngle() const { return m_CharAngle; }
  void SetCharAngle(double rads) { m_CharAngle.Set(rads); }
  double GetHeight() const { return m_dHeight; }
  // Keeps the proportions: the width follows the height.
  void SetHeight(double h);
  double GetWidth() const { return m_dWidth; }
  void SetWidth(double const& w) { m_dWidth = w; }
  void ResetWidth() { m_dWidth = 0.0; }

  // Width = height x the text's extent in the display font at 19 units / 18, measured
  // with the font files (the same on every screen, and without one).
  void CalcWidth();
  // The text box before rotation: (-w/2, 0), (w/2, 0), (w/2, h), (-w/2, h), turned by
  // the rotation about the position.
  void GetRealExtents(point2d corners[4]) const;

  // Appends the stroke-font polyline of c in character cell `cell` (7 x the
  // character's index) of this text's baseline: 0, also when c has no glyph; -1 when
  // the program has no font resource.
  int ConvertTextToPoly(char c, CPoly& poly, int cell) const;
  // The glyph record of c in a decoded font (FONT_BYTES / 2 words), null for codes
  // outside 32 to 126.
  static const unsigned short* FindPlotRezChar(const unsigned short* font, char c);

  static void ReadDefaults();
  static void SetDefaults(double height, double degrees, const CString& text);

 protected:
  // The width CalcWidth would set.
  double MeasureWidth() const;

  CString m_Text;
  point2d m_Position;
  angle m_Rotation;
  angle m_CharAngle;
  double m_dHeight = 0.0;
  double m_dWidth = 0.0;
};
