/*
 * Adds a grid of selected lines to the pattern in one go, on the first drag step. The lines are
 * counted beforehand: too many cancel the task before one is made, and otherwise the count bounds
 * the loops that make them. m_Lines remembers their nodes, which undo unlinks and redo links
 * again, while m_bOut tells the destructor whether the task has to free them.
 */
#include "editor/tasks/tegridlines.h"

#include <cmath>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/cstring.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(TEGridLines, TENew)

namespace {

// How many places from the first down to -extent, the spacing apart.
double GridPlaces(double first, double spacing, double extent) {
  // The tests are negated so that a spacing or first place that is not a number also gives 0
  // places.
  if (!(spacing > 0.0) || !(first >= -extent)) return 0.0;
  // With first 2.5, spacing 1 and extent 3 this is floor(5.5) + 1 = 6 places, from 2.5 down to
  // -2.5.
  return std::floor((first + extent) / spacing) + 1.0;
}

}  // namespace

TEGridLines::TEGridLines(double spacingX, double spacingY, const point2d& halfExtents, ColorDC* dc, UINT mode,
                         EPattern* pattern)
    : TENew(dc, mode, pattern), m_dSpacingX(spacingX), m_dSpacingY(spacingY), m_HalfExtents(halfExtents) {}

TEGridLines::~TEGridLines() {
  if (m_bOut && m_pPattern) m_pPattern->GetEntList().DeleteNodes(m_Lines);
}

double TEGridLines::FirstPlace(double spacing, double extent) {
  // The places are counted, not stepped to: a fine spacing over a wide window would
  // take as many steps as it has places.
  const double k = std::ceil(extent / spacing - 0.5) - 1.0;
  // For spacing 1 and extent 3, k is ceil(2.5) - 1 = 2 and the first place 2.5. Extent 3.5 gives
  // 2.5 as well, since a place on the extent itself is passed over.
  return k >= 1.0 ? (k + 0.5) * spacing : spacing / 2.0;
}

long TEGridLines::CountLines() const {
  const double x = m_HalfExtents.x, y = m_HalfExtents.y;
  double lines = 0.0;
  if (m_dSpacingX > 0.0) lines += GridPlaces(FirstPlace(m_dSpacingX, x), m_dSpacingX, x);
  if (m_dSpacingY > 0.0) {
    // The horizontal lines run down to y itself, which is below the origin as a view
    // puts it.
    const double first = FirstPlace(m_dSpacingY, std::fabs(y));
    if (first >= y) lines += std::floor((first - y) / m_dSpacingY) + 1.0;
  }
  // Checked while still a double, because a huge or infinite count would not fit a long.
  if (!std::isfinite(lines) || lines > static_cast<double>(MAX_LINES)) return MAX_LINES + 1;
  return static_cast<long>(lines);
}

bool TEGridLines::Confirm() {
  m_Lines.RemoveAll();
  return true;
}

void TEGridLines::AddLine(const point2d& a, const point2d& b) {
  m_LineStart = a;
  m_LineEnd = b;
  auto* line = new ELine(a, b);
  line->SetSelected(true);
  m_Lines.Add(m_pPattern->GetEntList().AddTail(line));
  if (m_pDC) {
    m_pDC->Drawing();
    line->Show(*m_pDC, true);
  }
}

bool TEGridLines::Continue(UINT flags, CPoint& point) {
  if (m_bStepped) return false;
  // Set before the count is checked, so later drag steps neither make the grid again nor repeat
  // the message.
  m_bStepped = true;
  EditTask::Continue(flags, point);
  if (!m_pPattern) return false;
  const long count = CountLines();
  if (count > MAX_LINES) {
    CString text;
    text.Format("The grid spacing is too small: the grid would have more than %ld lines.", MAX_LINES);
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
    m_bCancel = true;
    return false;
  }
  const double x = m_HalfExtents.x, y = m_HalfExtents.y;
  if (m_dSpacingX > 0.0) {
    // The count limits the loop too, so rounding in the repeated subtraction cannot make more
    // lines than were counted.
    for (double d = FirstPlace(m_dSpacingX, x); d >= -x && m_Lines.GetSize() < count; d -= m_dSpacingX)
      AddLine(point2d(d, y), point2d(d, -y));
  }
  if (m_dSpacingY > 0.0) {
    for (double e = FirstPlace(m_dSpacingY, std::fabs(y)); e >= y && m_Lines.GetSize() < count; e -= m_dSpacingY)
      AddLine(point2d(x, e), point2d(-x, e));
  }
  return false;
}

bool TEGridLines::End() {
  TENew::End();
  return !m_bCancel && m_Lines.GetSize() > 0;
}

void TEGridLines::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  if (m_bOut || !m_pPattern) return;
  m_pPattern->GetEntList().RemoveNodes(m_Lines);
  m_bOut = true;
}

void TEGridLines::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  if (!m_bOut || !m_pPattern) return;
  m_pPattern->GetEntList().AddNodes(m_Lines);
  m_bOut = false;
}
