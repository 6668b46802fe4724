#pragma once

#include <optional>

// Tells when a value along the data changes, for example the picket number of the frames: keeps
// the last two values put into it.
template <class T>
class VChangeTracker
{
public:
    // True when the tracker now holds two values and they differ.
    bool Put(const T& value)
    {
        previous = last;
        last = value;
        return previous.has_value() && *previous != *last;
    }

private:
    std::optional<T> previous;
    std::optional<T> last;
};
