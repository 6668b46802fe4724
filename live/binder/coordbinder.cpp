/*
 * Each accepted sample becomes a frame whose marks and RFID tag are debounced first. While a
 * fragment waits for its start point, frames gather in pending; one Bind then computes all their
 * coordinates and moves them to output, from which PopFrame takes them. Once bound, later frames
 * are computed at once with the binding that Bind stored, and either queued or made directly in
 * the caller's storage. Starting a fragment sends the frames not yet taken through the same path
 * again, so its fields must be set before Restart runs.
 */
#include "live/binder/coordbinder.h"

#include "baselib/log/log.h"
#include "calclib/pipeline/servicedetectors.h"

#include <cmath>
#include <mutex>
#include <utility>

namespace {

// The buttons of the sixteen filters, in filter order, and the mark flag each sets; the last two
// buttons are never evaluated.
constexpr std::array<std::uint16_t, 16> BUTTON_MASKS{0x0001, 0x0002, 0x0100, 0x0200, 0x0800, 0x0400,
                                                     0x8000, 0x1000, 0x0004, 0x0008, 0x0010, 0x0020,
                                                     0x0080, 0x0040, 0x2000, 0x4000};
constexpr std::array<std::size_t, 14> BUTTON_FLAGS{7, 8, 9, 10, 11, 12, 13, 14, 1, 2, 3, 4, 5, 6};

// The texts of the binding kinds, by kind (the kinds of VLiveParameter::IsAtObject).
const std::array<const wchar_t*, 5> KIND_TEXTS{L"км столб", L"станция", L"стрелка", L"пикет", L"мост"};
constexpr const wchar_t* LENGTH_TEXT = L"начало участка";
constexpr const wchar_t* FORCED_TEXT = L"принудительно";

// Path between two reports of the coordinate's growth against the path, m.
constexpr double DISTANCE_REPORT_STEP = 1000.0;

// The samples of frames, their values as the binder left them.
VLiveImportedParameter SampleOf(const VLiveParameter& frame)
{
    VLiveImportedParameter sample;
    static_cast<VLiveMeasuredPart&>(sample) = frame;
    return sample;
}

} // namespace

bool VButtonFilter::Check(std::uint16_t& buttons, double path)
{
    // A release disarms the button only once the path is 3 m from the last firing. Fired at 100,
    // released at 101 and pressed at 102, it is still armed and stays silent.
    if ((buttons & mask) != mask)
    {
        if (std::fabs(lastPath - path) >= minDistance)
            armed = false;
        return false;
    }
    if (!armed || std::fabs(lastPath - path) >= minDistance)
    {
        armed = true;
        lastPath = path;
        return true;
    }
    // The suppressed press is also removed from the caller's word, so the mark code agrees with
    // the flag left unset.
    buttons = std::uint16_t(buttons & ~mask);
    return false;
}

std::uint32_t VRfidDetector::Check(std::uint32_t tag, double path)
{
    if (tag == 0)
    {
        armed = false;
        return 0;
    }
    // Only the distance is compared, not the tag number: within 3 m of a firing, an unbroken
    // reading gives 0 whatever the tag.
    if (armed && std::fabs(lastPath - path) < minDistance)
        return 0;
    armed = true;
    lastPath = path;
    return tag;
}

VCoordBinder::VCoordBinder(const VCoordBinderSettings& settings, VCoordBinderLinks links)
    : settings(settings), links(std::move(links)), sensorMode(settings.sensorCoord)
{
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i].mask = BUTTON_MASKS[i];
}

void VCoordBinder::StartSection(const VAprinfo& newAprinfo, std::uint64_t newSectionIndex, double newSectionStart,
                                double newSectionEnd, std::int32_t newDirection, bool newBindAtMarker,
                                bool newBindingPending)
{
    aprinfo = newAprinfo;
    sensorMode = false;
    sectionIndex = newSectionIndex;
    sectionStart = newSectionStart;
    sectionEnd = newSectionEnd;
    direction = newDirection;
    bindAtMarker = newBindAtMarker;
    bindingPending = newBindingPending;
    sensorCorrection = 0;
    Restart();
}

void VCoordBinder::StartSensorSection(const VAprinfo& newAprinfo, std::uint64_t newSectionIndex,
                                      bool newBindingPending)
{
    aprinfo = newAprinfo;
    sensorMode = true;
    sectionIndex = newSectionIndex;
    // With both ends at 0 the fragment has no length, so any positive span counts as covered and
    // the default held limit is the bare margin of 1000 m.
    sectionStart = 0;
    sectionEnd = 0;
    direction = 0;
    bindAtMarker = false;
    bindingPending = newBindingPending;
    sensorCorrection = 0;
    Restart();
}

