#pragma once

// What a ride takes of the processing: the real-time processing chain of a ride, one route
// fragment after the other. The program hands the ride thread a factory of it, so that the ride
// thread runs with the program's chain and its tests with a recording one.

#include "baselib/time/timelib.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/pipeline/hostinfo.h"
#include "calclib/pipeline/livezazor.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VAprinfo;
class VBasicOverstep;
class VLiveKmData;
class VSectionTail;
struct VLiveRideDescr;

class VLiveRide
{
public:
    virtual ~VLiveRide() = default;

    // Prepares the chain of route fragment `fragment` of the ride with its a-priori information;
    // gives the opening time of the fragment's recording.
    virtual VTime BuildChain(const VAprinfo& aprinfo, const VLiveRideDescr& ride, std::size_t fragment) = 0;
    // Processes one bound frame.
    virtual void PutFrame(const VLiveParameter& frame) = 0;
    // The ride stands: the frames the chain holds back for the ones after them go on to the
    // recording, and what the recording holds reaches its files, so that a power cut loses none
    // of them. The detectors keep their state; called again while the standstill lasts.
    virtual void ReleaseHeld() = 0;
    // The frames the binder holds for the fragment's start point, provisionally bound, appended to
    // the held frames of the newest recording section, so that a kill during a long hold loses
    // none of them; false when they could not be written.
    virtual bool KeepHeld(const VSectionTail& held) = 0;
    // Ends the current fragment: the frames still in the chain, its last results, its files.
    virtual void FinishFragment() = 0;
    // Completes the ride's recording, after the last fragment was finished: every recording
    // section is closed. Between fragments the older sections stay open until the first frame
    // outside a curve, so that a curve cut by a fragment change is recorded whole.
    virtual void CloseRecording() = 0;
    // The output folder of the current fragment.
    virtual std::wstring GetFragmentFolder() const = 0;
    // The name of the fragment's output files.
    virtual std::wstring GetFragmentBaseName(std::size_t fragment) const = 0;
    // Seconds since 1970 at which the fragment's recording opened.
    virtual std::int64_t GetFragmentStartTime(std::size_t fragment) const = 0;
    // The ride identifiers of the running fragment changed.
    virtual void RewriteIds(const VHostInfo& ids) = 0;

    // The results since the last ClearNew.
    virtual std::vector<boost::shared_ptr<VBasicOverstep>> GetNewOversteps() = 0;
    virtual std::vector<boost::shared_ptr<VBasicOverstep>> GetNewExpressOversteps() = 0;
    virtual std::vector<boost::shared_ptr<VLiveKmData>> GetNewKmData() = 0;
    virtual std::vector<VLiveZazor> GetNewGaps() = 0;
    // The kilometres the car has passed since the last ClearNew whose records the chain still
    // holds back (for the oversteps of their frames, or for the coordinate's binding), each once
    // a route fragment, in the order passed; a ride that holds none back reports none.
    virtual std::vector<std::int32_t> GetNewPendingKms() { return {}; }
    virtual void ClearNew() = 0;
};

// Makes the processing ride of one ride: the spooler folder its fragments' folders go into and
// the name of the ride's INM file (empty for the network).
using VLiveRideFactory =
    std::function<std::unique_ptr<VLiveRide>(const std::wstring& spoolerFolder, const std::wstring& inmFileName)>;
