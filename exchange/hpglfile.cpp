/*
 * Turns an HP-GL character stream into one pattern, a command at a time. ReadFrom loops:
 * ReadMnemonic takes two letters, Lookup gives their index, and Run changes state or calls a
 * drawing method, which pulls its parameters through Number and Pair. A drawing method leaves its
 * element in fresh_ and made_, and the loop then passes a new one to the pattern. Pen position,
 * page, absolute or relative mode and text settings carry over from command to command. ReadFrom
 * does not reset them, so use a new object for another file.
 */
#include "exchange/hpglfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "entities/earc.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "exchange/dxfstrings.h"
#include "exchange/readerstrings.h"
#include "exchange/readerutil.h"
#include "exchange/textreader.h"
#include "model/epattern.h"
#include "platform/cformat.h"
#include "platform/exceptions.h"

namespace {

constexpr int kEnd = TextCharReader::kEnd;
constexpr double kInchesPerUnit = 0.000984251968503937;  // 1 / 1016
constexpr double kPageUnits = 15240.0;                     // 15 inches
constexpr double kDegToRad = 0.017453292519944003;

// Entry 0 stands for nothing; a search covers entries 1 to 86.
constexpr const char* kMnemonics[] = {
    "",   "AA", "AC", "AD", "AR", "AT", "BP", "BR", "BZ", "CF", "CI", "CP", "CR", "CT", "DC",
    "DF", "DI", "DP", "DR", "DT", "DV", "EA", "EC", "EP", "ER", "ES", "EW", "FI", "FN", "FP",
    "FR", "FT", "IN", "IP", "IR", "IW", "LA", "LB", "LM", "LO", "LT", "MC", "MG", "MT", "NP",
    "NR", "OD", "OE", "OH", "OI", "OP", "OS", "PA", "PC", "PD", "PE", "PG", "PM", "PP", "PR",
    "PS", "PU", "PW", "QL", "RA", "RF", "RO", "RP", "RR", "RT", "SA", "SB", "SC", "SD", "SI",
    "SL", "SM", "SP", "SR", "SS", "ST", "SV", "TD", "TR", "UL", "WG", "WU"};
// kUnknown must stay one past the last index, so a mnemonic added to the table needs kUnknown
// raised with it.
static_assert(std::size(kMnemonics) == CHpglFile::kUnknown);

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

int Index(const char* m) { return CHpglFile::Lookup(m); }

unsigned PlotTypeOfPen(int pen) { return pen == 1 ? 0u : (pen == 2 ? 1u : 2u); }

}  // namespace

// Binary search, so the table must stay sorted. Two characters are compared and no terminator is
// needed, which lets ReadFrom pass a bare char[2]. The search stops at the first entry not less
// than m: "AB" lands on "AC", and the equality test then turns it into kUnknown. Lower case does
// not match; ReadMnemonic has already raised the letters.
int CHpglFile::Lookup(const char* m) {
  const auto* first = std::begin(kMnemonics) + 1;
  const auto* last = std::end(kMnemonics);
  const auto* at = std::lower_bound(first, last, m, [](const char* a, const char* b) {
    return std::strncmp(a, b, 2) < 0;
  });
  return at != last && std::strncmp(*at, m, 2) == 0 ? static_cast<int>(at - std::begin(kMnemonics))
                                                    : kUnknown;
}

CHpglFile::CHpglFile() : textHeight_(EText::DEF_HEIGHT) {}

CHpglFile::~CHpglFile() = default;

// During a read the line comes from the reader; afterwards, also after a failed read, from the
// number saved before in_ was dropped.
long CHpglFile::GetLineCount() const { return in_ ? in_->Line() : lines_; }

EPattern* CHpglFile::ReadPattern(const char* path) {
  CFile file;
  exchange::OpenToRead(file, path);
  return ReadFrom(file, path);
}

