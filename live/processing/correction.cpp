/*
 * Moves frames onto corrected coordinates by means of one correction shared by the process, then
 * measures how regular the result is. The corrector's constructor initialises that shared state
 * and its destructor clears it, so two correctors alive at once would disturb each other. Put
 * binds a frame's marks before it asks for validity, so the frame that brings the deciding mark is
 * already released corrected. The verificator changes no frame; it gathers running figures that
 * its destructor logs.
 */
#include "live/processing/correction.h"

#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/text/classicformat.h"
#include "baselib/time/timelib.h"
#include "calclib/frames/parametersources.h"
#include "calclib/markers/waymarker.h"
#include "calclib/markers/waymarkercorrection.h"
#include "calclib/pipeline/servicedetectors.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

namespace {

void LogFixed(int level, const wchar_t* pattern, double value)
{
    VLogStream(level) << (ClassicFormat(pattern) % value).str();
}

} // namespace

// The corrector

VCoordCorrector::VCoordCorrector() : holdDistance(DebugOptionValue<debugtags::MAX_CORRECTION_HOLD_DISTANCE>())
{
    // The situation and the options are read before the lock, so the mutex is held for the
    // initialisation alone.
    const VAprinfo& aprinfo = CheckedCurrentSituation().GetAprinfo();
    const std::uint64_t minCount = DebugOptionValue<debugtags::MIN_MARKER_COUNT>();
    const std::uint64_t maxCount = DebugOptionValue<debugtags::MAX_MARKER_COUNT>();
    std::lock_guard lock(GetWheelDiameterMutex());
    GetWheelDiameterState().Init(minCount, maxCount, aprinfo);
}

VCoordCorrector::~VCoordCorrector()
{
    {
        // The inner block ends this lock before the second one below is taken; the mutex is not
        // recursive, and locking it twice in one thread would hang.
        std::lock_guard lock(GetWheelDiameterMutex());
        const VWayMarkerCorrection& correction = GetWheelDiameterState();
        if (correction.IsValid())
        {
            LogFixed(LOG_LEVEL_INFO, L"Ошибка координаты: %f м/км", correction.GetMeanSlope());
            // The corrected position of raw coordinate 0, with its sign turned: if 0 is corrected
            // to 12, the log shows -12.
            LogFixed(LOG_LEVEL_INFO, L"Ошибка старта: %f", -GetCorrectedCoordinate(correction, 0));
            LogFixed(LOG_LEVEL_INFO, L"Коэффициент поправки диаметра колеса: %f", GetWheelDiameterFactor(correction));
        }
    }
    if (!frames.empty() || !outputQueue.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VCoordCorrector: Необработанные данные...";
    std::lock_guard lock(GetWheelDiameterMutex());
    GetWheelDiameterState().Clear();
}

void VCoordCorrector::BindMarks(const VLiveParameter& frame)
{
    const VTime now = VTime::CurrentTime();
    for (const auto& [kind, id] : frame.marks.events)
    {
        VWayMarker marker;
        // This must be the coordinate as measured. Put therefore binds the marks before Flush
        // overwrites coord with the corrected value.
        marker.absCoord = frame.coord;
        marker.id = id;
        marker.type = kind;
        marker.latitude = frame.gpsLatitude.GetValue();
        marker.longitude = frame.gpsLongitude.GetValue();
        marker.timestamp = now;
        marker.source = L"измерения";
        std::lock_guard lock(GetWheelDiameterMutex());
        BindWayMarkers(GetWheelDiameterState(), marker);
    }
}

void VCoordCorrector::Put(const VFramePtr& frame)
{
    frames.push_back(frame);
    if (!frame->marks.events.empty())
        BindMarks(*frame);
    if (GetWheelDiameterState().IsValid())
    {
        Flush();
        return;
    }
    // The absolute difference serves rising and falling coordinates alike. With a hold distance of
    // 1000 and frames at 0, 0.5 and 1000.5, the first leaves, since 1000.5 exceeds 1000; the
    // second stays, at exactly 1000.
    while (frames.size() > 1 && std::fabs(frames.back()->coord - frames.front()->coord) > holdDistance)
    {
        // The warning comes once in the corrector's life; later frames leave silently. It reads
        // the front frame, so it has to stand before the move below.
        if (!holdExceeded)
        {
            VLogStream(LOG_LEVEL_WARN) << (ClassicFormat(L"VCoordCorrector: привязка не найдена на %g м, кадры "
                                                         L"выдаются без коррекции с координаты %f м") %
                                           holdDistance % frames.front()->coord)
                                              .str();
            holdExceeded = true;
        }
        outputQueue.push_back(std::move(frames.front()));
        frames.pop_front();
    }
}

void VCoordCorrector::Flush()
{
    std::lock_guard lock(GetWheelDiameterMutex());
    const VWayMarkerCorrection& correction = GetWheelDiameterState();
    // Validity is read once and the lock is held for the whole loop, so the frames of one release
    // are all treated alike.
    const bool valid = correction.IsValid();
    for (; !frames.empty(); frames.pop_front())
    {
        // The frame stages after it read absCoord, the live ones coord: both move.
        if (valid)
            frames.front()->coord = frames.front()->absCoord =
                GetCorrectedCoordinate(correction, frames.front()->coord);
        outputQueue.push_back(std::move(frames.front()));
    }
}

// The verificator

VCorrectionVerificator::VCorrectionVerificator(std::uint32_t seed)
    : maxStep(-DBL_MAX), minStep(DBL_MAX), random(seed)
{
}

VCorrectionVerificator::~VCorrectionVerificator()
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Оценка качества привязки координат.";
    LogFixed(LOG_LEVEL_DEBUG, L"Корреляция: %f", correlation.GetCoefficient());
    // Without a step the mean would divide by zero, and the extremes would still hold their
    // starting values of plus and minus DBL_MAX.
    if (stepCount == 0)
        VLogStream(LOG_LEVEL_DEBUG) << L"Шаг координаты не оценён: меньше двух кадров.";
    else
    {
        LogFixed(LOG_LEVEL_DEBUG, L"Максимальный шаг координаты: %f", maxStep);
        LogFixed(LOG_LEVEL_DEBUG, L"Минимальный шаг координаты: %f", minStep);
        LogFixed(LOG_LEVEL_DEBUG, L"Средний шаг координаты: %f", stepSum / double(stepCount));
    }
    ReportUnprocessedData(L"VCorrectionVerificator");
}

