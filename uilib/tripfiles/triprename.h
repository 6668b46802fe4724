#pragma once

#include <string>

class wxWindow;

// Moves a trip file to the path a header correction gave it. Never replaces a file: when one
// exists at the new path, or the move fails, both files stay as they are and a box under
// "Ошибка" over the parent names both paths. True only when the file was moved; the same path
// moves nothing and is false.
bool RenameCorrectedTrip(wxWindow* parent, const std::wstring& from, const std::wstring& to);
