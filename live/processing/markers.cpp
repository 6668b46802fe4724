/*
 * Adds way marker events to frames for kilometre posts, changes of the GNSS minutes and RFID tags.
 * Put queues the frame and then marks it through the shared pointer, so the events travel with it.
 * A frame with the km post flag goes to IdentifyKm, which looks the kilometre up by GPS or by
 * coordinate as the options say. The minute histories carry state from frame to frame, so frames
 * must come in sequence.
 */
#include "live/processing/markers.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/angle.h"
#include "calclib/markers/waymarker.h"
#include "calclib/markers/waymarkercorrection.h"
#include "calclib/options/detectoptions.h"
#include "calclib/pipeline/servicedetectors.h"
#include "calclib/situation/situation.h"

namespace {

// The km post flag of the operator marks.
constexpr std::size_t KM_POST_FLAG = 6;

// A record the lookups found: an empty one has no number, start metre or length.
bool IsFound(const VAprinfoKmRecord& km)
{
    return km.km != 0 || km.start_m != 0 || km.len != 0;
}

// The km whose start is nearest the corrected coordinate. Without one no mark is added: a km post
// bound to km 0 would move the whole correction.
void IdentifyKmByCoordinate(VLiveParameter& frame, const VSituation& situation)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Идентификация километра по координате.";
    const VAprinfoKmRecord km = situation.FindNearestKm(GetCorrectedCoordinate(GetWheelDiameterState(), frame.coord));
    if (IsFound(km))
        frame.marks.AddEvent(WAY_MARKER_KM, km.km);
    else
        VLogStream(LOG_LEVEL_DEBUG) << L"Идентификация километра по координате: километр не найден, отметка не поставлена.";
}

} // namespace

VMarkerDetector::~VMarkerDetector() { ReportUnprocessedData(L"VMarkerDetector"); }

// Keeps the last two values and tells whether they differ. The first value has nothing to be
// compared with and reports no change: minutes parts of 10, 10 and 11 give false, false and true.
bool VMarkerDetector::VMinuteHistory::Put(double radians)
{
    const double value = VAngle(radians).GetMinutesPart();
    if (count == minutes.size())
        minutes[0] = minutes[1];
    else
        ++count;
    minutes[count - 1] = value;
    return Changed();
}

bool VMarkerDetector::VMinuteHistory::Changed() const
{
    return count == minutes.size() && !(minutes[0] == minutes[1]);
}

void VMarkerDetector::IdentifyKm(VLiveParameter& frame)
{
    const VSituation& situation = CheckedCurrentSituation();
    const VDetectOptions& options = VSingleton<VDetectOptions>::Instance();
    const VOption& byGps = options.GetOption(L"IDENTIFY_KM_BY_GPS");
    // GPS is tried only when USE_GPS is yes and IDENTIFY_KM_BY_GPS is not no; in all other cases
    // the coordinate decides alone.
    if (byGps.IsNo() || !options.GetOption(L"USE_GPS").IsYes())
    {
        IdentifyKmByCoordinate(frame, situation);
        return;
    }
    const VAprinfoKmRecord km = situation.FindKmByGnss(frame.gpsLatitude.GetValue(), frame.gpsLongitude.GetValue());
    if (IsFound(km))
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Идентификация километра по GPS: " << km.km;
        frame.marks.AddEvent(WAY_MARKER_KM, km.km);
        return;
    }
    VLogStream(LOG_LEVEL_DEBUG) << L"Идентификация километра по GPS: координаты не найдены в базе";
    // Only the automatic setting falls back to the coordinate. Under another setting a failed GPS
    // lookup leaves the frame without a kilometre event.
    if (byGps.GetValue() == L"авто")
        IdentifyKmByCoordinate(frame, situation);
}

void VMarkerDetector::Put(const VFramePtr& frame)
{
    outputQueue.push_back(frame);
    if (frame->marks.flags.Get(KM_POST_FLAG))
        IdentifyKm(*frame);
    const double latitude = frame->gpsLatitude.GetValue();
    const double longitude = frame->gpsLongitude.GetValue();
    // Both histories are fed before the test. Called inside the condition, the longitude would be
    // skipped whenever the latitude changed, and its history would miss that frame.
    const bool latitudeChanged = latitudeMinutes.Put(latitude);
    const bool longitudeChanged = longitudeMinutes.Put(longitude);
    if (latitudeChanged || longitudeChanged)
    {
        // The id is built from both coordinates and shared by the events of this frame: a change
        // of the latitude alone adds two events, a change of both adds three.
        const std::int64_t id = GnssMarkerId(latitude, longitude);
        if (latitudeChanged)
            frame->marks.AddEvent(WAY_MARKER_LATITUDE, id);
        if (longitudeChanged)
            frame->marks.AddEvent(WAY_MARKER_LONGITUDE, id);
        frame->marks.AddEvent(WAY_MARKER_GNSS, id);
    }
    // A tag of 0 means that no tag was read.
    if (frame->rfidTag != 0)
        frame->marks.AddEvent(WAY_MARKER_RFID, frame->rfidTag);
}
