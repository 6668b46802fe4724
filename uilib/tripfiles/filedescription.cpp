#include "uilib/tripfiles/filedescription.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/picturelist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/zazorlist.h"
#include "t6flib/multidata/multidata.h"

#include <exception>

namespace
{

std::int32_t Narrow(std::int64_t value) { return static_cast<std::int32_t>(value); }

// The records of a block counted from its header, without decoding it; -1 when it cannot be read.
std::int32_t BlockRecords(VDataSet& data, std::int32_t code)
{
    return data.FileHasParameter(code) ? Narrow(data.GetBlockRecordCount(code)) : 0;
}

void CountPictures(VDataSet& data, std::int32_t code, std::int32_t& left, std::int32_t& right)
{
    left = 0;
    right = 0;
    if (data.FileHasParameter(code) && data.Load(code))
    {
        left = static_cast<std::int32_t>(data.GetPictureList(code).CountType(1));
        right = static_cast<std::int32_t>(data.GetPictureList(code).CountType(2));
    }
}

std::int32_t CountGaps(VDataSet& data, std::int32_t code)
{
    return data.Load(code) ? static_cast<std::int32_t>(data.GetZazorList(code).GetCount()) : 0;
}

} // namespace

VFileDescription::VFileDescription(const VFileName& file, bool readNow) : file(file)
{
    if (readNow)
        ReadFromFile();
}

bool VFileDescription::Save(VMultiData& store, std::uint64_t position) const
{
    const auto key = [position](const wchar_t* field) { return MakeMultiDataKey(L"", position, field); };
    store.SetString(key(L"FileName"), file.GetName());
    store.SetInt(key(L"FileModified"), modified);
    store.SetInt(key(L"FileSize"), size);
    store.SetTime(key(L"RailDate"), tripDate);
    store.SetInt(key(L"IsInBase"), inBase ? 1 : 0);
    store.SetString(key(L"SessionID"), sessionId);
    store.SetString(key(L"Peregon"), peregon);
    store.SetString(key(L"Dir"), dirCode);
    store.SetString(key(L"Way"), wayCode);
    store.SetWayCoord(key(L"Section.start"), section.start);
    store.SetWayCoord(key(L"Section.end"), section.end);
    store.SetInt(key(L"TypeOfTrail"), trailType);
    store.SetInt(key(L"CntCurves"), curves);
    store.SetInt(key(L"CntModelCurves"), modelCurves);
    store.SetInt(key(L"CntOversteps"), oversteps);
    store.SetInt(key(L"CntPrfMarks"), profileMarks);
    store.SetInt(key(L"CntPicStdLeft"), picturesLeft);
    store.SetInt(key(L"CntPicStdRight"), picturesRight);
    store.SetInt(key(L"CntPicRALeft"), raPicturesLeft);
    store.SetInt(key(L"CntPicRARight"), raPicturesRight);
    store.SetInt(key(L"CntTrackMsr"), trackMeasures);
    store.SetInt(key(L"CntPprGraph"), pprGraphs);
    store.SetInt(key(L"DirType"), dirType);
    store.SetInt(key(L"HavePPR"), havePpr ? 1 : 0);
    store.SetInt(key(L"HaveKOS"), haveKos ? 1 : 0);
    store.SetInt(key(L"CntZazStdLeft"), gapsLeft);
    store.SetInt(key(L"CntZazStdRight"), gapsRight);
    store.SetInt(key(L"CntZazPPRLeft"), pprGapsLeft);
    store.SetInt(key(L"CntZazPPRRight"), pprGapsRight);
    store.SetInt(key(L"CntZazRALeft"), raGapsLeft);
    store.SetInt(key(L"CntZazRARight"), raGapsRight);
    return true;
}

