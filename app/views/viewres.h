// The resources of the table window's bars and pickers that are looked up by name:
// the move pad's arrow pictures ("UPU", "DOWNX", ...).
#pragma once

#include "platform/uires.h"

// The picture of that name, or null.
const PictureRes* FindViewPicture(const char* name);