EPattern* CHpglFile::ReadFrom(CFile& in, const char* path) {
  path_ = path ? path : "";
  in_ = std::make_unique<TextCharReader>(in);
  pattern_ = std::make_unique<EPattern>();
  pattern_->SetName(exchange::FileNamePart(path_));
  try {
    char m[2];
    while (ReadMnemonic(m)) {
      const int index = Lookup(m);
      made_ = nullptr;
      Run(index);
      // When Polyline extends the previous command's polyline, made_ equals previous_. The pattern
      // already owns that element, so it must not be added again.
      if (made_ && made_ != previous_) {
        made_->SetPlotType(PlotTypeOfPen(penNumber_), false);
        pattern_->GetEntList().AddTail(fresh_.release());
        lastElement_ = made_;
      }
      fresh_.reset();
      static const int kKeepContinuation[] = {Index("EA"), Index("ER"), Index("PA"), Index("PD"),
                                              Index("PG"), Index("PR"), Index("PU")};
      // Only these move commands let a pending continuation survive. Another one in between, such
      // as SP or LB, ends it, so the next line starts an element of its own.
      if (std::find(std::begin(kKeepContinuation), std::end(kKeepContinuation), index) ==
          std::end(kKeepContinuation))
        continuation_ = false;
      previous_ = made_;
      prevIndex_ = index;
      params_ = Params::unknown;
    }
  } catch (...) {
    // Saved before the reader goes, because the importer asks for the line count after the
    // exception has reached it.
    lines_ = in_->Line();
    in_.reset();
    fresh_.reset();
    pattern_.reset();
    throw;
  }
  lines_ = in_->Line();
  in_.reset();
  pattern_->CenterPat();
  exchange::MakeBoxPerimeter(*pattern_);
  return pattern_.release();
}

// Finds the next two adjacent letters and returns them in upper case, or false at the end of the
// file. White space before the first letter is free; anything else, including a space between the
// two letters, restarts the search and sets lenient_ for the rest of the file. Parameters left
// unread by Run are skipped here too, and so also set it.
bool CHpglFile::ReadMnemonic(char out[2]) {
  int n = 0;
  for (;;) {
    const int c = in_->Get();
    if (c == kEnd) return false;
    if (IsLetter(c)) {
      out[n++] = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
      if (n < 2) continue;
      // Looks one character ahead. "follow" means merely that no semicolon came at once: in "PUPD"
      // the P is put back, and Number later finds that there are no parameters.
      const int next = in_->Get();
      if (next == ';') {
        params_ = Params::ended;
      } else {
        in_->Unget(next);
        params_ = Params::follow;
      }
      return true;
    }
    if (n == 0 && IsSpace(c)) continue;
    n = 0;
    lenient_ = true;
  }
}

// Reads one number and the character that ends it. A comma or space is consumed, a semicolon ends
// the list, and a letter is put back as the start of the next command, so exponents are not
// understood. A sign also separates: "10-5" gives 10, then -5.
bool CHpglFile::Number(double& v) {
  if (params_ != Params::follow) return false;
  int c = in_->Get();
  while (IsSpace(c)) c = in_->Get();
  std::string text;
  if (c == '+' || c == '-') {
    text.push_back(static_cast<char>(c));
    c = in_->Get();
  }
  while (IsDigit(c) || c == '.') {
    if (static_cast<int>(text.size()) >= kMaxNumber) FailRead(IDS_FILE_ERROR, path_);
    text.push_back(static_cast<char>(c));
    c = in_->Get();
  }
  if (c == kEnd) {
    params_ = Params::ended;
    if (text.empty()) return false;
  } else if (c == ';') {
    params_ = Params::ended;
  } else if (IsLetter(c)) {
    in_->Unget(c);
    params_ = Params::ended;
  } else if (c == '+' || c == '-') {
    in_->Unget(c);
  } else if (c != ',' && !IsSpace(c) && !lenient_) {
    FailRead(IDS_FILE_ERROR, path_);
  }
  // Empty text means "no number" only once the list has ended. An empty field, as between the
  // commas of "5,,7", still counts as a value.
  if (text.empty() && params_ == Params::ended) return false;
  v = exchange::FiniteReal(cformat::Atof(text.c_str()));
  return true;
}

// An x without a y is consumed and dropped, and p is left unchanged.
bool CHpglFile::Pair(point2d& p) {
  double x, y;
  if (!Number(x) || !Number(y)) return false;
  p = point2d(x, y);
  return true;
}

// Only y gets the page offset. On page 1, y = 1016 becomes (1016 + 15240) / 1016 = 16 inches.
point2d CHpglFile::ToInches(double x, double y) const {
  return exchange::FinitePoint(x * kInchesPerUnit, (y + kPageUnits * page_) * kInchesPerUnit);
}

