#pragma once

#include "baselib/math/planepoint.h"

#include <array>
#include <cstddef>
#include <deque>
#include <span>
#include <vector>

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

// The samples [first, last) of one window.
struct VSampleStretch
{
    std::size_t first;
    std::size_t last;
};

// The means of windows over the samples that slide: neither end of a window lies before that of
// the window before. Each is exactly GetGaussianMean's of its samples; the smallest and largest
// values are kept as the windows slide and the weights of a shape and spread met shortly before
// are reused (VGaussianWeights).
std::vector<double> GetSlidingGaussianMeans(std::span<const VPlanePoint> samples,
                                            std::span<const VSampleStretch> windows, double widthFactor);

// The means of a series of windows of one width factor, each exactly GetGaussianMean's. The
// weights depend only on the window's shape (the samples' offsets from its centre) and on the
// spread of its values, so those of the shapes met last are kept: a window sliding over evenly
// spaced samples through calm values takes them from here instead of evaluating the density
// again for every sample.
class VGaussianWeights
{
public:
    explicit VGaussianWeights(double widthFactor) : widthFactor(widthFactor) {}

    double GetMean(std::span<const VPlanePoint> samples);
    // The same, with the values of the samples' first smallest and last largest y (as
    // std::minmax_element finds them) given by a caller that keeps them as the window slides.
    double GetMean(std::span<const VPlanePoint> samples, double lowest, double highest);

private:
    // The weights of one spread over the current shape, and their sum.
    struct VSpreadWeights
    {
        double spread = 0;
        std::vector<double> weights;
        double sum = 0;
    };
    // Spreads kept for one shape: values that rise and fall often return to a spread met shortly before.
    static constexpr std::size_t KeptSpreads = 4;

    // Makes the samples' offsets the current shape, forgetting the weights kept when it changes;
    // answers whether it already was.
    bool TakeShape(std::span<const VPlanePoint> samples);
    // The weights of the current shape for the standard deviation, in the samples' order. The
    // density reads only the size of an offset, so a sample whose offset is exactly as large as
    // that of its mirror across the centre (evenly spaced windows are symmetric) takes the weight
    // worked out for the mirror: the same number from the same arguments, one exp fewer.
    void FillWeights(double sigma, std::vector<double>& weights);

    double widthFactor;
    std::vector<double> offsets;
    // Per sample of the shape, whether its offset is as large as that of the sample as far from
    // the other end, which comes before it; found once the shape keeps weights.
    std::vector<char> mirrored;
    bool mirrorsFound = false;
    double nearest = 0;
    std::array<VSpreadWeights, KeptSpreads> kept;
    std::size_t keptCount = 0;
    std::size_t oldest = 0;
};
