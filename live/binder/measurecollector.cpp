#include "live/binder/measurecollector.h"

#include "baselib/log/log.h"
#include "live/receiver/livereceiver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A DPP step of more counts than this per metre of coordinate is no measurement.
constexpr double MAX_DPP_PER_METRE = 2000.0;
// Steps of the coordinate up to this are too short to judge the DPP by.
constexpr double MIN_DPP_STEP = 0.1;
// Near the start the coordinate may step back (the car settling); beyond it a step back is a
// rollback of the measuring computer.
constexpr double ROLLBACK_ZONE = 10.0;
// Steps of one sign that decide the direction.
constexpr std::uint64_t DIRECTION_STEPS = 50;

} // namespace

VMeasureCollector::VMeasureCollector(bool fileMode, bool rollbackIgnore, std::function<std::time_t()> clock)
    : fileMode(fileMode), rollbackIgnore(rollbackIgnore),
      clock(clock ? std::move(clock) : std::function<std::time_t()>([] { return std::time(nullptr); }))
{
}

VMeasureCollector::~VMeasureCollector()
{
    LogNonFinite();
    LogRollbacks();
    LogDuplicates();
}

bool VMeasureCollector::TakeFromReceiver(VLiveReceiverASIO& receiver)
{
    return receiver.GetQueue().Transfer([this](const VLiveImportedParameter& sample) {
        Put(sample);
        return fileMode ? GetInputSize() <= FILE_BACKLOG : GetInputSize() < NETWORK_BACKLOG;
    });
}

void VMeasureCollector::Put(const VLiveImportedParameter& sample)
{
    const double c = sample.absCoord;
    // A coordinate that is no number would pass every comparison below and reach the trip.
    if (!std::isfinite(c))
    {
        ++nonFiniteCount;
        return;
    }
    LogNonFinite();
    nonFiniteCount = 0;
    movementSign = sample.speed > 0 ? 1 : -1;
    const std::uint32_t dpp = sample.dpp & 0xFFFFFF;
    const double step = c - previousCoord;

    if (startCoord == NO_COORD)
    {
        startCoord = c;
    }
    else
    {
        const double fromStart = c - startCoord;
        if (std::fabs(fromStart) > ROLLBACK_ZONE && fromStart * step < 0)
        {
            ++rollbackCount;
            return;
        }
        LogRollbacks();
        rollbackCount = 0;
    }

    if (previousCoord > NO_COORD && previousCoord == c)
    {
        ++duplicateCount;
        return;
    }
    LogDuplicates();
    duplicateCount = 0;

    std::uint32_t storedDpp = dpp;
    bool replaced = false;
    if (previousDpp != 0)
    {
        if (dpp == previousDpp)
            VLogStream(LOG_LEVEL_WARN) << L"Дублирующийся кадр измерений дпп#" << previousDpp;
        const double distance = std::fabs(step);
        if (distance > MIN_DPP_STEP)
        {
            const double ratio = (double(dpp) - double(previousDpp)) / distance;
            if (std::fabs(ratio) > MAX_DPP_PER_METRE)
            {
                const auto whole = std::uint32_t(distance);
                storedDpp = previousDpp + (whole == 0 ? 1 : whole);
                VLogStream(LOG_LEVEL_ERROR) << L"Некорректный ДПП: скачок " << previousDpp << L" -> " << dpp
                                            << L" (abs " << distance << L" / dpp " << ratio << L")" << L" в точке "
                                            << c << L" (" << (c - startCoord) << L")";
                VLogStream(LOG_LEVEL_WARN) << L"Подмена ДПП " << sample.dpp << L" -> " << storedDpp << L" в точке "
                                           << c << L" (" << (c - startCoord) << L")";
                replaced = true;
                ++correctedCount;
            }
        }
    }

    if (acceptedCount == 0)
    {
        startTime = clock();
        firstPath = sample.path;
    }
    input.push_back(sample);
    VLiveImportedParameter& queued = input.back();
    if (replaced)
        queued.dpp = storedDpp;
    queued.frameNumber = std::uint32_t(acceptedCount);
    previousDpp = storedDpp;
    ++acceptedCount;
    previousCoord = c;
    lastPath = sample.path;
}

