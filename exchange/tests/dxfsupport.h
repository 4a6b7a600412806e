// What the exchange tests share: DXF text built from groups, files read from memory or
// from the fixtures, the patterns a read gives, a scripted Yes/No answer, and a folder
// of a test's own for the files it writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entities/entity.h"
#include "exchange/dxffile.h"
#include "exchange/question.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"

namespace dxftest {

// One group: the code right-aligned in three columns as writers do, then the value.
inline std::string G(int code, const std::string& value) {
  char head[16];
  std::snprintf(head, sizeof head, "%3d\n", code);
  return head + value + "\n";
}
inline std::string G(int code, double value) {
  char v[64];
  std::snprintf(v, sizeof v, "%.10g", value);
  return G(code, std::string(v));
}

inline std::string Section(const std::string& name, const std::string& body) {
  return G(0, "SECTION") + G(2, name) + body + G(0, "ENDSEC");
}
inline std::string File(const std::string& sections) { return sections + G(0, "EOF"); }

inline std::string Polyline(const std::vector<std::pair<double, double>>& pts, int flags,
                            const std::vector<double>& bulges = {}, const std::string& extra = "") {
  std::string s = G(0, "POLYLINE") + G(8, "0") + extra + G(66, "1") + G(70, std::to_string(flags));
  for (size_t i = 0; i < pts.size(); ++i) {
    s += G(0, "VERTEX") + G(8, "0") + G(10, pts[i].first) + G(20, pts[i].second);
    if (i < bulges.size() && bulges[i] != 0.0) s += G(42, bulges[i]);
  }
  return s + G(0, "SEQEND");
}

// How often what occurs in text.
inline int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

inline std::string JsonEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Leaves a written file, when QM_DXF_OUT names a folder, for the outside readers'
// check (outside_check.py), with what they must find in it: the block names in order,
// the count of each entity kind and the texts.
inline void ForOutsideReader(const std::string& written, const std::string& name) {
  const char* dir = std::getenv("QM_DXF_OUT");
  if (!dir || !*dir) return;
  std::filesystem::create_directories(dir);
  const std::string text = testsupport::ReadAll(written);
  std::ofstream(std::filesystem::path(dir) / name, std::ios::binary) << text;
  auto names = [&](const std::string& head, const std::string& valueHead) {
    std::string list;
    bool first = true;
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
      const size_t s = text.find(valueHead, at) + valueHead.size();
      list += std::string(first ? "" : ", ") + "\"" + JsonEscape(text.substr(s, text.find('\n', s) - s)) + "\"";
      first = false;
    }
    return list;
  };
  std::string json = "{\"blocks\": [" + names("  0\nBLOCK\n", "\n  2\n") + "], \"counts\": {";
  bool first = true;
  for (const char* kind : {"POLYLINE", "VERTEX", "LINE", "ARC", "CIRCLE", "POINT", "TEXT", "INSERT"}) {
    json += std::string(first ? "" : ", ") + "\"" + kind + "\": " +
            std::to_string(CountOf(text, std::string("  0\n") + kind + "\n"));
    first = false;
  }
  json += "}, \"texts\": [" + names("  0\nTEXT\n", "\n 1\n") + "]}\n";
  std::ofstream(std::filesystem::path(dir) / (name + ".json")) << json;
}

inline std::string Fixture(const char* name) {
  return testsupport::ReadAll(std::filesystem::path("data") / name);
}

// Answers every question with the given answer and counts them.
struct ScriptedQuestion : IQuestion {
  explicit ScriptedQuestion(int a) : answer(a) {}
  int AskYesNo(const char* text) override {
    asked.push_back(text);
    return answer;
  }
  int answer;
  std::vector<std::string> asked;
};

// The patterns a read hands over, destroyed with the object.
struct Patterns {
  PatternList list;
  ~Patterns() { list.DestroyAll(); }
  int Count() const { return list.GetCount(); }
  EPattern* operator[](int i) const { return list.PartPtr(i); }
};

// A reader set up by the caller, fed the text as a file of that name.
inline void ReadText(CDxfFile& f, const std::string& text, const char* path = "/tmp/test.dxf") {
  CMemFile mem(std::vector<BYTE>(text.begin(), text.end()));
  f.ReadFrom(mem, path);
}

inline void ReadInto(Patterns& out, const std::string& text, const char* path = "/tmp/test.dxf",
                     void (*setup)(CDxfFile&) = nullptr) {
  CDxfFile f;
  if (setup) setup(f);
  ReadText(f, text, path);
  f.GetPatterns(out.list);
}

// The string id a reader's generic error carries, or the cause of another failure as a
// negative number; 0 when reading succeeds.
inline long ErrorOf(const std::string& text, void (*setup)(CDxfFile&) = nullptr,
                    long* line = nullptr) {
  CDxfFile f;
  if (setup) setup(f);
  try {
    ReadText(f, text);
    Patterns p;
    f.GetPatterns(p.list);
  } catch (const CFileException& e) {
    if (line) *line = f.GetLineCount();
    return e.m_cause == CFileException::genericException ? e.m_lOsError : -e.m_cause;
  }
  return 0;
}

// Elements of a pattern, in list order.
inline std::vector<entity*> Elements(const EPattern& p) {
  std::vector<entity*> out;
  const CEntityList& l = p.GetEntList();
  for (POSITION pos = l.GetHeadPosition(); pos;) out.push_back(l.GetNextEntity(pos));
  return out;
}

// A fresh profile in memory for the duration of a test.
struct ProfileScope {
  ProfileScope() : settings(std::make_shared<MemorySettings>()) { SetProfile(settings); }
  ~ProfileScope() { SetProfile(std::make_shared<MemorySettings>()); }
  std::shared_ptr<MemorySettings> settings;
};

// A folder of the test's own, made empty and removed afterwards.
struct ScratchFolder {
  ScratchFolder() {
    path = std::filesystem::temp_directory_path() /
           ("qm_exchange_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  std::filesystem::path path;
};

// A file's bytes, empty when it cannot be read.
inline std::vector<BYTE> FileBytes(const std::string& path) {
  const std::string s = testsupport::ReadAll(path);
  return std::vector<BYTE>(s.begin(), s.end());
}

}  // namespace dxftest
