// The Gerber reader: blocks, pieces, and the knife and pen moves with the notches
// broken as they are cut.
#include "exchange/gerberfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "exchange/dxfstrings.h"
#include "exchange/gerbernotches.h"
#include "exchange/readerstrings.h"
#include "exchange/readerutil.h"
#include "exchange/textreader.h"
#include "model/epattern.h"
#include "platform/exceptions.h"

IBreakGerberNotchesDialog* CGerberFile::NotchesDialog = nullptr;

namespace {

constexpr int kEnd = TextCharReader::kEnd;

bool EndsBlock(int c) { return c == '*' || c == '\n' || c == '\r'; }

// The integer after the letter at i: a sign and digits, 0 without digits.
long long IntAfter(const std::string& text, std::size_t i) {
  // ReadBlock keeps a block to 14 characters, so at most 13 digits follow the letter and v cannot
  // overflow. "X-0250" gives -250.
  ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
  return negative ? -v : v;
}

}  // namespace

CGerberFile::CGerberFile() { unit_.m_nType = CUnits::INCHES; }

CGerberFile::~CGerberFile() { read_.DestroyAll(); }

// While a read runs, the live reader counts; afterwards the count saved in lines_ answers.
long CGerberFile::GetLineCount() const { return in_ ? in_->Line() : lines_; }

void CGerberFile::ReadPatterns(const char* path, PatternList& out) {
  CFile file;
  exchange::OpenToRead(file, path);
  ReadFrom(file, path, out);
}

// Finished pieces wait in read_, which owns them until they move to out after M0. An exception
// destroys them along with the piece and polyline in progress, so out stays as it was.
void CGerberFile::ReadFrom(CFile& in, const char* path, PatternList& out) {
  SetFilePath(path);
  in_ = std::make_unique<TextCharReader>(in);
  read_.DestroyAll();
  try {
    std::string text;
    // The line feed after a carriage return or "*" yields an empty block, which parses to absent
    // fields and changes nothing.
    do ReadBlock(text);
    while (!Process(Parse(text)));
  } catch (...) {
    // The line must be taken before in_ is reset, so that GetLineCount can still tell where the
    // read failed.
    lines_ = in_->Line();
    in_.reset();
    poly_.reset();
    piece_.reset();
    read_.DestroyAll();
    throw;
  }
  lines_ = in_->Line();
  in_.reset();
  while (!read_.IsEmpty()) out.AddTail(read_.RemoveHead());
}

void CGerberFile::ReadBlock(std::string& text) {
  text.clear();
  for (;;) {
    const int c = in_->Get();
    if (c == kEnd) FailEnd(GetFilePath());
    if (EndsBlock(c)) return;
    // Tested before the character is added: 14 characters pass and a fifteenth fails the read.
    if (static_cast<int>(text.size()) == kMaxBlock) FailRead(IDS_FILE_ERROR, GetFilePath());
    text.push_back(static_cast<char>(c));
  }
}

CGerberFile::Block CGerberFile::Parse(const std::string& text) const {
  Block b;
  if (text.find('Q') != std::string::npos) {
    b.ignored = true;
    return b;
  }
  // A G block gives its code alone; the other fields keep their absent values.
  if (std::size_t g = text.find('G'); g != std::string::npos) {
    b.g = IntAfter(text, g);
    return b;
  }
  auto field = [&](char letter, long long& out) {
    const std::size_t at = text.find(letter);
    if (at != std::string::npos) out = IntAfter(text, at);
  };
  field('D', b.d);
  field('M', b.m);
  field('N', b.n);
  field('X', b.x);
  field('Y', b.y);
  // A bare "M" also parses as 0, which would end the file as M0 does. Without a digit 0 in the
  // block it counts as no M code.
  if (b.m == 0 && text.find('0') == std::string::npos) b.m = -1;
  // A coordinate left out keeps its last value.
  if (b.x != kAbsent && b.y == kAbsent)
    b.y = last_.y;
  else if (b.y != kAbsent && b.x == kAbsent)
    b.x = last_.x;
  return b;
}

