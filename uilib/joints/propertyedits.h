#pragma once

// Reading and ending the edits of the joint property grids.

#include <optional>

class wxPropertyGrid;
class wxVariant;

// The whole number a property holds (a choice's code or an integer's value); none for a value of
// another kind, such as one that is unspecified.
std::optional<long long> GetPropertyNumber(const wxVariant& value);

// Ends the edit open in the grid before it shows another record: a value typed and not yet
// entered is taken (and checked) as if entered, so that it reaches the record it was typed for;
// one that is refused is dropped.
void FinishGridEdit(wxPropertyGrid& grid);
