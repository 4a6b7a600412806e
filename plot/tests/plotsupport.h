// What the plot tests share: a port that keeps the lines it is sent, a status window
// that records what the job tells it, the stroke font and a fresh profile, and small
// pieces, copies and tables to plot.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "geometry/cpoly.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/patternlist.h"
#include "model/table.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "plot/plotport.h"
#include "plot/plotstatus.h"
#include "plot/plotter.h"
#include "plotfont_res.h"

namespace plottest {

// Keeps every line (without its CR LF). A line can be made to fail, and the port can
// be told to take only a few bytes at a time, or none.
class MemoryPort : public PlotPort {
 public:
  bool IsOpen() const override { return open; }
  long Write(const char* data, long count) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (failAll) {
      error = "disk full";
      return -1;
    }
    if (refuse > 0) {
      --refuse;
      return 0;
    }
    if (refuseWhile && refuseWhile()) return 0;
    if (take && !take(data, count)) return 0;
    const long n = chunk > 0 && count > chunk ? chunk : count;
    pending.append(data, static_cast<size_t>(n));
    size_t end;
    while ((end = pending.find("\r\n")) != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 2);
      if (failLine && failLine(line)) {
        error = "write failed";
        return -1;
      }
      lines.push_back(line);
    }
    return n;
  }
  bool Close() override {
    open = false;
    closed = true;
    return true;
  }
  CString Error() const override { return error.c_str(); }

  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
  }

  bool open = true;
  bool closed = false;
  bool failAll = false;
  int refuse = 0;                                   // writes answered with 0
  long chunk = 0;                                   // bytes taken per write, 0: all
  std::function<bool(const std::string&)> failLine;  // this line's write fails
  std::function<bool()> refuseWhile;                // takes nothing while true
  std::function<bool(const char*, long)> take;      // takes only what this accepts
  std::string error;
  mutable std::mutex mutex;
  std::vector<std::string> lines;
  std::string pending;
};

// Records every call as a short text ("post 1041", "status Reached end of table").
class RecordingStatus : public PlotStatus {
 public:
  void Post(int message, long param) override { Log("post " + std::to_string(message) + (param ? " " + std::to_string(param) : "")); }
  void CommandSent(const CString& line) override {
    std::lock_guard<std::mutex> lock(mutex);
    commands.push_back(line.str());
  }
  void AddStatus(const CString& text) override { Log("status " + text.str()); }
  void AddReason(const CString& text) override { Log("reason " + text.str()); }
  void ShowWaitForOnline() override { Log("wait online"); }
  void ShowWaitForStart() override { Log("wait start"); }
  void ShowNextMaterial() override { Log("next material"); }
  void ShowNextFrame() override { Log("status Reposition For Next Frame ..."); }
  void ShowCopyOutOfBounds() override { Log("reason Copy Out Of Bounds..."); }
  void ShowRestartForNextPass() override { Log("status Re-Start when ready for next pass..."); }
  void ShowImageNumber(int n) override { Log("image " + std::to_string(n)); }
  void SetTitle(const CString& title) override { Log("title " + title.str()); }
  void EnableStart(bool enable) override { Log(enable ? "start on" : "start off"); }
  void SetItemText(int id, const CString& text) override { Log("item " + std::to_string(id) + " " + text.str()); }
  void SetMaterial(Material* m) override { Log("material " + (m ? m->m_Name.str() : std::string("none"))); }
  void SetNextMaterial(Material* m) override { Log("next " + (m ? m->m_Name.str() : std::string("none"))); }
  void ShowCloseButton() override { Log("close button"); }
  void RequestClose() override { Log("close request"); }
  int GetImageCount() const override { return imageCount; }
  bool GetCloseAfterPlotting() const override { return closeAfter; }
  bool IsCancelled() const override { return cancelled; }
  void SetCancelled(bool c) override { cancelled = c; }