bool CGerberFile::Process(const Block& b) {
  if (b.ignored) return false;
  if (b.g == 70 || b.g == 91) {
    unit_.m_nType = CUnits::INCHES;
    return false;
  }
  if (b.g == 71) {
    unit_.m_nType = CUnits::METERS;
    return false;
  }
  const bool xy = b.x != kAbsent && b.y != kAbsent;
  switch (b.m) {
    case 0:
      // M0 ends the file, and the polyline still open goes to the head of the piece's elements;
      // when a new N block ends the piece it goes to the tail.
      if (piece_) FinishPiece(true);
      return true;
    case 17:
    case 18:
    case 19:
    case 42:
      return false;
    case 20:
      ReadName();
      return false;
    case 43:
      // A drill code without coordinates is handled like a block with no special M code. With
      // them, the position moves on even when no piece is open.
      if (!xy) break;
      if (piece_) {
        auto* hole = new EPoint(Inches(Pt{b.x, b.y}));
        hole->SetPlotType(1, false);
        piece_->GetEntList().AddTail(hole);
      }
      previous_ = last_;
      last_ = Pt{b.x, b.y};
      return false;
    default:
      break;
  }
  // An N block only starts a piece and lifts the skipping; coordinates in the same block are not
  // used.
  if (b.n != -1) {
    StartPiece(b.n);
    skip_ = false;
    return false;
  }
  if (skip_) return false;
  // Tool states change before the move of the same block, so "X100Y0D2" already travels with the
  // tool up. M14 lowers the tool without touching pen_, while D1 sets both.
  if (b.d == 1) toolDown_ = pen_ = true;
  if (b.d == 2) toolDown_ = pen_ = false;
  if (b.m == 14) toolDown_ = true;
  if (b.m == 15) toolDown_ = pen_ = false;
  // These two Y values switch off drawing until the next N block. M and G codes handled above
  // still work meanwhile.
  if (b.y == -25 || b.y == -50)
    skip_ = true;
  else if (xy)
    MoveTo(b.x, b.y);
  return false;
}

// M20: the text after the block names the pieces that follow, up to its first "/".
void CGerberFile::ReadName() {
  std::string text;
  for (;;) {
    const int c = in_->Get();
    if (c == kEnd) FailEnd(GetFilePath());
    if (EndsBlock(c)) break;
    if (static_cast<int>(text.size()) == kMaxName) FailRead(IDS_FILE_ERROR, GetFilePath());
    text.push_back(static_cast<char>(c));
  }
  // "FRONT/12" leaves "FRONT", and the block N3 then names its piece "FRONT-3". The base stays in
  // use until another M20 replaces it.
  const std::size_t slash = text.find('/');
  if (slash != std::string::npos) text.resize(slash);
  nameBase_ = CString(std::move(text));
}

void CGerberFile::StartPiece(long long n) {
  if (piece_) FinishPiece(false);
  piece_ = std::make_unique<EPattern>();
  if (nameBase_.IsEmpty()) nameBase_ = exchange::FileNamePart(GetFilePath());
  piece_->SetName(nameBase_ + "-" + CString(std::to_string(n)));
}

void CGerberFile::ClosePolyline(bool atFront) {
  if (!poly_) return;
  // A polyline of one point is only the target of a tool-up move and draws nothing, so it is
  // dropped. Otherwise release() hands it to the piece's list.
  if (poly_->GetSize() < 2 || !piece_) {
    poly_.reset();
    return;
  }
  if (atFront)
    piece_->GetEntList().AddHead(poly_.release());
  else
    piece_->GetEntList().AddTail(poly_.release());
}

void CGerberFile::NewPolyline() { poly_ = std::make_unique<EPoly>(); }

void CGerberFile::FinishPiece(bool polylineFirst) {
  // The open polyline has to be in the list first, because both passes work on list elements.
  // Corners are then sought in the parts the slit pass left.
  ClosePolyline(polylineFirst);
  CEntityList& elements = piece_->GetEntList();
  if (limits.breakSlitNotches) gerber::SlitPass(elements, limits);
  if (limits.breakCorners) gerber::CornerPass(elements, limits);
  POSITION last = nullptr;
  if (!elements.IsEmpty() && piece_->OrderPerimeter(last)) {
    piece_->SetClosed(true);
    piece_->SetFlag3(true);
    piece_->UpdateSeamClosures();
    piece_->MakePerim();
  } else {
    // Open cuts only: a box around them, as every piece without a loop has.
    exchange::MakeBoxPerimeter(*piece_);
  }
  piece_->SetPosition(exchange::CenterOnElements(*piece_));
  read_.AddTail(piece_.release());
}

