/*
 * Typed keys are filtered into numbers, shown in the user's unit or in degrees, and read back as
 * inches or radians. A key reaches OnChar, which inserts, moves or drops it; Validate later reads
 * the whole text through ReadNumber, holds it to the limits and writes it back with
 * GetValueString. The point control handles Tab, Enter and the type letters itself, then passes
 * the other characters to PointModeChar or, in value mode, to the plain number filter. Enter reads
 * the text with GetPoint and sends it on with the letter SetType last stored. SetType works only
 * while m_bTypeAllowed is set, so callers set the flag first.
 */
#include "controls/numedit.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "controls/angles.h"
#include "controls/stattoolbar.h"
#include "geometry/geomdefs.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/cformat.h"
#include "platform/document.h"
#include "platform/vkeys.h"
#include "platform/winapp.h"

IMPLEMENT_DYNAMIC(CNumEdit, CEdit)
IMPLEMENT_DYNCREATE(CPt2dEdit, CNumEdit)

char CNumEdit::DecimalChar = '.';

namespace {

using angles::kDegToRad;
using angles::kRadToDeg;
using angles::kTurn;
// The degree sign: character 248 of the OEM code page, 0xB0 in the ANSI one.
constexpr char kDegreeSign = static_cast<char>(0xB0);

// One floating conversion (flags, width, precision) and no other.
bool IsFloatFormat(const char* f) {
  // The member buffer holds 16 characters with the terminator. The text is used as a format with a
  // single double, so a second conversion, or one of another type, would read an argument that was
  // not passed.
  if (!f || std::strlen(f) > 15) return false;
  int conversions = 0;
  for (const char* p = f; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    ++p;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p && std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
      ++p;
      while (*p && std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    if (*p == 'l') ++p;
    if (!*p || !std::strchr("fFeEgGaA", *p)) return false;
    ++conversions;
  }
  return conversions == 1;
}

// A number of the text as the C library's atof reads it, in the C locale; a text that
// is no number, or one that reads as NaN, is 0.
double ReadNumber(const CString& text) {
  const double v = cformat::Atof(text);
  // NaN fails both limit tests in Validate and differs from every value, so it would be stored if
  // it were let through.
  return std::isnan(v) ? 0.0 : v;
}

}  // namespace

// CNumEdit

CNumEdit::CNumEdit(int passTabEnter) : m_bPassTabEnter(passTabEnter) { std::strcpy(m_szFormat, "%.3f"); }

CNumEdit::~CNumEdit() = default;

void CNumEdit::SetFormatString(const char* format) {
  if (!IsFloatFormat(format)) return;
  std::strncpy(m_szFormat, format, sizeof m_szFormat - 1);
  m_szFormat[sizeof m_szFormat - 1] = '\0';
}

bool CNumEdit::GetWindowString(CString& text) const {
  GetWindowText(text);
  if (text.GetLength() > 255) text = text.Left(255);
  return !text.IsEmpty();
}

bool CNumEdit::GetWindowValue(double& value) const {
  CString text;
  if (!GetWindowString(text)) return false;
  value = ReadNumber(text);
  return true;
}

CString CNumEdit::GetValueString(const double& value) const {
  CString s;
  // Without decimals halves round upwards: 2.5 shows as 3 and -2.5 as -2.
  if (m_bAllowDecimal) s.Format(m_szFormat, value);
  else s.Format("%g", std::floor(value + 0.5));
  // The sign need not be stripped before reading, since atof stops at the first character that is
  // not part of the number.
  if (m_bInDegrees) s += kDegreeSign;
  return s;
}

void CNumEdit::SetWindowValue(const double& value) { SetWindowText(GetValueString(value)); }

bool CNumEdit::Validate(double& value, const double& min, const double& max, CUnits* units) {
  CString text;
  const bool hasText = GetWindowString(text);
  if (!units) return false;
  bool changed = false;
  // An empty text is no entry: the value stays, its text is shown again and the result is false.
  if (hasText) {
    double x = ReadNumber(text);
    if (m_bInDegrees) {
      // The limits are compared in radians, so the conversion and the removal of whole turns come
      // first: 450 degrees is tested and stored as 90.
      x *= kDegToRad;
      // Whole turns off, keeping the sign; an endless number is no turn at all.
      x = ReduceTurns(x, kTurn);
      while (x > kTurn) x -= kTurn;
      while (x < -kTurn) x += kTurn;
    } else {
      x = m_bUseSmallUnits ? units->InchesFromSmall(x) : units->InchesFrom(x);
    }
    // Remembers that the text shows a number outside the limits. With value and maximum both 10
    // inches, a typed 12 becomes 10 and changes nothing, but the text must still be rewritten from
    // 12 to 10.
    bool clamped = false;
    if (x < min) {
      x = min;
      clamped = true;
    } else if (x > max) {
      x = max;
      clamped = true;
    }
    if (x != value) {
      value = x;
      changed = true;
    } else if (!clamped) {
      return false;
    }
  }
  const double shown = m_bInDegrees ? value * kRadToDeg
                                    : (m_bUseSmallUnits ? units->InchesToSmall(value) : units->InchesTo(value));
  SetWindowValue(shown);
  return changed;
}

void CNumEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // Without m_bPassTabEnter these two fall through to the filter below, which drops them unless
  // the control is alphanumeric.
  if (ch == '\t' || ch == '\r') {
    if (m_bPassTabEnter) {
      CEdit::OnChar(ch, repeat, flags);
      return;
    }
  }
  if (ch == '\b') {
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  int start = 0, end = 0;
  GetSel(start, end);
  CString text = GetWindowTextString();
  const bool negative = text.GetLength() > 0 && text[0] == '-';
  if (m_bAlphanumeric) {
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  const char c = static_cast<char>(ch);
  if (c == '-') {
    if (!m_bAllowMinus) return;
    // The selection goes first, so a selected minus can be typed again. The sign is put in front
    // wherever the caret is, and the caret keeps its place among the digits: "12" with the caret
    // at 1 becomes "-12" with the caret at 2.
    Cut();
    text = GetWindowTextString();
    int caret = start;
    if (text.GetLength() == 0 || text[0] != '-') {
      SetSel(0, 0);
      ReplaceSel("-");
      ++caret;
    }
    SetSel(caret, caret);
    return;
  }
  if (c == DecimalChar) {
    if (!m_bAllowDecimal) return;
    Cut();
    text = GetWindowTextString();
    // A second decimal character only moves the caret behind the first: in "1.5" it goes to 2.
    const int at = text.Find(DecimalChar);
    if (at >= 0) {
      SetSel(at + 1, at + 1);
      return;
    }
    int caret, unused;
    GetSel(caret, unused);
    // Keeps the minus in front: "-5" with the caret at 0 becomes "-.5".
    if (caret == 0 && text.GetLength() > 0 && text[0] == '-') SetSel(1, 1);
    ReplaceSel(CString(DecimalChar));
    return;
  }
  const unsigned char u = static_cast<unsigned char>(ch);
  if (!std::isalpha(u) && !std::isdigit(u)) {
    // Copy, paste, cut and undo arrive as control characters 3, 22, 24 and 26, and the filter
    // would otherwise swallow them.
    if (ch == 3 || ch == 22 || ch == 24 || ch == 26) CEdit::OnChar(ch, repeat, flags);
    return;
  }
  if (std::isalpha(u)) return;
  // A digit typed before the minus goes behind it: 3 typed at the start of "-5" gives "-35".
  if (negative && start == 0 && end == 0) SetSel(1, 1);
  CEdit::OnChar(ch, repeat, flags);
}

// CPt2dEdit

CPt2dEdit::CPt2dEdit() : CNumEdit(0) {}

void CPt2dEdit::SetMode(P2D_MODE mode) {
  if (mode == m_nMode) return;
  // Stored before the text is reset, because SetPoint does nothing outside point mode. Asking for
  // the current mode returns earlier and so keeps the typed text.
  m_nMode = mode;
  if (mode == P2D_VALUE) SetValue(0.0);
  else SetPoint(point2d(0.0, 0.0));
}

void CPt2dEdit::SetPoint(const point2d& point) {
  if (m_nMode != P2D_POINT) return;
  CString s;
  s.Format("%.3f, %.3f", CTaskManager::Units.InchesTo(point.x), CTaskManager::Units.InchesTo(point.y));
  if (s.GetLength() > 30) return;
  SetWindowText(s);
}

void CPt2dEdit::SetValue(const double& value) {
  // Set directly, since SetMode would call back here with 0.
  m_nMode = P2D_VALUE;
  m_bTypeAllowed = 0;
  CString s;
  s.Format(" %.5f", value);
  if (s.GetLength() >= 23) return;
  SetWindowText(s);
}

int CPt2dEdit::GetPoint(point2d& point, int& type) const {
  type = m_cType;
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return -1;
  // "%lg , %lg" in the C locale; a number that does not end is no number here.
  const char* p = text.c_str();
  auto number = [&p](double& out) { return cformat::ScanFinite(p, out); };
  auto blanks = [&p] {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  };
  double x = 0, y = 0;
  int n = 0;
  if (number(x)) {
    n = 1;
    blanks();
    if (*p == ',') {
      ++p;
      if (number(y)) n = 2;
    }
  }
  // On 0 or -1 the caller's point is left untouched, but the type has already been stored.
  if (n == 0) return 0;
  if (n == 1) y = x;
  point = point2d(x, y);
  return n;
}

void CPt2dEdit::SetType(unsigned letter) {
  if (!m_bTypeAllowed) return;
  const char* label;
  switch (letter) {
    case 'A':
    case 'a':
      m_cType = 'A';
      label = "Abs";
      break;
    case 'D':
    case 'd':
    case 'L':
    case 'l':
      m_cType = 'D';
      label = "Delta";
      break;
    case 'P':
    case 'p':
    case 'R':
    case 'r':
      m_cType = 'P';
      label = "RelPol";
      break;
    default:
      m_cType = 'A';
      label = "";
      break;
  }
  CString text(label);
  // The label belongs to the status tool bar, found by walking up the parents. Without one the
  // letter still changes.
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (auto* bar = dynamic_cast<CStatToolBar*>(w)) {
      bar->UpdateMode(text);
      break;
    }
}

void CPt2dEdit::AllowType(int allow) {
  if (m_nMode == P2D_VALUE) {
    m_bTypeAllowed = 0;
    ReformatCtrl();
  } else {
    m_bTypeAllowed = allow;
  }
}

void CPt2dEdit::ReformatCtrl() {
  if (m_nMode != P2D_VALUE) return;
  const CString text = GetWindowTextString();
  int at = text.Find(',');
  if (at < 0) at = text.FindOneOf("ADRP");
  if (at >= 0) {
    // Cuts from the character before the separator to the end, so "12 , 5" with its comma at 3
    // leaves "12". The rest is then selected and the next key replaces it.
    SetSel(std::max(at - 1, 0), -1);
    Cut();
  }
  SetSel(0, -1);
}

void CPt2dEdit::IssuePoint(point2d point, int type) {
  // The entry points at this function's own copy, so a receiver must copy the point before it
  // returns.
  Pt2dEntry entry{&point, type};
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_POINT_ENTRY, CN_COMMAND, &entry, nullptr);
}

void CPt2dEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  switch (key) {
    case VK_TAB:
      OnChar('\t', repeat, flags);
      return;
    case VK_RETURN:
      OnChar('\r', repeat, flags);
      return;
    case VK_ESCAPE:
      IssuePoint(point2d(0.0, 0.0), 27);
      return;
    default:
      CNumEdit::OnKeyDown(key, repeat, flags);
  }
}

