/*
 * Turns a nesting job into DXF text made of group code and value line pairs, and reads such text
 * back under strict checks. Strip settings and per-block settings travel as TEXT entities on one
 * layer; whether a block is open decides which of the two a setting belongs to. Outlines are
 * written as numbered blocks, and copies follow as INSERTs that name those numbers, so the blocks
 * must come first. The reader is a state machine over the pairs: a group code 0 ends the entity
 * being read and starts the next. It works on a local record and hands it over only after the last
 * check.
 */
#include "nestio/nestmarker.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "entities/epoly.h"
#include "geometry/tfm2d.h"
#include "nestio/nesttext.h"
#include "platform/cformat.h"
#include "platform/file.h"

using namespace nestio;

namespace {

// These limits apply to reading only. The block limit is tested before a block is added, the other
// two after counting, so exactly the stated number still passes and one more fails.
constexpr std::size_t kMaxBlocks = 10000;
constexpr std::size_t kMaxVertices = 200000;  // all blocks together
constexpr long kMaxCopies = 100000;

// Text written through a CStdioFile (the elements' DXF writers) into a string, every
// line feed turned into CR LF.
class CrlfTextFile : public CStdioFile {
 public:
  explicit CrlfTextFile(std::string& out) : out_(out) {}
  // Expects bare line feeds: a CR already standing before a line feed would come out doubled.
  void Write(const void* buf, UINT count) override {
    const char* p = static_cast<const char*>(buf);
    for (UINT i = 0; i < count; ++i) {
      if (p[i] == '\n') out_ += '\r';
      out_ += p[i];
    }
  }
  // Bytes reach the string as soon as they are written, so there is nothing to close or flush.
  void Close() override {}
  void Flush() override {}

 private:
  // Held by reference, so the string must outlive this object. FormatNestMarkerInput appends to
  // the same string before and after the outline is written, and the order holds because nothing
  // is buffered here.
  std::string& out_;
};

}  // namespace

const char* NestRotText(int constraint) {
  switch (constraint) {
    case 0:
    case 1: return "45";
    case 2: return "90";
    case 3: return "180";
    default: return "0";
  }
}

std::string FormatNestMarkerInput(const NestMarkerInput& in) {
  std::string out;
  // Writes one setting as a TEXT entity: group 8 holds the layer the reader checks for, group 1
  // the text itself. The closing line feed ends the value line, without which the next group code
  // would be glued to the setting.
  auto setting = [&out](const std::string& text) {
    AppendCrlf(out, "0\nTEXT\n8\nTESSALY_SETTINGS\n10\n0\n20\n0\n1\n");
    AppendCrlf(out, text);
    AppendCrlf(out, "\n");
  };
  AppendCrlf(out, "0\nSECTION\n2\nENTITIES\n");
  setting("UNIT:" + in.unit);
  // %g keeps six significant digits and %f six decimals, so a scale of 1 is written as "1" and a
  // width of 60 as "60.000000". Finer digits do not survive a round trip.
  setting(cformat::Format("SCALE:%g", in.scale));
  setting(cformat::Format("WIDTH:%f", in.width));
  setting(cformat::Format("GAP:%f", in.gap));
  setting(cformat::Format("TSALV:%f", in.tsalv));
  setting(cformat::Format("BSALV:%f", in.bsalv));
  setting(cformat::Format("LSALV:%f", in.lsalv));
  setting(cformat::Format("LENGTH:%f", in.length));
  AppendCrlf(out, "0\nENDSEC\n");

  AppendCrlf(out, "0\nSECTION\n2\nBLOCKS\n");
  const tfm2d identity;
  for (const NestBlock& b : in.blocks) {
    // The number is cut to a signed 16-bit value: 40000 is written as -25536. The INSERTs below
    // make the same cast, so they still name the same block, and the reader accepts just this
    // range.
    AppendCrlf(out, cformat::Format("0\nBLOCK\n2\n%hi\n10\n0\n20\n0\n50\n0\n", static_cast<short>(b.number)));
    CrlfTextFile file(out);
    EPoly(b.outline).WriteDXFEx(file, identity, true, true);
    // These settings must stand between BLOCK and ENDBLK, because the reader assigns them to the
    // block that is open at that point.
    setting("ROT:" + b.rot);
    setting(cformat::Format("HFLIP:%d", b.hflip));
    setting(cformat::Format("VFLIP:%d", b.vflip));
    // Tilts are written without decimals, so 2.6 becomes 3.
    setting(cformat::Format("LTILT:%.0f", b.ltilt));
    setting(cformat::Format("RTILT:%.0f", b.rtilt));
    setting(cformat::Format("PREFLIP:%d", b.preflip));
    AppendCrlf(out, "0\nENDBLK\n");
  }
  AppendCrlf(out, "0\nENDSEC\n");
  // Each group ends with the "0" that opens the next, so the section end follows the
  // last group directly.
  AppendCrlf(out, "0\nSECTION\n2\nENTITIES\n0\n");
  // The copies are expressed by repetition alone: a block with three copies gets three equal
  // INSERTs, and one with no copies stays in the file as a block without any. The reader rebuilds
  // the count from them.
  for (const NestBlock& b : in.blocks)
    for (int i = 0; i < b.copies; ++i)
      AppendCrlf(out, cformat::Format("INSERT\n2\n%hi\n10\n0\n20\n0\n50\n180\n42\n-1\n999\nPLACEHOLDER:TRUE\n0\n",
                                      static_cast<short>(b.number)));
  AppendCrlf(out, "ENDSEC\n0\nEOF\n");
  return out;
}