void VCoordBinder::Restart()
{
    // Bound frames are older than held ones, so output is copied before pending: Add refuses a
    // path that goes back. The copy also lets Put refill both queues during the loop below.
    std::deque<VLiveImportedParameter> unbound;
    for (const VLiveParameter& frame : output)
        unbound.push_back(SampleOf(frame));
    for (const VLiveParameter& frame : pending)
        unbound.push_back(SampleOf(frame));
    output.clear();
    pending.clear();

    // The finished fragment ends where the frames bound again begin, so that their path is not
    // counted twice.
    const double end = unbound.empty() ? lastPath : unbound.front().path;
    // With a start at 0, a last path of 500 and the first unbound frame at 480, 480 is added here;
    // binding the frames again counts the other 20, and the ride's path is 500 once more.
    totalPath += end - startPath;
    startPath = lastPath = end;
    // A zero count makes the next sample the fragment's first, which sets the start path and the
    // sensor's start anew. The stopped and forceBinding flags are kept across fragments.
    frameCount = 0;
    rejected = false;
    // These samples can find the start point at once, so the confirm and bound links may be called
    // before StartSection returns.
    for (const VLiveImportedParameter& sample : unbound)
        Put(sample);
}

void VCoordBinder::Put(const VLiveImportedParameter& sample)
{
    Add(sample, nullptr);
}

bool VCoordBinder::PutInto(const VLiveImportedParameter& sample, VLiveParameter& storage)
{
    return Add(sample, &storage);
}

bool VCoordBinder::Add(const VLiveImportedParameter& sample, VLiveParameter* storage)
{
    const double w = sample.path;
    const double c = sample.absCoord;
    const std::uint64_t k = frameCount;
    // The sensor's start clears the operator's marks of its frame.
    bool clearMarks = false;

    if (k == 0)
    {
        startPath = lastPath = w;
        firstCoord = c;
        if (sensorMode)
        {
            // The sensor counts every km as 1000 m: 12345.6 is read as km 12, m 345.6. If the
            // a-priori information puts that point at 12355.6, the correction is 10.
            const std::int32_t km = std::int32_t(c) / 1000;
            const auto m = float(c - double(km) * 1000);
            sensorCorrection = aprinfo.GetAbsCoord(VWayCoord(km, m)) - c;
            VLogStream(LOG_LEVEL_INFO) << L"Точка старта абс. (координата от ПЭВМ-1): " << c;
            VLogStream(LOG_LEVEL_DEBUG) << L"Коррекция с учетом нестандартности км: " << sensorCorrection;
            sensorStart = c;
            clearMarks = true;
        }
    }
    else
    {
        const double d = w - startPath;
        if (d > distanceReport * DISTANCE_REPORT_STEP)
        {
            const double a = std::fabs(c - firstCoord);
            VLogStream(LOG_LEVEL_DEBUG) << L"Пройденный путь " << d << L"; " << L"Приращение абс. координаты " << a
                                        << L" [delta = " << (a - d) << L"; " << (a * 100 / d) << L"%]";
            ++distanceReport;
        }
    }

    // An equal path is accepted. A refused sample changes neither lastPath nor frameCount, so the
    // next one is compared with the last accepted frame.
    if (w < lastPath)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Пройденный путь " << w << L" меньше предыдущего кадра " << lastPath
                                    << L" - измерение пропущено (абс.к-та " << c << L")";
        return false;
    }
    lastPath = w;
    ++frameCount;
    // Made where it stays: a frame is larger than all else the binder does with it.
    const bool direct = storage && !bindingPending && output.empty();
    VLiveParameter& frame = direct ? storage->Refill(sample) : (bindingPending ? pending : output).emplace_back(sample);
    if (clearMarks)
        frame.markCode = 0;
    // Check changes both the filter and the mark code, so it runs once per accepted frame, held or
    // not. The loop ends after fourteen buttons, leaving the bits of the last two in the mark code
    // as they came.
    for (std::size_t i = 0; i < BUTTON_FLAGS.size(); ++i)
        frame.marks.flags.Set(BUTTON_FLAGS[i], buttons[i].Check(frame.markCode, w));
    frame.rfidTag = rfid.Check(frame.rfidTag, w);

    if (!bindingPending)
    {
        ComputeCoordinate(frame, CurrentBinding());
        // Queued frames have their number checked in PopFrame instead, so no frame is checked
        // twice.
        if (direct)
            GiveOut(frame);
        return direct;
    }

    const VLiveParameter& held = frame;
    const double span = held.path - pending.front().path;
    // A span equal to the length is still short: a fragment of 5000 m is covered only beyond 5000.
    const bool shortSpan = std::fabs(sectionEnd - sectionStart) >= span;
    const bool marker = (settings.startKms && held.IsAtObject(0)) || (settings.startStation && held.IsAtObject(1)) ||
                        (settings.startSwitch && held.IsAtObject(2)) || (settings.startPicket && held.IsAtObject(3)) ||
                        (settings.startBridge && held.IsAtObject(4));
    // The first frame never binds, even by force; if no other follows, Finish binds it.
    if (k == 0)
        return false;
    // This comes before the marker, stop and rejection tests, so none of them can make the held
    // frames grow past the limit.
    if (span > HeldPathLimit())
    {
        VLogStream(LOG_LEVEL_WARN) << L"Точка старта участка не найдена на " << span
                                   << L" м пути: кадры привязаны к началу участка принудительно";
        BindAtSectionStart();
        return false;
    }
    // A ride stopped during the confirmation binds only by force.
    if (stopped && !forceBinding)
        return false;
    // After a rejection only a marker asks the operator again; the length covered does not bind.
    const bool lengthCovered = !rejected && !shortSpan && sectionIndex != 0;
    // Fragment 0 is not bound by its length, only by a marker, by force or at the held limit.
    if (!marker && !lengthCovered && !forceBinding)
        return false;

    // The lowest kind wins: a frame at both a km post and a station is bound as kind 0.
    std::int32_t kind = NO_KIND;
    for (std::int32_t candidate = 0; candidate < std::int32_t(KIND_TEXTS.size()) && kind == NO_KIND; ++candidate)
        if (held.IsAtObject(candidate))
            kind = candidate;
    const std::wstring text = kind != NO_KIND ? KIND_TEXTS[std::size_t(kind)] : shortSpan ? FORCED_TEXT : LENGTH_TEXT;
    const bool ask = kind != NO_KIND && (!settings.startedByControl || settings.autoStartConfirmCoord) && !stopped;
    // On success Bind empties pending, which frame and held refer to, so neither may be used after
    // this call. The frames wait in output, hence the false below.
    Bind(c, text, kind, ask, bindAtMarker);
    return false;
}

