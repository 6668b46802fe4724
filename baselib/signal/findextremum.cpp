#include "baselib/signal/findextremum.h"

#include "baselib/log/log.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

VFindExtremum::~VFindExtremum()
{
    if (!input.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VFindExtremum: input buffer is not empty";
    if (!outputQueue.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VFindExtremum: output buffer is not empty";
}

double VFindExtremum::BufferSpan() const
{
    return std::fabs(input.front().coordinate - input.back().coordinate);
}

void VFindExtremum::DropOldest()
{
    input.pop_front();
    if (examinedPrefix > 0)
        --examinedPrefix;
}

void VFindExtremum::Put(const VPoint& sample)
{
    // A sample without a coordinate has no place in the buffer's span: at its front it would
    // stop examining and dropping for the rest of the data while the buffer grew without bound.
    if (std::isnan(sample.coordinate))
        return;
    input.push_back(sample);
    if (BufferSpan() > delay)
        Examine();
    while (input.size() > 1 && BufferSpan() > 2 * delay)
        DropOldest();
}

void VFindExtremum::End()
{
    while (!input.empty())
    {
        if (BufferSpan() > base)
            Examine();
        DropOldest();
    }
}

bool VFindExtremum::IsExamined(double coordinate) const
{
    return examinedLower && coordinate >= *examinedLower && coordinate <= *examinedUpper;
}

void VFindExtremum::Examine()
{
    std::size_t i = examinedPrefix;
    while (i < input.size() && IsExamined(input[i].coordinate))
        ++i;
    examinedPrefix = i;
    if (i == input.size())
        return;

    const double coordinate = input[i].coordinate;
    examinedLower = examinedLower ? std::min(*examinedLower, coordinate) : coordinate;
    examinedUpper = examinedUpper ? std::max(*examinedUpper, coordinate) : coordinate;
    examinedPrefix = i + 1;

    if (const int type = Classify(i); type != 0)
    {
        auto extremum = boost::make_shared<VExtremum>();
        extremum->point = input[i];
        extremum->samples.assign(input.begin(), input.end());
        extremum->type = type;
        outputQueue.push_back(extremum);
    }
}

int VFindExtremum::Classify(std::size_t i) const
{
    const VPoint& centre = input[i];
    const double v = centre.value;
    if (centre.corrupt)
        return 0;

    // Preceding neighbours: closer than base, and one more exactly at base.
    bool prevGreaterEqual = true, prevGreater = true, prevLessEqual = true, prevLess = true;
    std::size_t before = 0;
    for (std::size_t k = i; k-- > 0;)
    {
        const double distance = std::fabs(input[k].coordinate - centre.coordinate);
        if (!(distance <= base))
            break;
        const VPoint& p = input[k];
        if (p.corrupt)
            return 0;
        ++before;
        prevGreaterEqual = prevGreaterEqual && p.value >= v;
        prevGreater = prevGreater && p.value > v;
        prevLessEqual = prevLessEqual && p.value <= v;
        prevLess = prevLess && p.value < v;
        if (distance == base)
            break;
    }

    bool nextGreaterEqual = true, nextGreater = true, nextLessEqual = true, nextLess = true;
    std::size_t after = 0;
    for (std::size_t k = i + 1; k < input.size(); ++k)
    {
        const VPoint& p = input[k];
        if (!(std::fabs(p.coordinate - centre.coordinate) < base))
            break;
        if (p.corrupt)
            return 0;
        ++after;
        nextGreaterEqual = nextGreaterEqual && p.value >= v;
        nextGreater = nextGreater && p.value > v;
        nextLessEqual = nextLessEqual && p.value <= v;
        nextLess = nextLess && p.value < v;
    }

    if (before < 2 || after < 2)
        return 0;
    if ((prevGreaterEqual && nextGreater) || (prevGreater && nextGreaterEqual))
        return -1;
    if ((prevLessEqual && nextLess) || (prevLess && nextLessEqual))
        return +1;
    return 0;
}
