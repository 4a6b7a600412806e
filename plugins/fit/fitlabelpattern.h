// A free text label of the fit view: a pattern made of text lines only, one line per
// line of its text, laid out downwards from its origin, with a box perimeter. Labels
// live only while the fit view is open.
#pragma once

#include "plugins/fit/fitpattern.h"

class EText;

class CFitLabelPattern : public FitPattern {
  DECLARE_SERIAL(CFitLabelPattern)
 public:
  static constexpr double DEFAULT_HEIGHT = 0.2;

  CFitLabelPattern();
  CFitLabelPattern(const CString& text, const point2d& origin, double height);

  // A new height re-lays the lines with the top line's left end kept in place.
  void SetHeight(double height);
  // A new text rebuilds the lines with the first one where the old first one was.
  void SetText(const CString& text);
  double GetHeight() const { return m_dHeight; }
  CString GetText() const { return m_strText; }
  const point2d& GetOrigin() const { return m_Origin; }

  void MakePerim() override;
  void Show(ColorDC& dc, bool showHandles) override;

 private:
  void BuildLines();
  // The left end of a line's base.
  static point2d LeftEnd(const EText& line);
  static void PutLeftEnd(EText& line, const point2d& at);
  EText* TopLine();

  CString m_strText{"Abc"};
  double m_dHeight = DEFAULT_HEIGHT;
  point2d m_Origin{0.0, 0.0};
};