void VCoordBinder::Finish()
{
    if (!bindingPending || pending.empty())
        return;
    VLogStream(LOG_LEVEL_WARN) << L"Поездка окончена до привязки точки старта: " << pending.size()
                               << L" кадров привязаны к началу участка принудительно";
    // The frames only move to output here; the caller still has to take them with PopFrame.
    BindAtSectionStart();
}

void VCoordBinder::BindAtSectionStart()
{
    // Needs at least one held frame. Nobody is asked, so this binding cannot be refused.
    Bind(pending.back().absCoord, FORCED_TEXT, NO_KIND, false, false);
}

bool VCoordBinder::Bind(double c, const std::wstring& kindText, std::int32_t kind, bool ask, bool atMarker)
{
    startPoint.bindingPath = GetRidePath();
    startPoint.text = kindText;
    const double x = StartPointSource(c, atMarker);
    const double a = BindPoint(x, kind);
    if (sensorMode)
        VLogStream(LOG_LEVEL_DEBUG) << L"LiveCoord: Коорд. от ПЭВМ-1: " << c << L" -> " << a;
    else if (atMarker)
        VLogStream(LOG_LEVEL_DEBUG) << L"LiveCoord: Коорд. метки: " << kindText << L" " << a;
    else
        VLogStream(LOG_LEVEL_DEBUG) << L"LiveCoord: Коорд. нач. участка: " << a << L" (" << sectionStart << L" + "
                                    << (lastPath - startPath) << L")";
    startPoint.coord = a;

    if (ask && links.confirm)
    {
        const VStartPointAnswer answer = links.confirm(startPoint);
        // Without a confirmation the frames stay held and the binding is untouched; a later frame
        // may try again.
        if (answer != VStartPointAnswer::CONFIRMED)
        {
            (answer == VStartPointAnswer::REJECTED ? rejected : stopped) = true;
            return false;
        }
    }

    // Read back from startPoint because the confirmation may have moved it.
    const double f = startPoint.coord;
    const VBinding binding = BindingAt(f, c);
    // Stored so that frames after this one continue the line of the held frames without a step.
    sectionStart = binding.sectionStart;
    pathOrigin = binding.pathOrigin;
    direction = binding.direction;
    sensorCorrection = binding.sensorCorrection;
    VLogStream(LOG_LEVEL_DEBUG) << L"Участок номер " << sectionIndex << L": привязка по точке \"" << kindText
                                << L"\" c координатой " << f;

    for (VLiveParameter& frame : pending)
    {
        ComputeCoordinate(frame, binding);
        output.push_back(std::move(frame));
    }
    pending.clear();
    bindingPending = false;
    rejected = false;
    // Called last, so the link finds the frames already queued and the binding no longer pending.
    if (links.bound)
        links.bound(startPoint);
    return true;
}