  std::vector<std::string> Events() const {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : Events()) n += e == event;
    return n;
  }
  bool Has(const std::string& event) const { return Count(event) > 0; }

  int imageCount = 1;
  bool closeAfter = true;
  bool cancelled = false;
  std::vector<std::string> commands;

 private:
  void Log(std::string e) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(std::move(e));
  }
  mutable std::mutex mutex;
  std::vector<std::string> events;
};

// A fresh profile and the stroke font, as the program has them; message boxes are
// recorded.
class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshProfile();
    messages().clear();
    saved = Plotter::ShowMessage;
    Plotter::ShowMessage = [](const char* text, unsigned) { messages().push_back(text); };
  }
  void TearDown() override {
    Plotter::ShowMessage = saved;
    SetProfile(std::make_shared<MemorySettings>());
  }
  void FreshProfile() {
    profile = std::make_shared<MemorySettings>();
    SetProfile(profile);
  }
  static std::vector<std::string>& messages() {
    static std::vector<std::string> m;
    return m;
  }

  // A port attached to p, kept by p; the pointer stays valid while p holds it.
  static MemoryPort* Attach(Plotter& p, PORT_TYPE type = LOG_FILE) {
    auto port = std::make_unique<MemoryPort>();
    MemoryPort* raw = port.get();
    p.SetPort(type);
    p.AttachOutput(std::move(port));
    return raw;
  }

  std::shared_ptr<MemorySettings> profile;
  Plotter::MessageFn saved = nullptr;
  CResourceModule font{"Quillomar", {{"PLOTFONT", kPlotFont, kPlotFontSize}}, true};
};

// A closed polyline through the points (the first repeated at the end).
inline EPoly* ClosedPoly(std::initializer_list<point2d> pts, unsigned plotType = 0) {
  CPoly poly;
  for (const point2d& p : pts) poly.Add(p);
  poly.Add(*pts.begin());
  auto* e = new EPoly(poly);
  e->SetClosed(true);
  e->SetPlotType(plotType, false);
  return e;
}

// A pattern of the given elements, its perimeter ordered.
inline EPattern* Pattern(const char* name, std::initializer_list<entity*> elements) {
  CEntityList list;
  for (entity* e : elements) list.AddTail(e);
  auto* p = new EPattern(list);
  POSITION last = nullptr;
  if (p->OrderPerimeter(last)) {
    p->SetClosed(true);
    p->MakePerim();
  }
  p->SetName(name);
  return p;
}

// A placed copy on the table, its elements placed.
inline Copy* Place(CTable& table, EPattern* pattern, point2d at, bool selected = false) {
  auto* c = new Copy(at, angle(0.0), pattern, false);
  c->SetSelected(selected);
  c->UpdateData();
  table.AddCopy(c);
  return c;
}

// Patterns and materials of one job, deleted with it.
struct Job {
  PatternList patterns;
  MaterialList materials;
  ~Job() {
    materials.DestroyAll();
    patterns.DestroyAll();
  }
  EPattern* Add(EPattern* p) {
    patterns.AddTail(p);
    return p;
  }
  Material* NewMaterial(const char* name, int tables) {
    auto* m = new Material;
    m->m_Name = name;
    for (int i = 1; i < tables; ++i) m->m_Tables.Add(new CTable);
    materials.AddTail(m);
    return m;
  }
};

// A 10-inch square piece, its origin at the centre.
inline EPattern* SquarePiece(Job& job, const char* name = "Square", unsigned plotType = 0) {
  return job.Add(Pattern(name, {ClosedPoly({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, plotType)}));
}

inline std::string ReadFile(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// Lines of `all` from the first equal to `from`, up to and including the first equal
// to `to` after it.
inline std::vector<std::string> Between(const std::vector<std::string>& all, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  bool in = false;
  for (const auto& l : all) {
    if (!in && l == from) in = true;
    if (in) out.push_back(l);
    if (in && l == to && out.size() > 1) break;
  }
  return out;
}

inline int CountLines(const std::vector<std::string>& all, const std::string& line) {
  int n = 0;
  for (const auto& l : all) n += l == line;
  return n;
}

}  // namespace plottest
