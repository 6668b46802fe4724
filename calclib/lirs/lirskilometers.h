#pragma once

// The kilometre rating table of a ЛИРС geometry package.

#include <utility>

class VRatedKm;

// The metres of a rated part as the table gives them: the metre at its lower coordinate, and that
// plus its length (single precision), negative on a kilometre counted downwards.
std::pair<float, float> GetLirsRatedMetres(const VRatedKm& km);
