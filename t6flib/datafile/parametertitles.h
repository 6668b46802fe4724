#pragma once

#include <string>

// The titles of parameter codes come from the parameter registry, which lives in a library
// above this one; the registry installs its lookup here when the program starts. Without it,
// and for a code the lookup does not know, the title is "Неизвестный параметр".
using VParameterTitleLookup = std::wstring (*)(int code);

void SetParameterTitleLookup(VParameterTitleLookup lookup);
std::wstring LookUpParameterTitle(int code);
