#pragma once

// Names of track component types as reports show them; a code without a name gives
// "Некорректное значение". The names are those of the joint inspection's choice lists.

#include <cstdint>
#include <string>

std::wstring GetFasteningTypeName(std::int32_t code);
std::wstring GetSleeperTypeName(std::int32_t code);
// -1 is "Не определено".
std::wstring GetJointTypeName(std::int32_t code);
// -1 is "Не определено".
std::wstring GetFishplateTypeName(std::int32_t code);
