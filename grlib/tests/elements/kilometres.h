#pragma once

#include "grlib/providers/coordinatesdata.h"

#include <memory>

// The kilometre marks of an a-priori description of kilometres first .. first + count - 1, each
// kmLength long from X 0 and made of picketsPerKm pickets numbered from 1.
std::shared_ptr<VCoordinatesData> MakeKilometres(int first, int count, double kmLength, int picketsPerKm);
