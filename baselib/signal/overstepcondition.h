#pragma once

// A test of one deviation kind and degree on a value and the length over which it holds;
// the run finder asks it for every sample.
//
// Conditions are small values: each owns copies of what it was built from, can be copied and
// never changes after construction. The composites below hold their parts by value.

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

class VOverstepCondition
{
public:
    virtual ~VOverstepCondition() = default;
    virtual bool Test(double value, double length) const = 0;
};

// Holds when every part holds; the parts are tested in order and the first false one ends the test.
template <class... Parts>
class VAllOfCondition : public VOverstepCondition
{
    static_assert(sizeof...(Parts) == 2 || sizeof...(Parts) == 3, "two or three parts");

public:
    explicit VAllOfCondition(const Parts&... parts) : parts(parts...) {}

    bool Test(double value, double length) const override
    {
        return std::apply([&](const Parts&... part) { return (part.Test(value, length) && ...); }, parts);
    }

private:
    std::tuple<Parts...> parts;
};

// Holds when one of the two parts holds; the second is tested only when the first fails.
template <class First, class Second>
class VAnyOfCondition : public VOverstepCondition
{
public:
    VAnyOfCondition(const First& first, const Second& second) : first(first), second(second) {}

    bool Test(double value, double length) const override
    {
        return first.Test(value, length) || second.Test(value, length);
    }

private:
    First first;
    Second second;
};

// Holds when its part fails. Built from a part or from the part's own constructor arguments.
template <class Part>
class VNotCondition : public VOverstepCondition
{
public:
    template <class... Args>
        requires std::is_constructible_v<Part, Args...> &&
                 (sizeof...(Args) != 1 || !(std::is_same_v<std::remove_cvref_t<Args>, VNotCondition> && ...))
    explicit VNotCondition(Args&&... args) : part(std::forward<Args>(args)...)
    {
    }

    bool Test(double value, double length) const override { return !part.Test(value, length); }

private:
    Part part;
};