// A mnemonic without a branch here, known or not, does nothing.
void CHpglFile::Run(int index) {
  static const int IN = Index("IN"), DF = Index("DF"), SP = Index("SP"), SI = Index("SI"),
                   DI = Index("DI"), DT = Index("DT"), LB = Index("LB"), PU = Index("PU"),
                   PD = Index("PD"), PR = Index("PR"), EA = Index("EA"), ER = Index("ER"),
                   PA = Index("PA"), AA = Index("AA"), AR = Index("AR"), CI = Index("CI"),
                   PG = Index("PG");
  double v;
  if (index == IN) {
    textDir_ = 0.0;
    textHeight_ = EText::DEF_HEIGHT;
    penDown_ = false;
  } else if (index == DF) {
    textDir_ = 0.0;
    textHeight_ = EText::DEF_HEIGHT;
  } else if (index == SP) {
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    // Without a number the pen stays selected.
    if (Number(v)) penNumber_ = static_cast<int>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
  } else if (index == SI) {
    double w, h;
    textHeight_ = Number(w) && Number(h) ? w / 2.54 : EText::DEF_HEIGHT;
  } else if (index == DI) {
    Direction();
  } else if (index == DT) {
    Terminator();
  } else if (index == LB) {
    Label();
  } else if (index == PU) {
    penDown_ = false;
    point2d p;
    while (Pair(p)) {
      prevPen_ = pen_;
      pen_ = relative_ ? exchange::FinitePoint(pen_.x + p.x * kInchesPerUnit, pen_.y + p.y * kInchesPerUnit)
                       : ToInches(p.x, p.y);
    }
  } else if (index == PD || index == EA || index == ER) {
    if (index == EA) relative_ = false;
    if (index == ER) relative_ = true;
    penDown_ = true;
    Polyline(index);
  } else if (index == PR) {
    relative_ = true;
    penDown_ = true;
    Polyline(index);
    penDown_ = false;
  } else if (index == PA) {
    relative_ = false;
    AbsoluteMove();
  } else if (index == AA || index == AR) {
    // The mode set here outlasts the arc: a later PD or PU reads its pairs in it.
    relative_ = index == AR;
    penDown_ = true;
    Arc();
  } else if (index == CI) {
    Circle();
  } else if (index == PG) {
    ++page_;
  }
}

// AbsoluteMove compares against lastAdded_, so polyline points must be added through here.
void CHpglFile::AddPoint(EPoly& poly, point2d const& p) {
  poly.Add(p);
  lastAdded_ = p;
}

// The same command given twice in a row extends one polyline: "PD1,1;PD2,2;" makes a single
// element. Otherwise a new one starts at the current pen position.
void CHpglFile::Polyline(int index) {
  if (params_ == Params::ended) return;
  EPoly* poly = nullptr;
  if (prevIndex_ == index && previous_) {
    poly = dynamic_cast<EPoly*>(previous_);
  }
  if (poly) {
    made_ = poly;
  } else {
    fresh_ = std::make_unique<EPoly>();
    poly = static_cast<EPoly*>(fresh_.get());
    AddPoint(*poly, pen_);
  }
  point2d p;
  while (Pair(p)) {
    prevPen_ = pen_;
    // A relative move is a distance: no page to add.
    pen_ = relative_ ? exchange::FinitePoint(pen_.x + p.x * kInchesPerUnit, pen_.y + p.y * kInchesPerUnit)
                     : ToInches(p.x, p.y);
    AddPoint(*poly, pen_);
  }
  if (fresh_) {
    // Without a pair there is just the starting point, which draws nothing, so made_ stays null.
    if (poly->GetSize() < 2)
      fresh_.reset();
    else
      made_ = poly;
  }
}

