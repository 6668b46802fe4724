#include "calclib/profile/profilemark.h"

#include "baselib/core/singleton.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parameter.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::size_t RECORD_SIZE = 64;
constexpr std::int32_t RECORD_VERSION = 2;
constexpr std::uint64_t WAY_RECORD_SIZE = 16;
constexpr std::int32_t PLAIN_MARK = 1;
constexpr std::int32_t CURVE_MARK = 2;
// How far a mark dropped off the profile may stay from it, cm.
constexpr double DROP_TOLERANCE = 20;

// The design marks of a repair project at the absolute coordinates of its way on its end date.
const char REPAIR_MARKS_QUERY[] =
    "select (select abscoord from get_abscoord_fast(p.adm_way_id, m.km, m.m, p.end_date)) as x, "
    "m.profile as y from repair_profmarks m join repair_project p on m.repair_project_id = p.id "
    "where p.id = ? order by 1";

// The (x, y) rows of the repair project's marks.
VIBDataHandlerParameter QueryRepairMarks(VIBDatabase& database, VIBTransaction& transaction, std::int64_t projectId)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, REPAIR_MARKS_QUERY, {VIBField::FromInt64(projectId)}, rows);
    return rows;
}

// A record of the current form: frame, kind, float height. False when it cannot be trusted.
bool ReadFrameRecord(const std::uint8_t* record, const VTemplateParameter<double>& coordinates, VProfileMark& mark)
{
    const auto kind = ReadField<std::int32_t>(record, 4);
    mark.frameIndex = ReadField<std::uint32_t>(record, 0);
    mark.height = ReadField<float>(record, 8);
    mark.curve = kind == CURVE_MARK;
    if ((kind != PLAIN_MARK && kind != CURVE_MARK) || mark.frameIndex >= coordinates.GetCount() ||
        !std::isfinite(mark.height))
        return false;
    mark.coordinate = coordinates.GetItem(mark.frameIndex);
    return true;
}

// A record of the older form: km, metre and double height, placed at the frame of its absolute
// coordinate, clamped to the trip. False when it cannot be trusted, and when its height lies beyond
// the single precision the block is written back in: saved as an infinity, it would cost the
// trip every mark at the next read.
bool ReadWayRecord(const std::uint8_t* record, const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo,
                   VProfileMark& mark)
{
    const VWayCoord way(ReadField<std::int32_t>(record, 0), ReadField<float>(record, 4));
    mark.height = ReadField<double>(record, 8);
    if (!std::isfinite(way.m) || !(std::abs(mark.height) <= std::numeric_limits<float>::max()))
        return false;
    mark.coordinate = aprinfo.GetAbsCoord(way, false);
    mark.frameIndex = coordinates.FindIndex(mark.coordinate, true);
    return mark.frameIndex < coordinates.GetCount();
}

} // namespace

bool VProfileMarkList::Load(VBaseDataFile& file, std::int32_t blockType,
                            const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo)
{
    if (loaded)
        return true;
    if (!CanReadAgainstCoordinates(coordinates, file, status))
        return false;
    Unload();
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, status))
        return false;
    const std::int32_t version = block.GetParameterCode();
    const std::uint64_t recordSize = block.GetRecordSize();
    ReleaseParameterBlock(block, file, blockType);
    const std::uint64_t frames = coordinates.GetCount();
    const bool wayForm = (version == 0 || version == 1) && recordSize == WAY_RECORD_SIZE;
    if (wayForm && !aprinfo.IsLoaded())
    {
        status = statustext::PARAMETER_NOT_LOADED;
        return false;
    }
    if (!wayForm && (version != RECORD_VERSION || recordSize != RECORD_SIZE))
    {
        SetLoaded(frames);
        return true;
    }
    // A record of an unknown kind, past the trip or without a finite position or a height that the
    // current form holds makes the whole block untrustworthy.
    bool bad = false;
    const bool read = ReadRecords(file, blockType, recordSize, frames,
                                  [&](const std::uint8_t* record, VProfileMark& mark) {
                                      if (wayForm)
                                          bad = bad || !ReadWayRecord(record, coordinates, aprinfo, mark);
                                      else
                                          bad = bad || !ReadFrameRecord(record, coordinates, mark);
                                      return !bad;
                                  });
    if (read && bad)
    {
        Unload();
        status = statustext::BAD_RECORD;
        return false;
    }
    return read;
}

bool VProfileMarkList::SaveBlock(VBaseDataFile& file, std::int32_t blockType,
                                 const VTemplateParameter<double>& coordinates)
{
    if (!coordinates.IsLoaded())
    {
        status = statustext::PARAMETER_NOT_LOADED;
        return false;
    }
    return WriteRecords(file, blockType, RECORD_SIZE, [](const VProfileMark& mark, std::uint8_t* record) {
        WriteField(record, 0, static_cast<std::uint32_t>(mark.frameIndex));
        WriteField(record, 4, mark.curve ? CURVE_MARK : PLAIN_MARK);
        WriteField(record, 8, static_cast<float>(mark.height));
    }, RECORD_VERSION);
}

void VProfileMarkList::LoadRepairMarks(VIBDatabase& database, VIBTransaction& transaction, std::int64_t projectId)
{
    const VIBDataHandlerParameter rows = QueryRepairMarks(database, transaction, projectId);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        // A mark whose way coordinate the way does not number has no place.
        if (rows.GetValueByName(row, L"x").IsNull())
            continue;
        items.push_back({0, rows.GetValueByName(row, L"x").GetDouble(), rows.GetValueByName(row, L"y").GetDouble(),
                         false});
        loaded = true;
    }
}

void VProfileMarkList::LoadRepairMarksOnTrip(VIBDatabase& database, VIBTransaction& transaction,
                                             const VTemplateParameter<double>& coordinates,
                                             const VParameter& profile, std::int64_t projectId)
{
    const VIBDataHandlerParameter rows = QueryRepairMarks(database, transaction, projectId);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        if (rows.GetValueByName(row, L"x").IsNull())
            continue;
        const double x = rows.GetValueByName(row, L"x").GetDouble();
        const std::size_t frame = coordinates.FindIndex(x, false);
        if (frame == parameterNoIndex || frame >= profile.GetCount())
            continue;
        items.push_back({frame, x, profile.GetItem(frame), false});
        loaded = true;
    }
}

double DropMarkOnProfile(double profileHeight, double pointerHeight)
{
    if (VSingleton<VCalcOptions>::Instance().GetOption(L"DROP_MARKS_ON_PROFILE").IsValue(L"Да"))
        return profileHeight;
    return std::clamp(pointerHeight, profileHeight - DROP_TOLERANCE, profileHeight + DROP_TOLERANCE);
}
