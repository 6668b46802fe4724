#pragma once

// Overstep type codes and their vocabulary. A code keeps its base type in the low 24 bits;
// bits 24 to 26 mark a variant of the base type.

#include <cstdint>
#include <map>
#include <string>

constexpr std::int32_t OVERSTEP_BASE_MASK = 0x00FFFFFF;
constexpr std::int32_t OVERSTEP_VARIANT_M = 1 << 24;   // printed as "м "
constexpr std::int32_t OVERSTEP_VARIANT_IS = 1 << 25;  // printed as "ис "
constexpr std::int32_t OVERSTEP_VARIANT_GR = 1 << 26;  // printed as "гр "

// Short Russian name of every overstep type, in ascending code order. Code 0 has the empty
// name and comes first, so a lookup that falls back to the first entry yields the empty name.
// Names repeat on purpose: a name-to-code search must take the smallest code.
extern const std::map<std::int32_t, std::wstring> OVERSTEP_SHORT_NAMES;

// Code of the overstep type in the outside defect classifier, for the types that have one.
// The code of type 101 carries a leading blank as the classifier's receivers were given it.
extern const std::map<std::int32_t, std::wstring> OVERSTEP_CLASSIFIER_CODES;
