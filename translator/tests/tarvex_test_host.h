// A host for the translator's tests: it collects every record it is sent and answers as
// a script says, and it keeps the pauses the translator asked for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "translator/tarvex.h"

struct TestHost {
  TarvexHost host{&TestHost::Notify, &TestHost::Sleep, this};
  // Each output line as sent (one entry per completed hand-over), and markers for the
  // job records: "<start>" and "<end>".
  std::vector<std::string> lines;
  std::vector<int> sleeps;
  int sends = 0;
  // Answer to an output record; by default all bytes are taken.
  std::function<intptr_t(const TarvexNotify&)> answer;
  std::string pending;

  std::string Text() const {
    std::string s;
    for (const auto& l : lines)
      if (l[0] != '<') s += l;
    return s;
  }

  static intptr_t Notify(TarvexHost* h, const TarvexNotify* rec) {
    auto* self = static_cast<TestHost*>(h->user);
    if (rec->code != TARVEX_NOTIFY_OUTPUT) return 0;
    if (rec->subcode == TARVEX_JOB_START) {
      self->lines.push_back("<start>");
      return 0;
    }
    if (rec->subcode == TARVEX_JOB_END) {
      self->lines.push_back("<end>");
      return 0;
    }
    ++self->sends;
    intptr_t taken = self->answer ? self->answer(*rec) : rec->count;
    if (taken > 0) {
      self->pending.append(rec->data, static_cast<size_t>(taken < rec->count ? taken : rec->count));
      if (taken >= rec->count) {
        self->lines.push_back(self->pending);
        self->pending.clear();
      }
    }
    return taken;
  }
  static void Sleep(TarvexHost* h, int ms) { static_cast<TestHost*>(h->user)->sleeps.push_back(ms); }
};
