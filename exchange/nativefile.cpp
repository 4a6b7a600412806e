// The native text reader: the token primitives, patterns and element records.
#include "exchange/nativefile.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/erect.h"
#include "entities/etext.h"
#include "exchange/question.h"
#include "exchange/readerstrings.h"
#include "exchange/readerutil.h"
#include "exchange/textreader.h"
#include "geometry/geomdefs.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/safefile.h"

namespace {

constexpr int kEnd = TextCharReader::kEnd;
// The longest number text taken; a longer one is no number of this format.
constexpr std::size_t kMaxNumber = 400;
// What the header's remainder may hold after the path.
constexpr int kHeaderRest = 37;
// The element letters read back: the writer's, ellipses and rectangles included.
constexpr char kTypeLetters[] = "+ABCLPSTER";

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The patterns read so far: deleted unless handed over.
struct OwnedPatterns {
  PatternList list;
  ~OwnedPatterns() { list.DestroyAll(); }
};

// Which elements a pattern keeps: a polyline needs two points and a length, a text its
// string; points and inserts always; every other kind a length.
bool Keep(entity& e) {
  switch (e.GetEntType()) {
    case EPoly::TYPE_POLY:
      return e.GetSize() > 1 && e.GetLength() != 0.0;
    case EText::TYPE_TEXT:
      return !static_cast<EText&>(e).GetText().IsEmpty();
    case 0:
      return true;
    default:
      return e.GetLength() != 0.0;
  }
}

}  // namespace

CNativeFile::CNativeFile() = default;

CNativeFile::~CNativeFile() = default;

// While a read is under way the live reader knows the line; afterwards the reader is gone and the
// count saved by ReadFrom is given.
long CNativeFile::GetLineCount() const { return in_ ? in_->Line() : lines_; }

// Must not return: Letter, Boolean and ReadData end in a call to it without a return value of
// their own.
void CNativeFile::Fail(UINT id) const { FailRead(id, GetFilePath()); }

// Primitives

int CNativeFile::NextChar() {
  // For places where the file may not end yet. Code that may meet the end, such as the digit loops
  // in Integer and Number, calls in_->Get() directly instead.
  const int c = in_->Get();
  if (c == kEnd) FailEnd(GetFilePath());
  return c;
}

// Line ends count as space, so a token may stand on a later line than the one before it.
int CNativeFile::SkipSpace() {
  int c;
  do c = NextChar();
  while (IsSpace(c));
  return c;
}

char CNativeFile::Letter() {
  const int c = SkipSpace();
  // The limit of 128 keeps other bytes away from the ctype calls, whose answer there depends on
  // the locale. Punctuation has to pass because "+" is an element letter.
  if (c < 128 && (std::isalpha(c) || std::ispunct(c))) return static_cast<char>(c);
  Fail(IDS_NTV_EXPECTED_LETTER);
}

int CNativeFile::Integer() {
  int c = SkipSpace();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    // The digits must follow the sign directly: "- 5" fails.
    c = NextChar();
  }
  if (!IsDigit(c)) {
    in_->Unget(c);
    Fail(IDS_NTV_EXPECTED_NUMBER);
  }
  // Digits stop being added once v reaches INT_MAX, so v cannot overflow, yet all of them are
  // still consumed. "99999999999" stops growing at 9999999999 and is cut to 2147483647 below.
  long long v = 0;
  for (; IsDigit(c); c = in_->Get())
    if (v < INT_MAX) v = v * 10 + (c - '0');
  // The character that ended the number goes back, so that a line end right after it is still
  // there for RestOfLine.
  in_->Unget(c);
  if (v > INT_MAX) v = INT_MAX;
  return static_cast<int>(negative ? -v : v);
}

double CNativeFile::Number(UINT failure) {
  if (failure == 0) failure = IDS_NTV_EXPECTED_NUMBER;
  int c = SkipSpace();
  std::string text;
  // c is the character in hand, not yet part of the text; take stores it and fetches the next.
  auto take = [&] {
    if (text.size() >= kMaxNumber) Fail(failure);
    text.push_back(static_cast<char>(c));
    c = in_->Get();
  };
  if (c == '+' || c == '-') take();
  // Set by digits on either side of the point, so "5." and ".5" are numbers while "." and "-"
  // alone are not.
  bool digits = false;
  while (IsDigit(c)) digits = true, take();
  if (c == '.') {
    take();
    while (IsDigit(c)) digits = true, take();
  }
  // An exponent counts only with its digits.
  if (digits && (c == 'e' || c == 'E')) {
    // Looks up to two characters past the e without taking it. In "5e+x" no digit follows the
    // sign, so the number is 5 and "e+x" stays to be read.
    const int n1 = in_->Get();
    const int n2 = (n1 == '+' || n1 == '-') ? in_->Get() : kEnd;
    const bool exponent = IsDigit(n1) || ((n1 == '+' || n1 == '-') && IsDigit(n2));
    // Put back in reverse, as the last character returned is the first one read again.
    in_->Unget(n2);
    in_->Unget(n1);
    if (exponent) {
      take();
      if (c == '+' || c == '-') take();
      while (IsDigit(c)) take();
    }
  }
  in_->Unget(c);
  if (!digits) Fail(failure);
  return exchange::FiniteReal(cformat::ToDouble(text.c_str()));
}

