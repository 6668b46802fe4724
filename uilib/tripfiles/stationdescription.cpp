#include "uilib/tripfiles/stationdescription.h"

#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemark.h"
#include "t6flib/multidata/multidata.h"

namespace
{

std::int32_t Narrow(std::int64_t value) { return static_cast<std::int32_t>(value); }

} // namespace

VStationDescription::VStationDescription(const VFileName& file, bool readNow) : file(file)
{
    if (readNow)
        ReadFromFile();
}

bool VStationDescription::Save(VMultiData& store, std::uint64_t position) const
{
    const auto key = [position](const wchar_t* field) { return MakeMultiDataKey(L"", position, field); };
    store.SetString(key(L"FileName"), file.GetName());
    store.SetInt(key(L"FileModified"), modified);
    store.SetInt(key(L"FileSize"), size);
    store.SetTime(key(L"RailDate"), tripDate);
    store.SetInt(key(L"IsInBase"), inBase ? 1 : 0);
    store.SetString(key(L"StCode"), stationCode);
    store.SetString(key(L"StName"), stationName);
    store.SetString(key(L"Park"), park);
    store.SetString(key(L"Way"), wayCode);
    store.SetInt(key(L"AttachToKnown"), attachedToKnown);
    store.SetInt(key(L"AttachCount"), attached);
    store.SetInt(key(L"CntCurves"), curves);
    store.SetInt(key(L"CntPrfMarks"), profileMarks);
    return true;
}

bool VStationDescription::Load(const VMultiData& store, std::uint64_t position)
{
    std::wstring buffer;
    const std::wstring prefix;
    const auto key = [&](const wchar_t* field) -> const std::wstring& {
        MakeMultiDataKey(buffer, prefix, position, field);
        return buffer;
    };
    file = VFileName(store.GetString(key(L"FileName"), L""));
    modified = store.GetInt(key(L"FileModified"), 0);
    size = store.GetInt(key(L"FileSize"), 0);
    tripDate = store.GetTime(key(L"RailDate"));
    inBase = store.GetInt(key(L"IsInBase"), 0) != 0;
    stationCode = store.GetString(key(L"StCode"), L"");
    stationName = store.GetString(key(L"StName"), L"");
    park = store.GetString(key(L"Park"), L"");
    wayCode = store.GetString(key(L"Way"), L"");
    attachedToKnown = Narrow(store.GetInt(key(L"AttachToKnown"), 0));
    attached = Narrow(store.GetInt(key(L"AttachCount"), 0));
    curves = Narrow(store.GetInt(key(L"CntCurves"), 0));
    profileMarks = Narrow(store.GetInt(key(L"CntPrfMarks"), 0));
    return true;
}

bool VStationDescription::ReadFromFile()
{
    VFileStamp stamp;
    if (!file.GetInfo(&stamp))
        return false;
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
        curves = data.Load(CURVE_MARKS) ? static_cast<std::int32_t>(data.GetCurveList(CURVE_MARKS).GetCount()) : 0;
        profileMarks = data.Load(PROF_MARKS) ? static_cast<std::int32_t>(data.GetProfileMarks().GetCount()) : 0;
        return true;
    }
    catch (...)
    {
        return false;
    }
}