bool WriteNestMarkerInput(const std::string& path, const NestMarkerInput& in) {
  return WriteTextFile(path, FormatNestMarkerInput(in));
}

namespace {

// The marker input as group code and value pairs.
class DxfPairs {
 public:
  // The lines are views into the given text, and so are the values handed out, so the text must
  // outlive them.
  explicit DxfPairs(std::string_view text) : lines_(SplitLines(text)) {}
  // False at the end; a code that is not a number is an error.
  bool Next(int& code, std::string_view& value, std::string& err) {
    // A pair needs two lines. A single line left over also ends the reading without an error, so
    // the caller has to check for itself that the input was complete.
    if (i_ + 1 >= lines_.size()) {
      // A last empty line after the final line break is no pair.
      return false;
    }
    long c;
    if (!ParseInt(lines_[i_], c, -1, 9999)) {
      err = cformat::Format("line %zu: a group code was expected", i_ + 1);
      return false;
    }
    code = static_cast<int>(c);
    value = Trim(lines_[i_ + 1]);
    i_ += 2;
    return true;
  }

 private:
  std::vector<std::string_view> lines_;
  std::size_t i_ = 0;
};

// Stores one "KEY:value" text in the open block, or in the strip settings when block is null. Keys
// must match exactly. An unknown key, or one that belongs to the other level such as WIDTH inside
// a block, is skipped without an error; only a known key with a bad value fails.
bool ApplySetting(std::string_view text, NestMarkerInput& in, NestBlock* block, std::string& err) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return true;  // a text that is no setting
  const std::string_view key = text.substr(0, colon);
  const std::string_view value = text.substr(colon + 1);
  double v = 0.0;
  // Parses into a scratch variable first, so a bad value leaves the field as it was.
  auto real = [&](double& field) {
    if (!ParseReal(value, v)) {
      err = "bad value for " + std::string(key) + ": " + std::string(value);
      return false;
    }
    field = v;
    return true;
  };
  auto integer = [&](int& field) {
    long l;
    if (!ParseInt(value, l, -1000000, 1000000)) {
      err = "bad value for " + std::string(key) + ": " + std::string(value);
      return false;
    }
    field = static_cast<int>(l);
    return true;
  };
  if (block) {
    if (key == "ROT") {
      // The step is checked as a number of magnitude up to 360 but kept as text, so it is written
      // back exactly as it was read.
      if (!ParseReal(value, v, 360.0)) {
        err = "bad rotation step: " + std::string(value);
        return false;
      }
      block->rot = std::string(Trim(value));
      return true;
    }
    if (key == "HFLIP") return integer(block->hflip);
    if (key == "VFLIP") return integer(block->vflip);
    if (key == "PREFLIP") return integer(block->preflip);
    if (key == "LTILT") return real(block->ltilt);
    if (key == "RTILT") return real(block->rtilt);
    return true;
  }
  if (key == "UNIT") {
    in.unit = std::string(Trim(value));
    return true;
  }
  if (key == "SCALE") return real(in.scale);
  if (key == "WIDTH") return real(in.width);
  if (key == "GAP") return real(in.gap);
  if (key == "TSALV") return real(in.tsalv);
  if (key == "BSALV") return real(in.bsalv);
  if (key == "LSALV") return real(in.lsalv);
  if (key == "LENGTH") return real(in.length);
  return true;
}

}  // namespace

