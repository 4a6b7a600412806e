// What the test plug-ins were asked: the tests hand a probe in where the protocol has
// a window pointer (menu, frame), and the plug-in notes each call in it.
#pragma once

#include <string>
#include <vector>

#include "model/dllfunclist.h"

struct PlugInProbe {
  std::vector<std::string> calls;
};

template <class Window>
Window* ProbeAs(PlugInProbe& probe) {
  return reinterpret_cast<Window*>(&probe);
}

template <class Window>
void Note(Window* window, const std::string& call) {
  if (window) reinterpret_cast<PlugInProbe*>(window)->calls.push_back(call);
}

// Command ids and keys the test managers answer.
constexpr unsigned kSharedCommand = 34001;   // answered by both test managers
constexpr unsigned kPatOnlyCommand = 34002;  // answered by the pattern plug-in only
constexpr unsigned kPatKey = 'P';
constexpr unsigned kEditKey = 'E';
constexpr unsigned kTemplateId = 900;