void CNativeFile::Punct(char want, UINT failure) {
  const int c = SkipSpace();
  if (c != want) {
    in_->Unget(c);
    Fail(failure);
  }
}

point2d CNativeFile::Point() {
  Punct('(', IDS_NTV_EXPECTED_POINT);
  // Each coordinate goes into a variable of its own, because the order in which function arguments
  // are evaluated is not fixed and y could be read before x. Blanks and line ends may stand before
  // any part, so "( 1.5 , -2 )" is (1.5, -2).
  const double x = Number(IDS_NTV_EXPECTED_POINT);
  Punct(',', IDS_NTV_EXPECTED_POINT);
  const double y = Number(IDS_NTV_EXPECTED_POINT);
  Punct(')', IDS_NTV_EXPECTED_POINT);
  return point2d(x, y);
}

bool CNativeFile::Boolean() {
  // Takes a single character. ReadFrom and ReadPattern use it as the marker before each pattern or
  // element: 1 for one more, 0 for the end of the list.
  const int c = SkipSpace();
  if (c == '1') return true;
  if (c == '0') return false;
  Fail(IDS_NTV_EXPECTED_BOOLEAN);
}

// A letter, a length n and n characters. The writer puts one blank between the length
// and the text, so the text is taken from after that blank, its own leading blanks
// included.
CString CNativeFile::CountedText(char& letter) {
  letter = Letter();
  const int n = Integer();
  // An empty text takes nothing further, so the character after the length is still unread.
  if (n <= 0) return CString();
  if (n > kMaxText) Fail(IDS_NTV_EXPECTED_NUMBER);
  // Integer has put the blank after the length back, so it is dropped here. With length 3 and two
  // blanks before "ab", the first blank goes and the text is " ab". Tabs and line ends before the
  // text are skipped by the loop below.
  int c = NextChar();
  if (c == ' ') c = NextChar();
  while (IsSpace(c) && c != ' ') c = NextChar();
  std::string text(1, static_cast<char>(c));
  while (static_cast<int>(text.size()) < n) text.push_back(static_cast<char>(NextChar()));
  return CString(std::move(text));
}

void CNativeFile::RestOfLine(int max) {
  int c = NextChar();  // nothing left at all is an unexpected end
  for (int n = 1; c != '\n'; ++n) {
    // n is the number of characters taken so far, the line end included, so a limit of 37 stops
    // after the 37th even in mid-line. A negative max means no limit.
    if (max >= 0 && n >= max) return;
    c = in_->Get();
    if (c == kEnd) return;
  }
}

// Reading

void CNativeFile::ReadPatterns(const char* path, PatternList& out) {
  CFile file;
  exchange::OpenToRead(file, path);
  ReadFrom(file, path, out);
}

void CNativeFile::ReadFrom(CFile& in, const char* path, PatternList& out) {
  SetFilePath(path);
  errorName_.Empty();
  in_ = std::make_unique<TextCharReader>(in);
  // The patterns are gathered here and move to out only after the whole file has been read. When a
  // read throws, the destructor deletes them and out keeps what it held before.
  OwnedPatterns read;
  try {
    char letter;
    header_ = CountedText(letter);
    if (letter != 'A') Fail(IDS_NTV_BAD_VERSION_LETTER);
    RestOfLine(kHeaderRest);
    while (Boolean()) read.list.AddTail(ReadPattern());
  } catch (...) {
    // Saved before the reader goes, so GetLineCount can still name the line of the failure.
    lines_ = in_->Line();
    in_.reset();
    throw;
  }
  lines_ = in_->Line();
  in_.reset();
  while (!read.list.IsEmpty()) out.AddTail(read.list.RemoveHead());
}

