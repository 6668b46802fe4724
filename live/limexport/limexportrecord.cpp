/*
 * Builds an export record from the car's location, the GPS position and the overstep, and gives
 * its texts for display. MakeOverstepExportRecord fills a new record in one go; the methods only
 * read it, and the XML comes from the free WriteKmXml function.
 */
#include "live/limexport/limexportrecord.h"

#include "calclib/dataset/dataset.h"
#include "calclib/pipeline/positionanalyser.h"
#include "live/limexport/restrictionxml.h"

#include <array>
#include <numbers>

std::wstring VLiveLimExportRecord::GetStateText() const
{
    // Indexed by the state, so the order must follow VLimExportState.
    static const std::array<const wchar_t*, 6> texts = {
        L"Не экспортировалось",  L"Экспортируется",       L"Сбой",
        L"Экспортировано (web)", L"Экспортировано (ftp)", L"Загрузка отключена",
    };
    // The state is a plain integer, so both ends are checked: -1 and 6 give an empty text.
    return state >= 0 && static_cast<std::size_t>(state) < texts.size() ? texts[state] : std::wstring();
}

std::wstring VLiveLimExportRecord::GetWayText() const
{
    return directionCode + L"-" + wayName;
}

std::wstring VLiveLimExportRecord::WriteKmXml() const
{
    // The leading :: is needed because the member of the same name hides the free function here.
    return ::WriteKmXml(*this);
}

VLiveLimExportRecord MakeOverstepExportRecord(const VTrackLocation& location,
                                              const boost::shared_ptr<VBasicOverstep>& overstep, const VTime& rideDate,
                                              const VGpsPoint& position, std::uint64_t number, std::int32_t rideKind,
                                              std::int32_t wayKind)
{
    // The ride thread records positions in radians.
    constexpr double degreesPerRadian = 180.0 / std::numbers::pi;
    VLiveLimExportRecord record;
    record.state = LIM_EXPORT_NEW;
    record.created = VTime::CurrentTime();
    record.rideDate = rideDate;
    record.directionCode = location.dirCode;
    record.directionName = location.dirName;
    record.wayName = location.wayCode;
    record.roadCode = location.roadCode;
    record.roadName = location.roadName;
    record.vektonWayCode = location.vektonCode;
    record.overstep = overstep;
    // A latitude of pi/4 radians becomes 45 degrees.
    record.latitude = position.latitude * degreesPerRadian;
    record.longitude = position.longitude * degreesPerRadian;
    record.altitude = position.altitude;
    // The flags travel apart from the values, so a coordinate of 0 can be told from one that was
    // not set.
    record.latitudeSet = position.hasLatitude;
    record.longitudeSet = position.hasLongitude;
    record.altitudeSet = position.hasAltitude;
    record.number = number;
    record.rideKind = rideKind;
    record.wayKind = wayKind;
    return record;
}
