#pragma once

#include <array>
#include <cstddef>

// The last two values of a flag, oldest first, for elements that act only when it changes.
struct VBoolHistory
{
    std::array<bool, 2> values{};
    std::size_t count = 0;
};

// Keeps the value as the newest of the history; true when two values are held and they differ,
// so the first push never counts as a change.
bool PushChanged(VBoolHistory& history, bool value);