void CPt2dEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == '\t') {
    SetType(' ');
    if (m_pView)
      if (CWnd* w = m_pView->GetViewWnd()) w->SetFocus();
    return;
  }
  if (ch == '\b') {
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  if (ch == '\r') {
    point2d p;
    int type = 'A';
    const int n = GetPoint(p, type);
    // The count must fit the mode: a lone 5 in point mode is not sent, although GetPoint fills
    // both coordinates with it, and "5, 6" is not sent in value mode.
    if ((m_nMode == P2D_POINT && n == 2) || (m_nMode == P2D_VALUE && n == 1)) IssuePoint(p, type);
    SetSel(0, -1);
    return;
  }
  // strchr also finds the terminating zero, so character 0 has to be excluded.
  if (ch < 128 && std::strchr("adrlpADRLP", static_cast<int>(ch)) && ch != 0) {
    SetType(ch);
    return;
  }
  if (m_nMode == P2D_VALUE) {
    CNumEdit::OnChar(ch, repeat, flags);
    return;
  }
  PointModeChar(ch);
  // The caret goes to the start of the selection the key left.
  int start = 0, end = 0;
  GetSel(start, end);
  SetSel(start, start);
}

void CPt2dEdit::PointModeChar(UINT ch) {
  int start = 0, end = 0;
  GetSel(start, end);
  CString text = GetWindowTextString();
  int comma = text.Find(',');
  const char c = static_cast<char>(ch);
  // The coordinate under the caret, as its range [from, to).
  auto inX = [&](int caret, bool plus) { return comma < 0 || (plus ? caret < comma : caret <= comma); };
  auto range = [&](bool x, int& from, int& to) {
    if (comma < 0) {
      from = 0;
      to = text.GetLength();
    } else if (x) {
      from = 0;
      to = comma;
    } else {
      from = comma + 1;
      to = text.GetLength();
    }
  };
  auto reread = [&] {
    text = GetWindowTextString();
    comma = text.Find(',');
  };
  auto findIn = [&](char what, int from, int to) {
    for (int i = from; i < to; ++i)
      if (text[i] == what) return i;
    return -1;
  };

  // The selection cut, the text read again: the caret and the range of its coordinate.
  struct Place {
    int caret;
    bool x;
    int from;
    int to;
  };
  // The cut can remove the comma or shift it, so the text and comma are read again before the
  // coordinate is chosen. With plus set, a caret right at the comma belongs to y instead of x.
  auto afterCut = [&](bool plus) {
    Cut();
    reread();
    Place at{};
    int unused;
    GetSel(at.caret, unused);
    at.x = inX(at.caret, plus);
    range(at.x, at.from, at.to);
    return at;
  };

  if (c == DecimalChar) {
    Place at = afterCut(false);
    // Searches one coordinate only, so x and y can each have a decimal character.
    const int point = findIn(DecimalChar, at.from, at.to);
    if (point >= 0) {
      SetSel(point + 1, point + 1);
      return;
    }
    int caret = at.caret;
    if (at.x) {
      if (caret == 0 && text.GetLength() > 0 && text[0] == '-') caret = 1;
      else if (comma >= 0 && caret == comma) caret -= 1;
    } else {
      if (caret > 0 && text[caret - 1] == '-') caret += 1;
      else if (caret == comma + 1) caret += 1;
    }
    caret = std::clamp(caret, 0, text.GetLength());
    SetSel(caret, caret);
    ReplaceSel(CString(DecimalChar));
    return;
  }
  if (c == '-') {
    const Place at = afterCut(false);
    const int minus = findIn('-', at.from, at.to);
    if (minus >= 0) {
      SetSel(minus + 1, minus + 1);
      return;
    }
    // The minus goes to the start of its coordinate. In "3.000, 4.000" the comma is at 5, so the
    // minus of y goes in at 7, past the blank.
    const int pos = at.x ? 0 : std::min(comma + 2, text.GetLength());
    SetSel(pos, pos);
    ReplaceSel("-");
    return;
  }
  // Plus is never inserted; it removes the minus of its coordinate, turning "3, -4" with the caret
  // in y into "3, 4".
  if (c == '+') {
    const Place at = afterCut(true);
    const int minus = findIn('-', at.from, at.to);
    if (minus >= 0) {
      SetSel(minus, minus + 1);
      Cut();
    }
    return;
  }
  if (c == ' ' || c == ',') {
    if (GetKeyState(VK_SHIFT) < 0) {
      if (comma < 0) {
        SetSel(0, -1);
        return;
      }
      const int xFrom = 0, xTo = std::max(comma - 1, 0);
      const int yFrom = std::min(comma + 2, text.GetLength()), yTo = text.GetLength();
      const bool x = inX(start, false);
      const bool exactly = x ? (start == xFrom && end == xTo) : (start == yFrom && end == yTo);
      const bool chooseX = exactly ? !x : x;
      if (chooseX) SetSel(xFrom, xTo);
      else SetSel(yFrom, yTo);
      return;
    }
    // The first separator is inserted, at the front, at the first blank or at the end: "12"
    // becomes "12 , ", ready for y. Once there is a comma, the key only jumps between the starts
    // of x and y.
    if (comma < 0) {
      int at;
      if (start == 0) at = 0;
      else {
        at = text.Find(' ');
        if (at < 0) at = text.GetLength();
      }
      SetSel(at, at);
      ReplaceSel(" , ");
      return;
    }
    const int to = inX(start, false) ? std::min(comma + 2, text.GetLength()) : 0;
    SetSel(to, to);
    return;
  }
  // Moves a bare caret off the separator or a minus, so the digit joins a number: in "12 , 3" a
  // caret at 3 steps back to 2, and typing 4 gives "124 , 3".
  if (start == end) {
    int caret = start;
    if (comma >= 0 && caret == comma) caret -= 1;
    else if (comma >= 0 && caret == comma + 1) caret += 1;
    else if (caret < text.GetLength() && text[caret] == '-') caret += 1;
    caret = std::clamp(caret, 0, text.GetLength());
    if (caret != start) SetSel(caret, caret);
  }
  // The minus and the decimal character have returned above, since the base filter allows one of
  // each in the whole text and a point needs them per coordinate.
  CNumEdit::OnChar(ch, 1, 0);
}

