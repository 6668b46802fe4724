/*
 * Fills the record of a station-way trip file from the file itself, through VDataSet, or from a
 * cache store, through one table of key names and fields that Save and Load share. The table lists
 * neither the file, its stamp nor the trip date. ReadFromFile compares the file's time and size
 * with those last seen and opens the file only when one of them differs.
 */
#include "uilib/tripfiles/stationdescription.h"

#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemark.h"
#include "t6flib/multidata/multidata.h"
#include "uilib/tripfiles/cachefields.h"

VStationDescription::VStationDescription(const VFileName& file, bool readNow) : file(file)
{
    if (readNow)
        ReadFromFile();
}

const VCacheFields<VStationDescription>& VStationDescription::CacheFields()
{
    using VFields = VCacheFields<VStationDescription>;
    using VMember = VFields::VMember;
    // Built on the first call and kept. An entry returns a pointer into the record it is given, so
    // one table serves any number of records; the key name is what ties a stored value to its
    // field.
    static const VFields fields{
        {L"StCode", [](VStationDescription& d) -> VMember { return &d.stationCode; }},
        {L"StName", [](VStationDescription& d) -> VMember { return &d.stationName; }},
        {L"Park", [](VStationDescription& d) -> VMember { return &d.park; }},
        {L"Way", [](VStationDescription& d) -> VMember { return &d.wayCode; }},
        {L"AttachToKnown", [](VStationDescription& d) -> VMember { return &d.attachedToKnown; }},
        {L"AttachCount", [](VStationDescription& d) -> VMember { return &d.attached; }},
        {L"CntCurves", [](VStationDescription& d) -> VMember { return &d.curves; }},
        {L"CntPrfMarks", [](VStationDescription& d) -> VMember { return &d.profileMarks; }}};
    return fields;
}

bool VStationDescription::Save(VMultiData& store, std::uint64_t position) const
{
    CacheFields().Save(*this, store, position);
    return true;
}

bool VStationDescription::Load(const VMultiData& store, std::uint64_t position)
{
    CacheFields().Load(*this, store, position);
    return true;
}

bool VStationDescription::ReadFromFile()
{
    VFileStamp stamp;
    if (!file.GetInfo(&stamp))
        return false;
    // Both must match: a file rewritten within the same time stamp but with another length is
    // still read again.
    if (stamp.lastWriteTime == modified && stamp.size == size)
        return true;
    modified = stamp.lastWriteTime;
    size = stamp.size;
    try
    {
        VDataSet data;
        data.Open(file, 1);
        if (!data.IsOpen())
            return false;
        tripDate = data.GetHeader().GetTripDate();
        stationCode = data.GetStationCode();
        // A station file keeps the station's name in the direction name and the park's in the stage.
        stationName = data.GetDirName();
        park = data.GetPeregon();
        wayCode = data.GetWayCode();
        // A mark list that cannot be loaded counts as 0 and does not fail the read.
        curves = data.Load(CURVE_MARKS) ? static_cast<std::int32_t>(data.GetCurveList(CURVE_MARKS).GetCount()) : 0;
        profileMarks = data.Load(PROF_MARKS) ? static_cast<std::int32_t>(data.GetProfileMarks().GetCount()) : 0;
        return true;
    }
    catch (...)
    {
        return false;
    }
}
