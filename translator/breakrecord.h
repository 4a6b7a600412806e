// The break point of a restart search and the detector's state: which events end a step
// (flags), which have happened (result bits), and how close the path has come so far.
#pragma once

#include "translator/jobemitter.h"

class BreakRecord {
 public:
  // Flag and result bits.
  enum {
    kReached = 0x001,      // the break point was passed; a position break is active
    kPenDown = 0x002,
    kEveryCommand = 0x004,
    kError = 0x008,
    kLineReached = 0x010,
    kCommandReached = 0x020,
    kTool = 0x040,
    kRefused = 0x400,      // the host refused output
    kRememberMask = 0x07F  // any of these flags keeps pen and port lines for a restart
  };
  // Detector states.
  enum { kIdle = 0, kSearching = 1, kApproaching = 2, kFound = 3 };

  // Adds the bits that are also flags to the result, while armed.
  void Signal(int bits) {
    if (armed) result |= bits & flags;
  }
  // A position break is tested.
  bool Active() const { return armed && (flags & kReached); }
  // Ends a primitive: a tested one that was still approaching is the break.
  bool EndPrimitive();

  Point3 point;
  int state = kIdle;
  int breakLine = 0;
  int breakCommand = 0;
  int flags = kRefused;
  int result = 0;
  int axisMask = 0;
  double tolerance = 0;
  double lastDistance = 0;
  int commandOffset = 0;  // bytes from the step's buffer to the command being run
  int commandCount = 0;
  bool armed = true;
  bool tested = false;
  bool firstHit = true;
};
