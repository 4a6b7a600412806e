#include "nestio/nestwork.h"

#include <algorithm>
#include <cmath>

#include "nestio/nestmarker.h"
#include "nestio/nesttext.h"
#include "platform/cformat.h"

using namespace nestio;

std::string NestFormatLength(double length) {
  if (!std::isfinite(length)) return "0";
  const double a = std::fabs(length);
  int digits = a >= 1.0 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 1;
  int decimals = std::max(0, 6 - digits);
  std::string s = cformat::Format("%.*f", decimals, length);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

bool FormatNestWorkFile(const NestWork& work, std::string& out) {
  const std::string& t = work.tempDir;
  if (t.find_first_of("\"\r\n") != std::string::npos) return false;
  const std::string q = "\"";
  std::string s;
  s += "NESTING-WORK-FILE\n";
  s += "// Automatically generated tessaly server session file, do not edit\n";
  s += "\n";
  s += "SET_LOG " + q + t + kNestLogFileName + q + "\n";
  s += "IMPORT DXF " + q + t + kNestMarkerFileName + q + "\n";
  s += "BEGIN_TASK\n";
  if (!t.empty()) {
    s += "   MARKER_FILE_DIRECTORY " + q + t + q + "\n";
    s += "   SESSION_FILE_DIRECTORY " + q + t + q + "\n";
  }
  s += "\n   BEGIN_MARKER_FILE\n      autonest.dat\n   END_MARKER_FILE\n\n";
  s += "   BEGIN_AUTOMATIC_ACTIONS\n";
  const int minutes = std::clamp(work.minutes, 0, 999);
  switch (work.action) {
    case NestAction::Draft:
      s += "      NEST_COMPLETE_QUICK\n";
      break;
    case NestAction::Complete:
      s += cformat::Format("      NEST_COMPLETE MIN_EFF= %d MAX_EFF= %d TIME= %d NUM_SAVE= 1 OPTIONALS= %d\n", 0,
                           100, minutes, 0);
      break;
    case NestAction::FitTable:
      s += "      FIXED_LENGTH_COMPLETE LENGTH= " + NestFormatLength(work.length) +
           cformat::Format(" TIME= %d NUM_SAVE= 1 UNIT= INCH\n", minutes);
      break;
  }
  s += "   END_AUTOMATIC_ACTIONS\n";
  s += "END_TASK\n\nEND_WORK_FILE\n";
  out.clear();
  AppendCrlf(out, s);
  return true;
}

bool WriteNestWorkFile(const std::string& path, const NestWork& work) {
  std::string text;
  return FormatNestWorkFile(work, text) && WriteTextFile(path, text);
}

namespace {

// The text between the double quotes after a keyword.
bool QuotedArgument(std::string_view rest, std::string& out) {
  rest = Trim(rest);
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return false;
  out = std::string(rest.substr(1, rest.size() - 2));
  return out.find('"') == std::string::npos;
}

// "KEY= value" pairs of an action line.
bool ActionValue(const std::vector<std::string_view>& words, std::string_view key, std::string_view& value) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == key) {
      value = words[i + 1];
      return true;
    }
  return false;
}

}  // namespace

bool ParseNestWorkFile(std::string_view text, NestWork& result, std::string& err) {
  if (text.size() > (1u << 20)) {
    err = "the work file is too large";
    return false;
  }
  const auto lines = SplitLines(text);
  if (lines.empty() || Trim(lines[0]) != "NESTING-WORK-FILE") {
    err = "not a work file";
    return false;
  }
  NestWork w;
  bool haveAction = false, inActions = false, ended = false;
  for (std::size_t i = 1; i < lines.size() && !ended; ++i) {
    const std::string_view line = Trim(lines[i]);
    if (line.empty() || line.substr(0, 2) == "//") continue;
    const std::size_t sp = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, sp);
    const std::string_view rest = sp == std::string_view::npos ? std::string_view() : line.substr(sp);
    auto path = [&](std::string& field) {
      if (!QuotedArgument(rest, field)) {
        err = cformat::Format("line %zu: a quoted path was expected", i + 1);
        return false;
      }
      return true;
    };
    if (word == "SET_LOG") {
      if (!path(w.logPath)) return false;
    } else if (word == "IMPORT") {
      std::string_view r = Trim(rest);
      if (r.substr(0, 3) != "DXF") {
        err = cformat::Format("line %zu: only DXF can be imported", i + 1);
        return false;
      }
      if (!QuotedArgument(r.substr(3), w.markerPath)) {
        err = cformat::Format("line %zu: a quoted path was expected", i + 1);
        return false;
      }
    } else if (word == "MARKER_FILE_DIRECTORY") {
      if (!path(w.markerDir)) return false;
    } else if (word == "SESSION_FILE_DIRECTORY") {
      if (!path(w.sessionDir)) return false;
    } else if (word == "BEGIN_AUTOMATIC_ACTIONS") {
      inActions = true;
    } else if (word == "END_AUTOMATIC_ACTIONS") {
      inActions = false;
    } else if (word == "END_WORK_FILE") {
      ended = true;
    } else if (inActions && !haveAction) {
      std::vector<std::string_view> words;
      for (std::string_view r = line; !r.empty();) {
        const std::size_t b = r.find_first_of(" \t");
        if (b != 0) words.push_back(r.substr(0, b));
        if (b == std::string_view::npos) break;
        r.remove_prefix(b + 1);
      }
      std::string_view v;
      long minutes = 0;
      if (word == "NEST_COMPLETE_QUICK") {
        w.action = NestAction::Draft;
        w.minutes = 0;
      } else if (word == "NEST_COMPLETE" || word == "FIXED_LENGTH_COMPLETE") {
        w.action = word == "NEST_COMPLETE" ? NestAction::Complete : NestAction::FitTable;
        if (!ActionValue(words, "TIME=", v) || !ParseInt(v, minutes, 0, 999)) {
          err = cformat::Format("line %zu: the action gives no time", i + 1);
          return false;
        }
        w.minutes = static_cast<int>(minutes);
        if (w.action == NestAction::FitTable) {
          if (!ActionValue(words, "LENGTH=", v) || !ParseReal(v, w.length) || !(w.length > 0.0)) {
            err = cformat::Format("line %zu: the action gives no length", i + 1);
            return false;
          }
        }
      } else {
        err = "an unknown action: " + std::string(word);
        return false;
      }
      haveAction = true;
    }
  }
  if (!ended || !haveAction || w.markerPath.empty()) {
    err = "the work file is incomplete";
    return false;
  }
  result = std::move(w);
  return true;
}

bool ReadNestWorkFile(const std::string& path, NestWork& out, std::string& err) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    err = "cannot read " + path;
    return false;
  }
  return ParseNestWorkFile(text, out, err);
}
