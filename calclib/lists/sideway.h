#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>
#include <string>
#include <vector>

class VOverstepAnalysisList;
class VOverstepList;

// One side-track section: its first and last frame and its kind.
struct VSideway
{
    // Kinds of section; other values are undefined.
    static constexpr std::int32_t CROSSOVER = 1;      // side track over a crossover
    static constexpr std::int32_t HALF_CURVE = 2;     // half of a curve
    static constexpr std::int32_t UNMARKED_CURVE = 3; // side track or unmarked curve
    static constexpr std::int32_t WAY = 4;

    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::int32_t kind = 0;
};

// The side-track sections of a trip (block of 12-byte records: 32-bit start, 32-bit end,
// 32-bit kind).
class VSidewayList : public VIndexList<VSideway>
{
public:
    // Keeps the sections that lie below the trip's frame count and run forwards, in the stored
    // order. A loaded list answers true without reading.
    bool Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // Load, then the sections in order of their start.
    bool LoadSorted(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // An empty loaded list removes the block.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
    // Takes the sections of another trip whose both ends lie on this trip, each end moved to the
    // frame of this trip at the same coordinate; the others are dropped. Loaded against this
    // trip's frames; true.
    bool CopyFrom(const VSidewayList& other, const VTemplateParameter<double>& ownCoordinates,
                  const VTemplateParameter<double>& otherCoordinates);

    // Whether a crossover section holds the frame, its ends included.
    bool IsOnCrossover(std::uint64_t frame) const;
    // IsOnCrossover of each frame of [first, last], flag k - first for frame k, in one pass over
    // the sections; empty for last < first.
    std::vector<bool> GetCrossoverFlags(std::uint64_t first, std::uint64_t last) const;
    // Position of the first section whose start is below the frame and whose end is above it
    // (a frame at either end lies outside), -1 when there is none.
    std::int64_t FindIndex(std::uint64_t frame) const;
    // Whether the crossovers hold the first or the last frame, or a section of any kind lies
    // within [first, last] or covers it.
    bool Intersects(std::uint64_t first, std::uint64_t last) const;
    // The share of the frames [first, last) under sections of any kind: 1 when one section
    // covers them all, else the sum of the overlaps, so overlapping sections may give more than 1.
    double GetCoveredFraction(std::uint64_t first, std::uint64_t last) const;
    // Excludes every overstep that shares a stretch of positive length with a crossover section
    // (by the coordinates at its ends, in either direction of travel).
    void ExcludeOversteps(VOverstepList& oversteps, const VTemplateParameter<double>& coordinates) const;
    // The same for a trip's stored oversteps, each excluded in the list itself (the originals
    // behind corrections too); excluding again changes nothing.
    void ExcludeOversteps(const VOverstepAnalysisList& oversteps, const VTemplateParameter<double>& coordinates) const;

    static std::wstring GetKindName(const VSideway& section);
    // Empty for an undefined kind.
    static std::wstring GetKindShortName(const VSideway& section);
};
