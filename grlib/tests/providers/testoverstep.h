#pragma once

// An overstep whose code, ends, centre, values, degree, marks, restriction and exclusion the
// provider tests set directly; its texts are fixed one-letter texts, so that a test sees which
// of them a provider took.

#include "calclib/oversteps/basicoverstep.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <optional>
#include <string>

class VTestOverstep : public VBasicOverstep
{
public:
    // Set speeds 120/80 and no restriction.
    explicit VTestOverstep(std::uint32_t code = 1)
    {
        type = code;
        speeds = restriction = VSpeeds(120, 80);
    }

    VTestOverstep& Extent(double first, double last)
    {
        start = first;
        end = last;
        absCoord = (first + last) / 2;
        length = GetOverstepLength(first, last);
        return *this;
    }
    VTestOverstep& Centre(double x)
    {
        absCoord = x;
        return *this;
    }
    VTestOverstep& Values(double left, double right)
    {
        leftValue = left;
        rightValue = right;
        return *this;
    }
    VTestOverstep& Value(double v)
    {
        value = v;
        return *this;
    }
    VTestOverstep& Degree(std::uint64_t d)
    {
        degree = d;
        return *this;
    }
    VTestOverstep& Restricted()
    {
        restriction = VSpeeds(40, 40);
        return *this;
    }
    VTestOverstep& CloseToUpper()
    {
        closeToUpper = true;
        return *this;
    }
    VTestOverstep& CloseToUnsafe()
    {
        closeToUnsafe = true;
        return *this;
    }
    VTestOverstep& Excluded()
    {
        Exclude(L"test");
        return *this;
    }
    // The severity the overstep answers instead of the one its degree and marks give.
    VTestOverstep& Severity(int value)
    {
        severity = value;
        return *this;
    }
    boost::shared_ptr<VBasicOverstep> Share() const { return boost::make_shared<VTestOverstep>(*this); }

    int GetSeverity() const override { return severity ? *severity : VBasicOverstep::GetSeverity(); }
    std::wstring GetDescription() const override { return L"description"; }
    std::wstring GetMText() const override { return L"M"; }
    std::wstring GetFullTypeText() const override { return L"T"; }
    std::wstring GetDegreeText() const override { return L"D"; }
    std::wstring GetValueText() const override { return L"V"; }
    std::wstring GetLengthText() const override { return L"L"; }
    std::wstring GetExtraText() const override { return L"E"; }
    std::wstring GetPenaltyText() const override { return L"P"; }
    std::wstring GetRestrictionText() const override { return L"R"; }
    std::wstring GetCommentText() const override { return L"C"; }

private:
    std::optional<int> severity;
};