// A stored 1250 is 12.5 file units, converted to inches by the unit in force at the time of the
// call.
point2d CGerberFile::Inches(const Pt& p) const {
  return exchange::FinitePoint(unit_.InchesFrom(static_cast<double>(p.x) * 0.01),
                               unit_.InchesFrom(static_cast<double>(p.y) * 0.01));
}

void CGerberFile::AddLine(point2d const& from, point2d const& to) {
  auto* l = new ELine(from, to);
  l->SetPlotType(pen_ ? 0 : 1, false);
  piece_->GetEntList().AddTail(l);
}

void CGerberFile::MoveTo(long long x, long long y) {
  if (!piece_) return;
  // Moves within one hundredth of the last kept point are dropped, and last_ stays. From X100,
  // X101 is dropped, but X102 is then measured against 100 and kept.
  if (poly_ && std::llabs(x - last_.x) <= 1 && std::llabs(y - last_.y) <= 1) return;
  const Pt at{x, y};
  const point2d b = Inches(at);
  const point2d c = Inches(last_);
  const point2d d = Inches(previous_);

  // Each tool-up move starts a polyline afresh, so the one that survives begins where the tool
  // goes down.
  if (!toolDown_) {
    ClosePolyline();
    NewPolyline();
  } else if (!poly_) {
    NewPolyline();
  } else if (poly_->GetPlotType() == 0 && !pen_) {
    ClosePolyline();
    NewPolyline();
  }

  const int n = poly_->GetSize();
  // With last_ the tip and previous_ the base, returning to the base marks a slit. For X100Y0,
  // X100Y20, X100Y0 the length is 0.2 inches, inside 0.125 to 0.25. Once the tip is removed, the
  // polyline already ends at the base, so nothing is added.
  if (limits.breakSlitNotches && at == previous_ && n >= 2) {
    const double len = b.DistanceTo(c);
    if (len >= limits.slitMinLength && len <= limits.slitMaxLength) {
      // Out to the tip and back: the cut is a line of its own.
      poly_->RemoveAt(n - 1);
      AddLine(b, c);
      last_ = previous_;
      return;
    }
  }

  // The apex is c, between d before it and the new point b. For (0,0), (10,-15), (20,0) both legs
  // are about 0.18 inches and the angle about 67 degrees, which fits the default limits. Lengths
  // may equal their limits, angles may not.
  if (limits.breakVNotches && n >= 2) {
    const double len1 = b.DistanceTo(c);
    const double len2 = d.DistanceTo(c);
    auto fits = [&](double len) { return len >= limits.vMinLength && len <= limits.vMaxLength; };
    const double apex = gerber::AngleBetween(b - c, d - c);
    const bool angleFits = apex > limits.vMinAngle && apex < limits.vMaxAngle;
    // Here the polyline consists of the leg d to c alone, so only that leg's length is tested. It
    // becomes an element of its own and the next polyline starts at the apex.
    if (n == 2 && fits(len2) && angleFits) {
      ClosePolyline();
      NewPolyline();
      poly_->Add(c);
    } else if (n > 2 && fits(len1) && fits(len2) && angleFits) {
      // With n above 2, removing the apex leaves at least two points, so ClosePolyline keeps the
      // outline. SEPARATE_REJOIN leaves the polyline open, and the Add(b) below bridges the notch
      // from d to b. APEX_ONLY splits at c, which both parts keep. The default ends the outline at
      // d, and Add(b) starts the next one past the notch.
      switch (limits.notchMode) {
        case GerberNotchLimits::SEPARATE_REJOIN:
          poly_->RemoveAt(n - 1);
          AddLine(d, c);
          AddLine(b, c);
          break;
        case GerberNotchLimits::APEX_ONLY:
          ClosePolyline();
          NewPolyline();
          poly_->Add(c);
          break;
        default:
          poly_->RemoveAt(n - 1);
          ClosePolyline();
          AddLine(d, c);
          AddLine(b, c);
          NewPolyline();
          break;
      }
    }
  }

  poly_->Add(b);
  previous_ = last_;
  last_ = at;
  poly_->SetPlotType(pen_ ? 0 : 1, false);
}
