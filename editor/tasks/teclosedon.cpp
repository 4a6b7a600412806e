/*
 * Registers TEClosedOn with its base; the step itself runs in TEClosedOff.
 */
#include "editor/tasks/teclosedon.h"

IMPLEMENT_DYNAMIC(TEClosedOn, TEClosedOff)