void VCoordBinder::BindHeldProvisionally(std::size_t first,
                                         const std::function<void(const VLiveParameter&)>& take) const
{
    if (!bindingPending || pending.empty())
        return;
    // As BindAtSectionStart binds them.
    const double c = pending.back().absCoord;
    // The same conversion to a way coordinate and back as in BindPoint, but without writing
    // startPoint.
    const VWayCoord start = StartWayCoord(aprinfo.GetRealCoord(StartPointSource(c, false)), NO_KIND);
    const VBinding binding = BindingAt(aprinfo.GetAbsCoord(start), c);
    VLiveParameter frame;
    for (std::size_t i = first; i < pending.size(); ++i)
    {
        // A copy is bound, and the next turn overwrites it: take must not keep the reference.
        frame = pending[i];
        ComputeCoordinate(frame, binding);
        take(frame);
    }
}

double VCoordBinder::StartPointSource(double c, bool atMarker) const
{
    if (sensorMode)
        return c;
    // This is the coordinate of the last held frame. From a start of 12000, 500 m of path give
    // 12500 with direction +1 and 11500 with -1.
    return atMarker ? sectionStart : (lastPath - startPath) * direction + sectionStart;
}

VCoordBinder::VBinding VCoordBinder::BindingAt(double f, double c) const
{
    if (sensorMode)
        return {sectionStart, lastPath, c > sensorStart ? 1.0 : -1.0, f - c};
    // The origin is the last held frame, so earlier ones get a negative distance: with f 12500 at
    // path 600, the frame at path 100 gets 12000.
    return {f, lastPath, direction, sensorCorrection};
}

double VCoordBinder::BindPoint(double x, std::int32_t kind)
{
    const VWayCoord raw = aprinfo.GetRealCoord(x);
    VLogStream(LOG_LEVEL_DEBUG) << L"LiveCoord: входящая коорд. " << x << L" -> " << raw.km << L":" << raw.m;
    const VWayCoord v = StartWayCoord(raw, kind);
    if (kind == 0)
    {
        const VAprinfoKmRecord km = aprinfo.GetKmRecord(v.km);
        VLogStream(LOG_LEVEL_DEBUG) << L"LiveCoord: Притягивается к границе км: " << v.km << L":" << v.m << L" ["
                                    << km.base << L" - " << km.end << L"]";
    }
    startPoint.wayCoord = v;
    const double y = aprinfo.GetAbsCoord(v);
    VLogStream(LOG_LEVEL_INFO) << L"Точка привязки координаты: " << WayCoordToString(aprinfo.GetRealCoord(y)) << L" ("
                               << std::int32_t(y) << L" м)";
    return y;
}

VWayCoord VCoordBinder::StartWayCoord(VWayCoord v, std::int32_t kind) const
{
    if (kind == 0)
    {
        const VAprinfoKmRecord km = aprinfo.GetKmRecord(v.km);
        // For a km of 1000 m starting at 0, m 700 becomes 1001 and m 300 becomes 0; exactly 500
        // goes to the start.
        v.m = v.m > km.len * 0.5f + km.start_m ? km.len + km.start_m + 1 : km.start_m;
    }
    return v;
}

void VCoordBinder::ComputeCoordinate(VLiveParameter& frame, const VBinding& binding) const
{
    frame.routeSection = std::int32_t(sectionIndex);
    const double x = sensorMode ? frame.absCoord + binding.sensorCorrection
                                : (frame.path - binding.pathOrigin) * binding.direction + binding.sectionStart;
    frame.measuredCoord = x;
    {
        // The validity test and the correction must see the same shared state, so one lock covers
        // both. It is taken anew for each frame.
        std::lock_guard lock(GetWheelDiameterMutex());
        const VWayMarkerCorrection& correction = GetWheelDiameterState();
        frame.coordCorrected = correction.IsValid() ? 1 : 0;
        frame.coord = correction.IsValid() ? GetCorrectedCoordinate(correction, x) : x;
    }
    frame.wayCoord = aprinfo.GetRealCoord(frame.coord);
}

VLiveParameter& VCoordBinder::PopFrame(VLiveParameter& storage)
{
    // The caller must check Empty first: front of an empty deque is undefined.
    storage = std::move(output.front());
    output.pop_front();
    GiveOut(storage);
    return storage;
}

void VCoordBinder::GiveOut(const VLiveParameter& frame)
{
    const std::uint32_t number = frame.frameNumber;
    // After 4, 5 is silent and 7 is logged. The number is stored either way, so one gap gives one
    // warning.
    if (number != lastFrameNumber + 1 && !(number == 0 && lastFrameNumber == 0))
        VLogStream(LOG_LEVEL_WARN) << L"Выдан кадр с номером " << number << L" после " << lastFrameNumber;
    lastFrameNumber = number;
}

double VCoordBinder::HeldPathLimit() const
{
    return settings.heldPathLimit > 0 ? settings.heldPathLimit
                                      : std::fabs(sectionEnd - sectionStart) + VCoordBinderSettings::HELD_PATH_MARGIN;
}
