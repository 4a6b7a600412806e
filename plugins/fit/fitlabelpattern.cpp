/*
 * Lays out a text label as a stack of EText lines and keeps its box perimeter in step. BuildLines
 * makes the lines from the text; SetHeight moves the existing ones, while SetText destroys them
 * and builds anew. An EText is positioned by the middle of its base, so the left ends are
 * converted by half the width.
 */
#include "plugins/fit/fitlabelpattern.h"

#include "entities/etext.h"

IMPLEMENT_SERIAL(CFitLabelPattern, CObject, 0)

CFitLabelPattern::CFitLabelPattern() = default;

CFitLabelPattern::CFitLabelPattern(const CString& text, const point2d& origin, double height)
    : m_strText(text), m_dHeight(height), m_Origin(origin) {
  SetName("CFitLabelPattern");
  BuildLines();
}

point2d CFitLabelPattern::LeftEnd(const EText& line) {
  const point2d& at = line.GetPosition();
  return point2d(at.x - line.GetWidth() / 2.0, at.y);
}

void CFitLabelPattern::PutLeftEnd(EText& line, const point2d& at) {
  line.SetPosition(point2d(at.x + line.GetWidth() / 2.0, at.y));
}

EText* CFitLabelPattern::TopLine() {
  return m_EntList.IsEmpty() ? nullptr : dynamic_cast<EText*>(m_EntList.GetHeadEntity());
}

// Each line that is not empty drops the base by one height; an empty one leaves no gap. From y 5
// with height 0.2, "A", an empty line and "B" give bases at 4.8 and 4.6.
void CFitLabelPattern::BuildLines() {
  const std::string text = m_strText.str();
  point2d at = m_Origin;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) {
      at.y -= m_dHeight;
      auto* e = new EText(at, line.c_str(), m_dHeight, EText::DEF_ROTATION, EText::DEF_ROTATION);
      PutLeftEnd(*e, at);
      m_EntList.AddTail(e);
    }
    if (last) break;
    start = end + 1;
  }
  MakePerimBox();
  MakePerim();
}

void CFitLabelPattern::SetHeight(double height) {
  if (height == m_dHeight) return;
  m_dHeight = height;
  EText* top = TopLine();
  if (!top) return;
  const point2d left = LeftEnd(*top);
  double y = left.y;
  bool first = true;
  for (POSITION pos = m_EntList.GetHeadPosition(); pos;) {
    auto* line = dynamic_cast<EText*>(m_EntList.GetNextEntity(pos));
    if (!line) continue;
    if (!first) y -= height;
    first = false;
    line->SetHeight(height);
    // The width must be renewed before PutLeftEnd, which shifts by half of it.
    line->CalcWidth();
    PutLeftEnd(*line, point2d(left.x, y));
  }
  MakePerimBox();
  MakePerim();
}

void CFitLabelPattern::SetText(const CString& text) {
  if (text == m_strText) return;
  if (EText* top = TopLine()) {
    // Read from the top line because SetHeight leaves m_Origin alone. A base at 4.8 with height
    // 0.5 gives origin 5.3, and BuildLines comes back to 4.8.
    const point2d left = LeftEnd(*top);
    m_Origin = point2d(left.x, left.y + m_dHeight);
  }
  m_EntList.DestroyAll();
  m_strText = text;
  BuildLines();
}

// Copies the box as the outline, so MakePerimBox has to run first.
void CFitLabelPattern::MakePerim() {
  m_bClosed = false;
  m_ElementOutline = m_Perim;
}

// False keeps the corner boxes of FitPattern from being drawn.
void CFitLabelPattern::Show(ColorDC& dc, bool /*showHandles*/) { FitPattern::Show(dc, false); }
