#pragma once

#include <optional>

class wxVariant;

// The whole number a property holds (a choice's code or an integer's value); none for a value of
// another kind, such as one that is unspecified.
std::optional<long long> GetPropertyNumber(const wxVariant& value);
