#pragma once

#include "baselib/dataflow/nodepool.h"
#include "calclib/curves/curvesample.h"
#include "calclib/frames/liveparameter.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class VAprinfo;
class VDataSet;
class VDetectOptions;
class VFileName;
class VParameter;
class VZazorList;
template <class T>
class VTemplateParameter;

// The frames of a loaded trip as the processing chain takes them when the trip is recalculated:
// a frame record per frame and the sample of the curve calculation. Only codes the data set has
// loaded go into the records; nothing is loaded here but the coordinate.
class VFrameRecords
{
public:
    explicit VFrameRecords(VDataSet& dataSet) : dataSet(dataSet) {}

    // A new filled record, in a node of the records' pool: a ride drops its records at the rate
    // it makes them, on whichever thread of the chain holds one last, and the nodes come back
    // instead of a heap block of the record's size each. The record starts as a new one. of the frame: movement direction, the coordinates (the way coordinate
    // by the a-priori information, the path from the trip's first frame in its movement
    // direction), speed and odometer (0 past their arrays), every channel of a loaded code with
    // its corrupt flag, the bits of its corrupt channels in the status word, the gradient negated
    // for a trip in the decreasing direction, the operator mark, crossover, rail-profile codes and
    // times. Throws VSimpleException when the coordinate cannot be loaded and std::out_of_range
    // for a frame past the trip or past a loaded channel's values.
    boost::shared_ptr<VLiveParameter> GetLiveParameter(const VAprinfo& aprinfo, std::size_t frame);

    // The points of the frame in the sample's order; an empty point for a code not loaded.
    VCurveSample GetCurveSample(std::size_t frame);

private:
    // What a record is filled from, null for a code not loaded: the loaded set is searched once
    // for all the frames it stays the same for.
    struct VChannelSource
    {
        const VParameter* floats = nullptr;
        const VTemplateParameter<double>* doubles = nullptr;
        const VZazorList* gaps = nullptr;
        // Where the last frame's search in the gap list ended: frames mostly come in order.
        mutable std::size_t gapHint = 0;
    };
    struct VSources
    {
        std::array<VChannelSource, VLiveParameter::TRIP_CHANNEL_COUNT> channels;
        // The channels a frame takes something from, in channel order: those with a source and
        // every gap channel, which holds "no gap" without one.
        std::vector<std::size_t> filled;
        const VParameter* speed = nullptr;
        const VTemplateParameter<unsigned int>* dpp = nullptr;
        bool gradient = false;
        std::array<const VTemplateParameter<unsigned int>*, 3> ppr{};
        const VTemplateParameter<unsigned int>* localTime = nullptr;
        const VTemplateParameter<unsigned int>* rideTime = nullptr;
    };

    const VSources& GetSources();
    void FillChannel(VLiveParameter& record, const VLiveChannel& channel, const VLiveParameter::VChannelPlace& place,
                     const VChannelSource& source, std::size_t frame);
    std::uint32_t GetTripStartTime();

    VDataSet& dataSet;
    VPoolAllocator<VLiveParameter, VSharedNodePool> recordAllocator{std::make_shared<VSharedNodePool>()};
    VSources sources;
    // The load generation of the data set the sources were found for.
    std::optional<std::uint64_t> sourcesGeneration;
    // The trip's start as seconds since 1970, computed on first use.
    std::optional<std::uint32_t> tripStartTime;
};

// The name prefix of the files a recalculation writes: the data set name and "_" when the
// detection options ask for it and name one, the direction code, "_", the way name, "_" and the
// time in base 36 (empty for 0).
std::wstring MakeResultFilePrefix(const VDetectOptions& options, const VAprinfo& aprinfo, std::int64_t time);
// The trip file of a ride in the folder: the result file prefix and ".t6f".
VFileName MakeTripFilePath(const std::wstring& folder, const VDetectOptions& options, const VAprinfo& aprinfo,
                           std::int64_t time);