void VCorrectionVerificator::Put(const VFramePtr& frame)
{
    outputQueue.push_back(frame);
    const double x = frame->coord;
    const double n = noise(random);
    // The passport is looked up at the frame's coordinate as it stands, so an error left in the
    // coordinate shifts the two curves against each other and lowers the correlation.
    const double passport = RichToCurvature(CheckedCurrentSituation().GetPassportPlanZeroLine().GetValue(x));
    correlation.Put(GetCurvSample(*frame).GetValue(), passport + n);
    if (coordCount > 0)
    {
        // The step keeps its sign: going from 10 to 9.5 gives -0.5, so on a descending ride the
        // maximum, minimum and mean are negative. The first step replaces both starting extremes.
        const double step = x - lastCoords[coordCount - 1];
        maxStep = std::max(maxStep, step);
        minStep = std::min(minStep, step);
        ++stepCount;
        stepSum += step;
    }
    lastCoords[coordCount++] = x;
    if (coordCount == lastCoords.size())
    {
        const double h = lastCoords[0];
        const double l = lastCoords[1];
        const double g = lastCoords[2];
        // The middle coordinate must lie strictly between its neighbours, in either direction. 10,
        // 12, 11 is reported, as 12 is not below 11; so is 10, 10, 11, because a repeated
        // coordinate fails too.
        if (!(std::min(g, h) < l && l < std::max(g, h)))
            LogFixed(LOG_LEVEL_ERROR, L"Нарушен порядок кадров в точке с координатой %f м", l);
        // The last two coordinates move down, so the next frame fills the third place and its step
        // is taken from the second.
        lastCoords[0] = lastCoords[1];
        lastCoords[1] = lastCoords[2];
        coordCount = 2;
    }
}
