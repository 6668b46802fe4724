#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

// The members of a data set kept by code, each made the first time it is asked for. A list of
// trip files opens a data set per file to read a few blocks of it; making every member of every
// code up front cost more than the reading and left the heap strewn with their remains.
// A member once made stays where it is until the data set goes: references to it hold.
template <class T>
class VCodeMembers
{
public:
    using VHolds = bool (*)(std::int32_t code);

    explicit VCodeMembers(VHolds holds) : holds(holds) {}

    // Whether the code has a member here.
    bool Holds(std::int32_t code) const { return holds(code); }
    // The member of the code, made now when it was not yet; null for a code without one.
    T* Find(std::int32_t code)
    {
        if (!holds(code))
            return nullptr;
        return &members[code];
    }
    // The member of the code when it was made already, else null.
    T* FindMade(std::int32_t code)
    {
        const auto found = members.find(code);
        return found != members.end() ? &found->second : nullptr;
    }
    // The member of the code; std::out_of_range for a code without one.
    T& At(std::int32_t code)
    {
        if (T* member = Find(code))
            return *member;
        throw std::out_of_range("no member of the code " + std::to_string(code));
    }
    // A member not made yet reads as a fresh one.
    const T& At(std::int32_t code) const
    {
        static const T fresh;
        if (!holds(code))
            throw std::out_of_range("no member of the code " + std::to_string(code));
        const auto found = members.find(code);
        return found != members.end() ? found->second : fresh;
    }
    // Back to the state of a fresh member; one not made yet is fresh already.
    void Reset(std::int32_t code)
    {
        if (T* member = FindMade(code))
            *member = T();
    }

private:
    VHolds holds;
    std::map<std::int32_t, T> members;
};