bool VMeasureCollector::Release(bool stopping)
{
    if (!stopping)
    {
        if (coordDirection == 0 && !DecideDirection())
            return false;
        if (!CheckOrder())
            return false;
        // A full backlog of a file goes on whatever its path, or the intake would stop for good.
        const bool backlogFull = fileMode && GetInputSize() > FILE_BACKLOG;
        if (GetInputSize() == 0 || (input.back().path - input[released].path < RELEASE_PATH && !backlogFull))
            return false;
    }
    released += std::min(RELEASE_BATCH, GetInputSize());
    return true;
}

void VMeasureCollector::Pop()
{
    input.pop_front();
    --released;
    if (orderedCount > 0)
        --orderedCount;
}

bool VMeasureCollector::DecideDirection()
{
    std::uint64_t positive = 0;
    std::uint64_t negative = 0;
    for (std::size_t i = released + 1; i < input.size(); ++i)
    {
        const double step = input[i].absCoord - input[i - 1].absCoord;
        if (step > 0)
            ++positive;
        else if (step < 0)
            ++negative;
        if (positive != negative && (positive >= DIRECTION_STEPS || negative >= DIRECTION_STEPS))
        {
            coordDirection = positive > negative ? 1 : -1;
            return positive >= DIRECTION_STEPS && negative >= DIRECTION_STEPS;
        }
    }
    return false;
}

bool VMeasureCollector::CheckOrder()
{
    if (GetInputSize() < 2)
        return false;
    // The pairs of the samples checked before are in order still: only the newer ones need a look,
    // or a backlog would be scanned whole at every release of a batch. The released samples are
    // out of it.
    const std::size_t first = released + 1;
    std::size_t i = std::max(orderedCount, first);
    while (i < input.size())
    {
        const double step = input[i].absCoord - input[i - 1].absCoord;
        if (step * coordDirection >= 0 || rollbackIgnore)
        {
            ++i;
            continue;
        }
        VLogStream(LOG_LEVEL_WARN) << L"Нарушен порядок кадров между точками " << input[i - 1].absCoord << L" и "
                                   << input[i].absCoord << L" - измерение пропущено";
        input.erase(input.begin() + std::ptrdiff_t(i - 1));
        orderedCount = std::min(orderedCount, i - 1);
        if (GetInputSize() < 2)
            return false;
        // The pairs before the removed sample were in order; only the new pair needs a look.
        i = i > first ? i - 1 : first;
    }
    orderedCount = input.size();
    return true;
}

void VMeasureCollector::LogStatistics() const
{
    const std::time_t t = clock() - startTime;
    if (startTime <= 0)
    {
        VLogStream(LOG_LEVEL_INFO) << L"Поездка не производилась";
    }
    else
    {
        VLogStream(LOG_LEVEL_INFO) << L"Время поездки: " << t / 3600 << L":" << (t % 3600) / 60 << L":" << t % 60;
        VLogStream(LOG_LEVEL_INFO) << L"Пройденный путь: " << (lastPath - firstPath) << L" м";
    }
    if (acceptedCount == 0)
        return;
    if (t > 0)
        VLogStream(LOG_LEVEL_INFO) << L"Скорость расшифровки: " << (lastPath - firstPath) / double(t) << L" м/сек ("
                                   << acceptedCount / std::uint64_t(t) << L" кадр/сек)";
    VLogStream(LOG_LEVEL_INFO) << L"Измерения: " << acceptedCount << L" кадров, " << correctedCount
                               << L" скорректировано";
}

void VMeasureCollector::LogRollbacks() const
{
    if (rollbackCount != 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Откат в точке " << previousCoord << L": пропущено " << rollbackCount
                                    << L" измерений с обратным шагом координаты";
}

void VMeasureCollector::LogNonFinite() const
{
    if (nonFiniteCount != 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Нечисловая координата после точки " << previousCoord << L": пропущено "
                                    << nonFiniteCount << L" измерений";
}

void VMeasureCollector::LogDuplicates() const
{
    if (duplicateCount != 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Дублирующаяся абс.координата в точке " << previousCoord << L": пропущено "
                                    << duplicateCount << L" измерений";
}
