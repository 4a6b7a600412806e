/*
 * Closes a test once: clearing tested first makes a second call return false.
 */
#include "translator/breakrecord.h"

bool BreakRecord::EndPrimitive() {
  if (!tested) return false;
  tested = false;
  if (state != kApproaching) return false;
  state = kFound;
  if (Active()) result |= kReached;
  commandOffset = 0;
  return true;
}
