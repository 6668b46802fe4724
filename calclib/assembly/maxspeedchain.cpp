#include "calclib/assembly/maxspeedchain.h"

#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/kmprocessor.h"
#include "calclib/assembly/recalculator.h"
#include "calclib/assembly/recalculationchain.h"
#include "calclib/dataset/dataset.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"

#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VFrameQueue = std::deque<VFramePtr>;

// The frame parameters of the recalculation up to the rail-profile gaps and temperatures, the two
// clocks and the rail-analyser channels, which come last there.
constexpr std::size_t FRAME_CODE_COUNT = 47;

// Clears the override speeds of the process-wide situation when it goes out of scope, so that no
// later query of the process answers with a candidate set.
class VOverrideSpeedsGuard
{
public:
    VOverrideSpeedsGuard() = default;
    VOverrideSpeedsGuard(const VOverrideSpeedsGuard&) = delete;
    VOverrideSpeedsGuard& operator=(const VOverrideSpeedsGuard&) = delete;
    ~VOverrideSpeedsGuard() { CurrentSituation().ClearOverrideSpeeds(); }
};

// The frames first ... end-1 through the frame stages of the maximum-speed chain, in the order of
// travel; what the stages release is kept as it is.
VFrameQueue PrepareFrames(VDataSet& dataSet, const VAprinfo& aprinfo, VProgressBox& progress, std::uint64_t first,
                          std::uint64_t end)
{
    const std::uint64_t frameCount = dataSet.GetFrameCount();
    end = std::min(end, frameCount);
    progress.SetMessage(1, L"Подготовка данных");
    progress.SetRange(1, static_cast<int>(frameCount));
    progress.SetPosition(1, 0);

    VFrameQueue frames;
    const boost::shared_ptr<VFrameChain> chain = MakeFrameChain(VFrameChainKind::MAX_SPEED);
    const bool forward = dataSet.GetMoveDirection() > 0;
    for (std::uint64_t i = first; i < end; ++i)
    {
        chain->Put(dataSet.MakeFrame(aprinfo, forward ? i : first + end - 1 - i));
        while (chain->Ready())
        {
            frames.push_back(chain->Front());
            chain->Pop();
        }
        progress.Step(1);
    }
    chain->Flush();
    while (!chain->Empty())
    {
        frames.push_back(chain->Front());
        chain->Pop();
    }
    return frames;
}

// One pass under the current override speeds: every frame into the geometry detector and the
// legacy kilometre processor, then the end of the data in the order of the recalculation.
std::size_t RunPass(const VFrameQueue& frames, VKmMaxSpeedCalculator& calculator,
                    const VGeometryOverstepDetector::VFillChildren& fill)
{
    const auto geometry =
        fill ? std::make_unique<VGeometryOverstepDetector>(fill) : std::make_unique<VGeometryOverstepDetector>();
    VLiveKmProcessorLegacy kmProcessor;
    VDataIn<VFramePtr>& frameInput = kmProcessor;
    VDataIn<VKmProcessor::VOverstepPtr>& overstepInput = kmProcessor;
    for (const VFramePtr& frame : frames)
    {
        geometry->Put(frame);
        frameInput.Put(frame);
    }
    geometry->End();
    FlushTransfer(*geometry, overstepInput);
    FlushTransfer(kmProcessor, calculator);
    return kmProcessor.GetLostOverstepCount();
}

}  // namespace

std::vector<VSpeeds> MaxSpeedCandidates(bool hasSpeeds)
{
    if (hasSpeeds)
        return {VSpeeds(140, 90, 90, 250), VSpeeds(140, 90, 90, 200), VSpeeds(140, 90, 90, 160),
                VSpeeds(140, 90, 90, 140), VSpeeds(120, 80, 80, 120), VSpeeds(100, 80, 80, 100),
                VSpeeds(60, 60, 60, 60),   VSpeeds(40, 40, 40, 40),   VSpeeds(25, 25, 25, 25),
                VSpeeds(15, 15, 15, 15),   VSpeeds(0, 0, 0, 0)};
    return {VSpeeds(140, 90, 90), VSpeeds(120, 80, 80), VSpeeds(100, 80, 80), VSpeeds(60, 60, 60),
            VSpeeds(40, 40, 40),  VSpeeds(25, 25, 25),  VSpeeds(15, 15, 15),  VSpeeds(0, 0, 0)};
}

VMaxSpeedPassResult RunMaxSpeedPasses(const VFrameQueue& frames, const std::vector<VSpeeds>& candidates,
                                      VProgressBox& progress, const VGeometryOverstepDetector::VFillChildren& fill)
{
    const VOverrideSpeedsGuard guard;
    const int count = static_cast<int>(candidates.size());
    progress.SetRange(1, count);
    progress.SetPosition(1, 0);

    VKmMaxSpeedCalculator calculator;
    VMaxSpeedPassResult result;
    int step = 1;
    for (auto candidate = candidates.rbegin(); candidate != candidates.rend(); ++candidate, ++step)
    {
        progress.SetMessage(
            1, (boost::wformat(L"Вычисление максимальных скоростей [шаг %1% из %2%]") % step % count).str());
        CurrentSituation().SetOverrideSpeeds(*candidate);
        result.lostOversteps += RunPass(frames, calculator, fill);
        progress.Step(1);
    }
    // Oversteps lost here are missing from the kilometres rated: the run says so once.
    if (result.lostOversteps != 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Отступлений, не попавших в километры: " << result.lostOversteps;
    result.speeds = calculator.GetResult();
    return result;
}

bool CalculateMaxSpeeds(const boost::shared_ptr<VDataSet>& dataSet, const VAprinfo& aprinfo, VProgressBox* progress,
                        std::uint64_t first, std::uint64_t end, std::map<std::int32_t, VSpeeds>& result)
{
    VProgressBox noProgress;
    VProgressBox& box = progress ? *progress : noProgress;
    box.SetMessage(1, L"Загрузка параметров");
    if (!dataSet->Load(ABS_COORD))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить абсолютную координату из файла "
                                    << dataSet->GetFileName().GetPath();
        return false;
    }
    if (!dataSet->Load(CORRUPT))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить отбраковку параметров из файла "
                                    << dataSet->GetFileName().GetPath();
        return false;
    }
    // A parameter the trip lacks stays unloaded; its channel keeps its initial value.
    for (std::int32_t code : std::span(RECALCULATION_FRAME_CODES).first(FRAME_CODE_COUNT))
        dataSet->Load(code);

    box.SetMessage(1, L"Инициализация расшифровщика");
    InstallTripSituation(*dataSet, aprinfo);

    const VFrameQueue frames = PrepareFrames(*dataSet, aprinfo, box, first, end);
    result = RunMaxSpeedPasses(frames, MaxSpeedCandidates(aprinfo.HasSpeeds()), box).speeds;

    box.SetMessage(1, L"Завершение обработки файла");
    box.Step(0);
    return true;
}
