#pragma once

// An overstep whose type, degree, value, length, centre, ends, side, speeds, restriction, penalty,
// amount, group, exclusion and comments the kilometre tests set directly; its texts are the base's.

#include "calclib/oversteps/basicoverstep.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <optional>
#include <string>

class VKmTestOverstep : public VBasicOverstep
{
public:
    // Set speeds 120/80 and no restriction.
    VKmTestOverstep(std::uint32_t overstepType, std::uint64_t overstepDegree, double x)
    {
        type = overstepType;
        degree = overstepDegree;
        start = end = absCoord = x;
        speeds = restriction = VSpeeds(120, 80);
    }

    VKmTestOverstep& Value(double v)
    {
        value = v;
        return *this;
    }
    VKmTestOverstep& Length(double metres)
    {
        length = metres;
        return *this;
    }
    // The set speeds; the restriction is lifted.
    VKmTestOverstep& Speeds(const VSpeeds& set)
    {
        speeds = restriction = set;
        return *this;
    }
    // The ends around the centre, which stays where it is.
    VKmTestOverstep& Extent(double first, double last)
    {
        start = first;
        end = last;
        return *this;
    }
    VKmTestOverstep& Side(std::int32_t rail)
    {
        side = rail;
        return *this;
    }
    VKmTestOverstep& Restrict(const VSpeeds& allowed)
    {
        restriction = allowed;
        return *this;
    }
    VKmTestOverstep& Penalty(int points)
    {
        penalty = points;
        return *this;
    }
    VKmTestOverstep& Amount(int count)
    {
        amount = count;
        return *this;
    }
    VKmTestOverstep& Comment(const std::wstring& text)
    {
        AddComment(text);
        return *this;
    }
    // The administrative index the overstep names itself.
    VKmTestOverstep& Admin(std::uint64_t index)
    {
        adminIndex = index;
        return *this;
    }
    // The group reported instead of the one of the code.
    VKmTestOverstep& Group(int number)
    {
        group = number;
        return *this;
    }
    VKmTestOverstep& Excluded()
    {
        Exclude(L"Близкое к предельному");
        return *this;
    }
    // A shared copy for the record.
    boost::shared_ptr<VBasicOverstep> Share() const { return boost::make_shared<VKmTestOverstep>(*this); }

    int GetPenalty() const override { return penalty; }
    int GetAmount() const override { return amount; }
    int GetGroup() const override { return group ? *group : VBasicOverstep::GetGroup(); }

private:
    int penalty = 0;
    int amount = 1;
    std::optional<int> group;
};