bool VFileDescription::Load(const VMultiData& store, std::uint64_t position)
{
    // One key buffer for every field: a cache of thousands of records loads without an
    // allocation per key.
    std::wstring buffer;
    const std::wstring prefix;
    const auto key = [&](const wchar_t* field) -> const std::wstring& {
        MakeMultiDataKey(buffer, prefix, position, field);
        return buffer;
    };
    const auto count = [&](const wchar_t* field) { return Narrow(store.GetInt(key(field), 0)); };
    file = VFileName(store.GetString(key(L"FileName"), L""));
    modified = store.GetInt(key(L"FileModified"), 0);
    size = store.GetInt(key(L"FileSize"), 0);
    tripDate = store.GetTime(key(L"RailDate"));
    inBase = store.GetInt(key(L"IsInBase"), 0) != 0;
    sessionId = store.GetString(key(L"SessionID"), L"");
    machineId.clear();
    rideId.clear();
    peregon = store.GetString(key(L"Peregon"), L"");
    dirCode = store.GetString(key(L"Dir"), L"");
    wayCode = store.GetString(key(L"Way"), L"");
    section = VWaySection();
    section.start = store.GetWayCoord(key(L"Section.start"));
    section.end = store.GetWayCoord(key(L"Section.end"));
    trailType = count(L"TypeOfTrail");
    curves = count(L"CntCurves");
    modelCurves = count(L"CntModelCurves");
    oversteps = count(L"CntOversteps");
    profileMarks = count(L"CntPrfMarks");
    picturesLeft = count(L"CntPicStdLeft");
    picturesRight = count(L"CntPicStdRight");
    raPicturesLeft = count(L"CntPicRALeft");
    raPicturesRight = count(L"CntPicRARight");
    trackMeasures = count(L"CntTrackMsr");
    pprGraphs = count(L"CntPprGraph");
    dirType = count(L"DirType");
    havePpr = store.GetInt(key(L"HavePPR"), 0) != 0;
    haveKos = store.GetInt(key(L"HaveKOS"), 0) != 0;
    gapsLeft = count(L"CntZazStdLeft");
    gapsRight = count(L"CntZazStdRight");
    pprGapsLeft = count(L"CntZazPPRLeft");
    pprGapsRight = count(L"CntZazPPRRight");
    raGapsLeft = count(L"CntZazRALeft");
    raGapsRight = count(L"CntZazRARight");
    return true;
}

bool VFileDescription::ReadFromFile()
{
    VFileStamp stamp;
    if (!file.GetInfo(&stamp))
        return false;
    if (stamp.lastWriteTime == modified && stamp.size == size)
        return true;
    // The new stamp stays even when the reading fails, so a broken file is not tried again until
    // it changes.
    modified = stamp.lastWriteTime;
    size = stamp.size;
    try
    {
        ReadTrip();
        return true;
    }
    catch (const VException& failure)
    {
        VLogStream(LOG_LEVEL_ERROR) << failure.GetFullDescription();
    }
    catch (const std::exception& failure)
    {
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(failure.what());
    }
    catch (...)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Неизвестное исключение";
    }
    return false;
}

void VFileDescription::ReadTrip()
{
    VDataSet data;
    // A file without a stored a-priori block opens all the same and is described.
    data.Open(file, 1);
    if (!data.IsOpen())
        throw VSimpleException(L"Не удалось открыть файл", data.GetLastError(), V_SOURCE);
    tripDate = data.GetHeader().GetTripDate();
    peregon = data.GetPeregon();
    dirCode = data.GetDirCode();
    wayCode = data.GetWayCode();
    section = data.GetWaySection();
    trailType = data.GetTrailType();
    sessionId = data.GetSessionId();
    machineId = data.GetMachineId();
    rideId = data.GetRideId();
    VLogStream(LOG_LEVEL_DEBUG) << L"Перечитывается файл: " << file.GetName() << L" (session_id: " << sessionId
                                << L")";

    curves = BlockRecords(data, CURVE_MARKS);
    modelCurves = BlockRecords(data, MODEL_CURVES);
    oversteps = BlockRecords(data, OVRS3);
    profileMarks = BlockRecords(data, PROF_MARKS);
    trackMeasures = BlockRecords(data, TRACKMEASURE);
    CountPictures(data, PICTURES, picturesLeft, picturesRight);
    CountPictures(data, RA_PICTURES, raPicturesLeft, raPicturesRight);
    pprGraphs = 0;
    if (data.FileHasParameter(PPR_GRAPH) && data.Load(PPR_GRAPH))
        pprGraphs = static_cast<std::int32_t>(data.GetPictureList(PPR_GRAPH).CountType(7));
    gapsLeft = CountGaps(data, ZAZOR_LEFT);
    gapsRight = CountGaps(data, ZAZOR_RIGHT);
    pprGapsLeft = CountGaps(data, PPR_ZAZOR_LEFT);
    pprGapsRight = CountGaps(data, PPR_ZAZOR_RIGHT);
    raGapsLeft = CountGaps(data, RA_ZAZOR_LEFT);
    raGapsRight = CountGaps(data, RA_ZAZOR_RIGHT);
    haveKos = data.HasLoadableBlock(COMPLEX_JOINTS);
    havePpr = data.HasLoadableBlock(PPR_POD_LEFT);
    dirType = data.GetDirType();
}