void CPt2dEdit::OnSetFocus(CWnd* old) {
  m_nLeftState = 0;
  m_bRightDown = 0;
  CNumEdit::OnSetFocus(old);
  SetSel(0, -1);
  // While the mouse is captured the mode is kept and type letters are accepted. Otherwise the
  // control returns to point mode and refuses them.
  if (CWnd::GetCapture()) {
    m_bTypeAllowed = 1;
    SetType('A');
    ReformatCtrl();
  } else {
    SetMode(P2D_POINT);
    // Allowed just for this call, because SetType ignores a letter while types are forbidden.
    m_bTypeAllowed = 1;
    SetType('A');
    m_bTypeAllowed = 0;
  }
  // The cursor may reach the control while a view keeps it clipped.
  CRect clip;
  if (GetClipCursor(&clip)) {
    CRect client;
    GetClientRect(&client);
    clip.bottom += client.Height();
    ClipCursor(&clip);
  }
}

void CPt2dEdit::OnLButtonDown(UINT flags, CPoint point) {
  if (point.y < 0) {
    // The state is -1 for a press above the control, 1 for any other press and 0 for none. Only a
    // press and a release both above it give the focus to the main window.
    m_nLeftState = -1;
    return;
  }
  m_nLeftState = 1;
  if (point.x > 14) CNumEdit::OnLButtonDown(flags, point);
}

void CPt2dEdit::OnLButtonUp(UINT flags, CPoint point) {
  if (point.y < 0 && m_nLeftState == -1) {
    if (CWnd* main = AfxGetMainWnd()) main->SetFocus();
  } else if (m_nLeftState != 0) {
    CNumEdit::OnLButtonUp(flags, point);
  }
  m_nLeftState = 0;
}

void CPt2dEdit::OnRButtonDown(UINT, CPoint) { m_bRightDown = 1; }

void CPt2dEdit::OnRButtonUp(UINT, CPoint point) {
  // The right button is not passed to the base class. A release above the control counts wherever
  // the press was.
  if (point.y < 0 && m_bRightDown)
    if (CWnd* main = AfxGetMainWnd()) main->SetFocus();
  m_bRightDown = 0;
}
