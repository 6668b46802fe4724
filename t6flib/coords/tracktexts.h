#pragma once

// Texts of the kilometre direction, the direction of motion, the rail side, the kinds of a
// ride and the element types of data blocks. Direction and side codes are -1 and 1; any
// other value means "not determined".

#include <string>

std::wstring DirectionName(int direction);
std::wstring MoveDirectionName(int direction);
std::wstring SideName(int side);
std::wstring SideShortName(int side);

std::wstring RideKindName(int kind);
std::wstring RideKindShortName(int kind);

std::wstring ElementTypeName(int type);

// One code is 1 and the other -1.
bool IsOppositeDirection(int a, int b);
int ReverseDirection(int direction);
// The value with its sign changed when the two codes are opposite.
int OrientBySides(int value, int a, int b);
