#pragma once

#include "baselib/math/planepoint.h"

#include <cstddef>
#include <deque>
#include <span>

// A mean over a window of samples (x = coordinate, y = value) weighted by a normal density
// about the window's centre whose width shrinks as the values spread: calm values are averaged
// over the whole window, a sharp transition only over its close neighbourhood, so the edge stays.
class VGaussianWindow
{
public:
    // The standard deviation of the weights is widthFactor divided by the spread of the values.
    explicit VGaussianWindow(double widthFactor) : widthFactor(widthFactor) {}

    void Add(const VPlanePoint& sample) { samples.push_back(sample); }
    // Drops the oldest sample; the window slides by Add at the back and PopFront at the front.
    void PopFront() { samples.pop_front(); }
    // The oldest sample; the window must not be empty.
    const VPlanePoint& GetFront() const { return samples.front(); }
    std::size_t GetCount() const { return samples.size(); }
    bool IsEmpty() const { return samples.empty(); }

    // Σ weight·y / Σ weight, each weight the normal density at the sample's x about the mean of
    // the first and last sample's x; equal values give their plain mean, an empty window 0.
    double GetMean() const;

private:
    std::deque<VPlanePoint> samples;
    double widthFactor;
};

// The mean GetMean gives for a window of this width factor holding the samples, oldest first.
double GetGaussianMean(std::span<const VPlanePoint> samples, double widthFactor);
