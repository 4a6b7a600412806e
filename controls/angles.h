// The angle constants of the dialogs' fields, with the digits the fields have always
// used: a value typed in degrees converts and is limited exactly as before.
#pragma once

namespace angles {

// A full turn, radians: the limit of angle fields.
constexpr double kTurn = 6.28318530718;
constexpr double kRadToDeg = 57.29577951308;
constexpr double kDegToRad = 0.017453292519944003;

}  // namespace angles