// The caller must pass err empty: any text in it after the loop counts as a failure. On failure
// result is left untouched.
bool ParseNestMarkerInput(std::string_view text, NestMarkerInput& result, std::string& err) {
  if (text.size() > kMaxFileBytes) {
    err = "the marker input is too large";
    return false;
  }
  NestMarkerInput in;
  // Drops the default so that a missing UNIT and an empty one are treated alike; both become INCH
  // after the loop.
  in.unit.clear();
  DxfPairs pairs(text);
  int code;
  std::string_view value;
  enum class Sec { None, Entities, Blocks } sec = Sec::None;
  enum class Ent { None, Text, Insert, Polyline, Vertex } ent = Ent::None;
  std::string layer;
  std::string textValue;
  // Points into in.blocks. It stays valid because a block is added only while none is open, so the
  // vector cannot grow under it.
  NestBlock* block = nullptr;
  bool blockHasOutline = false;
  bool inPolyline = false;
  double vx = 0.0, vy = 0.0;
  bool haveX = false, haveY = false;
  // Maps a block number to its index in in.blocks; unlike pointers, indexes stay right when the
  // vector grows.
  std::map<int, std::size_t> byNumber;
  std::size_t vertices = 0;
  long copies = 0;
  bool eof = false;
  std::string insertName;
  bool awaitSectionName = false;

  // Ends the entity being read.
  auto finishEntity = [&]() -> bool {
    // An entity has no end mark of its own, so its fields are gathered while its pairs arrive and
    // are used only here, when the next group code 0 or the end of the input shows that it is
    // complete.
    switch (ent) {
      case Ent::Text:
        if (layer == "TESSALY_SETTINGS" && !ApplySetting(textValue, in, block, err)) return false;
        break;
      case Ent::Insert: {
        long n;
        if (!ParseInt(insertName, n, SHRT_MIN, SHRT_MAX)) {
          err = "an INSERT names no block number: " + insertName;
          return false;
        }
        // The lookup goes by value, so "07" finds block 7. The block must already have been read;
        // an INSERT ahead of its block is refused as unknown.
        auto it = byNumber.find(static_cast<int>(n));
        if (it == byNumber.end()) {
          err = "an INSERT names an unknown block: " + insertName;
          return false;
        }
        if (++copies > kMaxCopies) {
          err = "too many copies";
          return false;
        }
        ++in.blocks[it->second].copies;
        break;
      }
      case Ent::Vertex:
        if (!haveX || !haveY) {
          err = "a vertex without both coordinates";
          return false;
        }
        if (++vertices > kMaxVertices) {
          err = "too many vertices";
          return false;
        }
        // The block is set here: a vertex starts only inside an open block's polyline, and neither
        // ENDBLK nor ENDSEC is accepted before that polyline has ended.
        block->outline.Add(point2d(vx, vy));
        break;
      default:
        break;
    }
    ent = Ent::None;
    return true;
  };

  while (!eof && pairs.Next(code, value, err)) {
    if (code == 0) {
      // Must run before layer and textValue are cleared and before the block can be closed, since
      // the finished entity still needs all three.
      if (!finishEntity()) return false;
      layer.clear();
      textValue.clear();
      if (value == "SECTION") {
        if (sec != Sec::None) {
          err = "a section inside a section";
          return false;
        }
        awaitSectionName = true;
      } else if (value == "ENDSEC") {
        if (sec == Sec::None || block) {
          err = "an unexpected ENDSEC";
          return false;
        }
        sec = Sec::None;
      } else if (value == "EOF") {
        // Ends the loop; whatever follows is not read.
        eof = true;
      } else if (sec == Sec::Blocks && value == "BLOCK") {
        if (block) {
          err = "a block inside a block";
          return false;
        }
        if (in.blocks.size() >= kMaxBlocks) {
          err = "too many blocks";
          return false;
        }
        in.blocks.emplace_back();
        block = &in.blocks.back();
        // INT_MIN marks a block that has no number yet. Names are limited to 16 bits, so no real
        // number can equal it.
        block->number = INT_MIN;
        blockHasOutline = false;
      } else if (sec == Sec::Blocks && value == "ENDBLK") {
        if (!block || inPolyline) {
          err = "an unexpected ENDBLK";
          return false;
        }
        if (block->number == INT_MIN) {
          err = "a block without a number";
          return false;
        }
        if (!blockHasOutline) {
          err = cformat::Format("block %d has no outline", block->number);
          return false;
        }
        block = nullptr;
      } else if (block && value == "POLYLINE") {
        if (blockHasOutline || inPolyline) {
          err = cformat::Format("block %d has more than one outline", block->number);
          return false;
        }
        inPolyline = true;
        ent = Ent::Polyline;
      } else if (block && inPolyline && value == "VERTEX") {
        // Both flags are reset for each vertex, so a missing coordinate cannot be filled silently
        // from the previous one.
        ent = Ent::Vertex;
        haveX = haveY = false;
      } else if (block && inPolyline && value == "SEQEND") {
        inPolyline = false;
        blockHasOutline = true;
      } else if (value == "TEXT") {
        ent = Ent::Text;
      } else if (sec == Sec::Entities && !block && value == "INSERT") {
        ent = Ent::Insert;
        insertName.clear();
      }
      continue;
    }
    // The name must be in the pair right after SECTION. Until it is read, sec stays None, so an
    // ENDSEC in its place is refused.
    if (awaitSectionName) {
      if (code != 2) {
        err = "a section without a name";
        return false;
      }
      if (value == "ENTITIES") sec = Sec::Entities;
      else if (value == "BLOCKS") sec = Sec::Blocks;
      else {
        err = "an unknown section: " + std::string(value);
        return false;
      }
      awaitSectionName = false;
      continue;
    }
    // The first group 2 of a block, ahead of its entities, is its name. Requiring that no entity
    // is being read keeps a group 2 inside a TEXT from being taken for it.
    if (sec == Sec::Blocks && block && !inPolyline && ent == Ent::None && code == 2 && block->number == INT_MIN) {
      long n;
      if (!ParseInt(value, n, SHRT_MIN, SHRT_MAX)) {
        err = "a block name that is no number: " + std::string(value);
        return false;
      }
      if (byNumber.count(static_cast<int>(n))) {
        err = "block " + std::string(value) + " appears twice";
        return false;
      }
      block->number = static_cast<int>(n);
      // The open block is the last one added, hence size minus one.
      byNumber[block->number] = in.blocks.size() - 1;
      continue;
    }
    // Codes an entity has no use for are ignored, and so are the pairs of unrecognised entities,
    // which arrive here with ent at None.
    switch (ent) {
      case Ent::Text:
        if (code == 8) layer = std::string(value);
        else if (code == 1) textValue = std::string(value);
        break;
      case Ent::Insert:
        if (code == 2) insertName = std::string(value);
        break;
      case Ent::Vertex:
        if (code == 10 || code == 20) {
          double v;
          if (!ParseReal(value, v)) {
            err = "a bad coordinate: " + std::string(value);
            return false;
          }
          (code == 10 ? vx : vy) = v;
          (code == 10 ? haveX : haveY) = true;
        }
        break;
      default:
        break;
    }
  }
  // Next returns false both at the end and on a bad group code; only err tells the two apart.
  if (!err.empty()) return false;
  if (!finishEntity()) return false;
  if (!eof || sec != Sec::None || block) {
    err = "the marker input ends early";
    return false;
  }
  if (in.unit.empty()) in.unit = "INCH";
  // Also catches a missing WIDTH, which leaves the default of zero.
  if (!(in.width > 0.0)) {
    err = "the marker input gives no strip width";
    return false;
  }
  if (in.gap < 0.0 || in.tsalv < 0.0 || in.bsalv < 0.0 || in.lsalv < 0.0 || in.length < 0.0) {
    err = "a negative clearance or length";
    return false;
  }
  for (NestBlock& b : in.blocks) {
    // The outline is closed: its last vertex repeats the first.
    const int n = b.outline.GetSize();
    // Removes a repeated closing vertex before counting, then closes the outline again, so open
    // and closed input end up alike: a square given as 4 or 5 vertices is stored as 5. A line
    // there and back, 3 vertices with the last equal to the first, shrinks to 2 and fails.
    if (n > 1 && b.outline[0] == b.outline[n - 1]) b.outline.SetSize(n - 1);
    if (b.outline.GetSize() < 3) {
      err = cformat::Format("block %d has fewer than three vertices", b.number);
      return false;
    }
    b.outline.Add(b.outline[0]);
  }
  result = std::move(in);
  return true;
}

bool ReadNestMarkerInput(const std::string& path, NestMarkerInput& out, std::string& err) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    err = "cannot read " + path;
    return false;
  }
  return ParseNestMarkerInput(text, out, err);
}
