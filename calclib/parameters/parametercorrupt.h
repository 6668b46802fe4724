#pragma once

#include <cstddef>
#include <vector>

// One corrupt-frame flag per frame, shared through a shared pointer by a parameter and the
// parameters computed from it. A set of size 0 knows no flags: every frame counts as sound.
// The flags themselves are not guarded; one thread at a time uses them.
class VParameterCorrupt
{
public:
    // count flags, all cleared; no old flag survives.
    void Resize(std::size_t count);

    std::size_t GetCount() const { return flags.size(); }
    bool IsEmpty() const { return flags.empty(); }
    // Both throw std::out_of_range for an index not below the count.
    bool Get(std::size_t index) const { return flags.at(index); }
    void Set(std::size_t index, bool corrupt) { flags.at(index) = corrupt; }

private:
    std::vector<bool> flags;
};
