/*
 * Gives the cut task its MFC run-time class data, with delete selection as base.
 */
#include "editor/tasks/tecutselection.h"

IMPLEMENT_DYNAMIC(TECutSelection, TEDeleteSelection)