// Handles PA, which draws only with the pen down. A pen-up move back to the last added point sets
// continuation_; after a PD, the next PA then adds its point to the last element, if that is a
// polyline, instead of starting another.
void CHpglFile::AbsoluteMove() {
  if (params_ == Params::ended) return;
  auto fresh = std::make_unique<EPoly>();
  // When continuing, the existing polyline already ends at the pen, so no starting point is
  // needed.
  if (penDown_ && !continuation_) AddPoint(*fresh, pen_);
  point2d p;
  while (Pair(p)) {
    prevPen_ = pen_;
    pen_ = ToInches(p.x, p.y);
    if (pen_ != lastAdded_) {
      // With the pen up the move draws nothing.
      if (penDown_) {
        auto* last = dynamic_cast<EPoly*>(lastElement_);
        AddPoint(continuation_ && last ? *last : *fresh, pen_);
      }
      continuation_ = false;
    } else if (pen_ == prevPen_ && continuation_) {
      continuation_ = false;
    } else if (fresh->GetSize() == 0 && params_ == Params::ended) {
      continuation_ = true;
    }
  }
  if (fresh->GetSize() >= 2) {
    made_ = fresh.get();
    fresh_ = std::move(fresh);
  }
}

// The parameters are the centre and a sweep in degrees; the radius is the distance from centre to
// pen. With the pen 1 inch right of the centre and a sweep of 90, the arc has radius 1 and sweep
// pi/2. A missing value or zero sweep draws nothing. The pen ends at the arc's end.
void CHpglFile::Arc() {
  double x, y, sweep;
  if (!Number(x) || !Number(y) || !Number(sweep) || sweep == 0.0) return;
  double chord;
  // Read and ignored, so that ReadMnemonic does not meet its digits as stray characters.
  if (params_ == Params::follow) Number(chord);
  const point2d centre = relative_ ? exchange::FinitePoint(pen_.x + x * kInchesPerUnit, pen_.y + y * kInchesPerUnit)
                                   : ToInches(x, y);
  auto e = std::make_unique<EArc>(centre, centre.DistanceTo(pen_));
  e->SetStartVect(pen_ - centre);
  e->SetSweep(sweep * kDegToRad);
  e->SetClosed(std::fabs(sweep) == 360.0);
  prevPen_ = pen_;
  pen_ = e->GetEndPt();
  made_ = e.get();
  fresh_ = std::move(e);
}

// The circle is centred on the pen, which does not move. The sign of the radius is ignored: 1016
// and -1016 both give 1 inch.
void CHpglFile::Circle() {
  double r;
  if (!Number(r)) return;
  double chord;
  Number(chord);
  auto e = std::make_unique<EArc>(pen_, exchange::FiniteReal(std::fabs(r) * kInchesPerUnit));
  made_ = e.get();
  fresh_ = std::move(e);
}

// Turns run and rise into an angle in radians for later labels; "DI1,1" gives pi/4. Without
// parameters the text is horizontal again.
void CHpglFile::Direction() {
  if (params_ != Params::follow) {
    textDir_ = 0.0;
    return;
  }
  double run, rise;
  if (!Number(run) || !Number(rise) || rise == 0.0)
    textDir_ = 0.0;
  else if (run == 0.0)
    textDir_ = GEOM_PI / 2;
  else
    textDir_ = std::atan2(rise, run);
}

// Takes the raw character after DT, even a letter or space, and swallows one semicolon behind it.
// A bare "DT;" restores character 3.
void CHpglFile::Terminator() {
  if (params_ == Params::follow) {
    const int t = in_->Get();
    if (t != kEnd) {
      terminator_ = t;
      const int c = in_->Get();
      if (c != ';') in_->Unget(c);
    }
  } else {
    terminator_ = 3;
  }
  params_ = Params::ended;
}

// Takes characters raw up to the terminator, so semicolons and letters inside belong to the text.
// The text starts at the pen, which stays where it is.
void CHpglFile::Label() {
  if (params_ != Params::follow) return;
  std::string text;
  int c;
  while ((c = in_->Get()) != terminator_) {
    if (c == kEnd) FailEnd(path_);
    // A character beyond the limit fails the read. In lenient mode the label is cut there, and
    // what remains of it is read as commands.
    if (static_cast<int>(text.size()) == kMaxLabel) {
      if (!lenient_) FailRead(IDS_FILE_ERROR, path_);
      break;
    }
    text.push_back(static_cast<char>(c));
  }
  auto e = std::make_unique<EText>(pen_, text.c_str(), textHeight_, textDir_, textDir_);
  made_ = e.get();
  fresh_ = std::move(e);
}