EPattern* CNativeFile::ReadPattern() {
  auto pattern = std::make_unique<EPattern>();
  try {
    char letter;
    // The name is set first, so that a failure further on can add it to errorName_.
    pattern->SetName(CountedText(letter));
    pattern->SetPosition(Point());
    angle a;
    a.SetDegrees(Number());
    pattern->SetRotation(a);
    // 0 means that no outline points follow and the elements alone describe the pattern; any other
    // value announces a count and that many points after this line.
    const bool fromElements = Integer() == 0;
    pattern->SetClosed(fromElements);
    pattern->SetFlag3(fromElements);
    pattern->SetInitRotFromPattern(Integer() != 0);
    pattern->SetInverted(Integer() != 0);
    RestOfLine();
    if (!fromElements) {
      const int n = Integer();
      CPoly& perim = pattern->GetPerim();
      perim.SetSize(0);
      for (int i = 0; i < n; ++i) perim.Add(Point());
    }
    while (Boolean()) {
      std::unique_ptr<entity> e(ReadElement());
      // A dropped element is deleted by e at the end of the turn; a kept one passes to the
      // pattern's list.
      if (e && Keep(*e)) pattern->GetEntList().AddTail(e.release());
    }
    // Runs only after the outline points and all elements are in place.
    pattern->MakePerim();
    pattern->SetRadius();
  } catch (...) {
    errorName_ += pattern->GetName();
    throw;
  }
  return pattern.release();
}

entity* CNativeFile::ReadElement() {
  if (Letter() != 'A') Fail(IDS_NTV_BAD_VERSION_LETTER);
  // The letters are checked as they are read, so the message names their line.
  const char type = Letter();
  // strchr would also find the terminating zero, but Letter returns only letters and punctuation.
  // Lower case types are refused, unlike the plot letter "c".
  if (!std::strchr(kTypeLetters, type)) Fail(IDS_NTV_BAD_ENTITY_LETTER);
  const int roundTrip = Integer();
  const char plot = Letter();
  unsigned plotType = 0;
  switch (plot) {
    case 'C':
    case 'c':
      plotType = 1;
      break;
    case 'P':
      plotType = 0;
      break;
    case 'R':
      plotType = 2;
      break;
    default:
      Fail(IDS_NTV_BAD_PLOT_TYPE);
  }
  const int align = Integer();
  const int closed = Integer();
  RestOfLine();

  // The element's data starts on the line after its header, which is why RestOfLine comes first.
  // From here e owns the element, should a later step throw.
  std::unique_ptr<entity> e(ReadData(type));
  // The writer gives 0 and 1 for the flags and 49 and 50 for the alignment; the
  // character codes of "0" and "1" are taken alike.
  e->SetRoundTrip(roundTrip != 48 && roundTrip != 0);
  e->SetPlotType(plotType, false);
  if (align == 49)
    e->SetAlign(1);
  else if (align == 50)
    e->SetAlign(2);
  else
    e->SetAlign(align == 2 ? 1 : (align > 2 || align < 0 ? 0 : static_cast<unsigned>(align)));
  // The flag can only close an element, not open it: an arc that ReadData closed stays closed with
  // a flag of 0, and a circle is closed whatever the flag says.
  if (closed == 49 || closed == 1 || type == 'C') e->SetClosed(true);
  return e.release();
}

void CNativeFile::Question(UINT question) {
  // Returns only on a Yes; with no one to ask, an unexpected version letter fails the read.
  if (question_ && question_->AskYesNo(ReaderText(question).c_str()) == IQuestion::Yes) return;
  Fail(IDS_NTV_BAD_VERSION_LETTER);
}

void CNativeFile::VersionLetter(UINT question) {
  if (Letter() != 'A') Question(question);
}

// The point's two style characters. The writer puts them right after "A " and before
// " (", blanks included; other files are read a character at a time, skipping blanks.
void CNativeFile::StyleChars(char out[2]) {
  int c[5];
  // Uses Get and not NextChar, so that looking ahead near the end of the file does not fail by
  // itself.
  for (int& k : c) k = in_->Get();
  if (c[0] == ' ' && c[1] != '\n' && c[2] != '\n' && c[3] == ' ' && c[4] == '(') {
    out[0] = static_cast<char>(c[1]);
    out[1] = static_cast<char>(c[2]);
    // Only the bracket goes back, since Point expects to read it.
    in_->Unget(c[4]);
    return;
  }
  // Returned last to first, so that c[0] is the next character read.
  for (int i = 4; i >= 0; --i) in_->Unget(c[i]);
  for (int i = 0; i < 2; ++i) {
    // For " x(1,2)" the first turn takes "x"; the second meets the bracket, puts it back and gives
    // a blank, so the name is "x ".
    const int k = SkipSpace();
    if (k == '(') {
      // The point has begun: the character was a blank.
      in_->Unget(k);
      out[i] = ' ';
    } else {
      out[i] = static_cast<char>(k == 1 ? ' ' : k);
    }
  }
}

// Reads the data of one element, and the caller owns the result. Each case takes all its fields
// and the rest of the line before it creates the element, so a parse failure has no half-made
// element to delete. Keep that order when adding a type.
entity* CNativeFile::ReadData(char type) {
  switch (type) {
    case '+': {
      VersionLetter(IDS_NTV_WRONG_LINE);
      char name[2];
      StyleChars(name);
      const point2d at = Point();
      const double size = Number();
      const double degrees = Number();
      RestOfLine();
      auto* e = new EPoint(at);
      // The length is given because name has no terminating zero.
      e->SetName(CString(name, 2));
      e->SetSize(size);
      e->SetDegrees(degrees);
      return e;
    }
    case 'A': {
      VersionLetter(IDS_NTV_WRONG_ARC);
      const point2d centre = Point();
      const double radius = Number();
      // The file holds degrees and the arc takes radians: 180 becomes pi.
      const double start = Number() * DEG_TO_RAD;
      const double end = Number() * DEG_TO_RAD;
      const int clockwise = Integer();
      RestOfLine();
      auto* e = new EArc(centre, radius);
      e->SetClosed(false);
      e->SetCCWAngles(start, end, clockwise);
      // Asked only after the angles are set, since they decide where the arc begins and ends.
      if (e->IsClose()) e->SetClosed(true);
      return e;
    }
    case 'B': {
      VersionLetter(IDS_NTV_WRONG_LINE);
      const int n = Integer();
      CBezier curve;
      for (int i = 0; i < n; ++i) {
        Punct('(', IDS_NTV_EXPECTED_POINT);
        // The file gives each node as handle, point, handle within outer brackets, while bezpoint
        // takes the point first. "((0,1)(0,0)(0,-1))" is the point (0,0) with v0 (0,1) and v1
        // (0,-1).
        const point2d v0 = Point();
        const point2d p = Point();
        const point2d v1 = Point();
        Punct(')', IDS_NTV_EXPECTED_POINT);
        curve.Add(bezpoint(p, v0, v1));
      }
      RestOfLine();
      return new EBezier(curve);
    }
    case 'C': {
      VersionLetter(IDS_NTV_WRONG_CIRCLE);
      const point2d centre = Point();
      const double radius = Number();
      RestOfLine();
      // A circle is an EArc without angles; ReadElement then marks it closed.
      return new EArc(centre, radius);
    }
    case 'L': {
      // Any letter will do here; a punctuation mark before "A" asks.
      if (Letter() < 'A') Question(IDS_NTV_WRONG_LINE);
      const point2d a = Point();
      const point2d b = Point();
      RestOfLine();
      return new ELine(a, b);
    }
    case 'P':
    // Both letters share one layout, a count and that many points; only "S" turns the curve flag
    // on.
    case 'S': {
      VersionLetter(IDS_NTV_WRONG_LINE);
      const int n = Integer();
      CPoly pts;
      for (int i = 0; i < n; ++i) pts.Add(Point());
      RestOfLine();
      auto* e = new EPoly(pts);
      if (type == 'S') e->SetCurve(true);
      return e;
    }
    case 'T': {
      char letter;
      const CString text = CountedText(letter);
      // The letter can be checked only here, because CountedText reads it together with the text.
      if (letter != 'A' && letter != 'B') Fail(IDS_NTV_BAD_VERSION_LETTER);
      point2d at = Point();
      const double height = Number();
      const double width = Number();
      const double first = Number() * DEG_TO_RAD;
      const double second = Number() * DEG_TO_RAD;
      RestOfLine();
      if (letter == 'A') {
        // Version A keeps the point halfway up the text.
        point2d down(0.0, height / 2.0);
        // The extra pi turns the half-height offset to point down the text. With height 10 and
        // angle 0, (0, 5) becomes (0, -5), so the point drops by 5.
        const angle turn(first + GEOM_PI);
        down.Rotate(turn.cosine, turn.sine);
        at += down;
      }
      auto* e = new EText(at, text, height, first, second);
      // A width of 0 or less leaves the one the new text already has.
      if (width > 0.0) e->SetWidth(width);
      return e;
    }
    case 'E': {
      VersionLetter(IDS_NTV_WRONG_LINE);
      const point2d centre = Point();
      const double r1 = Number();
      // Commas stand between the two radii and the rotation, but none before the direction:
      // "5,3,45 1".
      Punct(',', IDS_NTV_EXPECTED_NUMBER);
      const double r2 = Number();
      Punct(',', IDS_NTV_EXPECTED_NUMBER);
      const double rotation = Number();
      const int direction = Integer();
      RestOfLine();
      return new EEllipse(centre, r1, r2, rotation, direction);
    }
    case 'R': {
      VersionLetter(IDS_NTV_WRONG_LINE);
      const point2d a = Point();
      const point2d b = Point();
      RestOfLine();
      return new ERect(a, b);
    }
    default:
      // ReadElement has already refused letters outside kTypeLetters, so a new type needs both an
      // entry there and a case here.
      Fail(IDS_NTV_BAD_ENTITY_LETTER);
  }
}
