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
#include "uilib/tripfiles/cachefields.h"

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

const VCacheFields<VFileDescription>& VFileDescription::CacheFields()
{
    using VFields = VCacheFields<VFileDescription>;
    using VMember = VFields::VMember;
    static const VFields fields{
        {L"SessionID", [](VFileDescription& d) -> VMember { return &d.sessionId; }},
        {L"Peregon", [](VFileDescription& d) -> VMember { return &d.peregon; }},
        {L"Dir", [](VFileDescription& d) -> VMember { return &d.dirCode; }},
        {L"Way", [](VFileDescription& d) -> VMember { return &d.wayCode; }},
        {L"Section.start", [](VFileDescription& d) -> VMember { return &d.section.start; }},
        {L"Section.end", [](VFileDescription& d) -> VMember { return &d.section.end; }},
        {L"TypeOfTrail", [](VFileDescription& d) -> VMember { return &d.trailType; }},
        {L"CntCurves", [](VFileDescription& d) -> VMember { return &d.curves; }},
        {L"CntModelCurves", [](VFileDescription& d) -> VMember { return &d.modelCurves; }},
        {L"CntOversteps", [](VFileDescription& d) -> VMember { return &d.oversteps; }},
        {L"CntPrfMarks", [](VFileDescription& d) -> VMember { return &d.profileMarks; }},
        {L"CntPicStdLeft", [](VFileDescription& d) -> VMember { return &d.picturesLeft; }},
        {L"CntPicStdRight", [](VFileDescription& d) -> VMember { return &d.picturesRight; }},
        {L"CntPicRALeft", [](VFileDescription& d) -> VMember { return &d.raPicturesLeft; }},
        {L"CntPicRARight", [](VFileDescription& d) -> VMember { return &d.raPicturesRight; }},
        {L"CntTrackMsr", [](VFileDescription& d) -> VMember { return &d.trackMeasures; }},
        {L"CntPprGraph", [](VFileDescription& d) -> VMember { return &d.pprGraphs; }},
        {L"DirType", [](VFileDescription& d) -> VMember { return &d.dirType; }},
        {L"HavePPR", [](VFileDescription& d) -> VMember { return &d.havePpr; }},
        {L"HaveKOS", [](VFileDescription& d) -> VMember { return &d.haveKos; }},
        {L"CntZazStdLeft", [](VFileDescription& d) -> VMember { return &d.gapsLeft; }},
        {L"CntZazStdRight", [](VFileDescription& d) -> VMember { return &d.gapsRight; }},
        {L"CntZazPPRLeft", [](VFileDescription& d) -> VMember { return &d.pprGapsLeft; }},
        {L"CntZazPPRRight", [](VFileDescription& d) -> VMember { return &d.pprGapsRight; }},
        {L"CntZazRALeft", [](VFileDescription& d) -> VMember { return &d.raGapsLeft; }},
        {L"CntZazRARight", [](VFileDescription& d) -> VMember { return &d.raGapsRight; }}};
    return fields;
}

bool VFileDescription::Save(VMultiData& store, std::uint64_t position) const
{
    CacheFields().Save(*this, store, position);
    return true;
}

bool VFileDescription::Load(const VMultiData& store, std::uint64_t position)
{
    CacheFields().Load(*this, store, position);
    machineId.clear();
    rideId.clear();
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
        throw VSimpleException(data.GetLastError(), L"", V_SOURCE);
    tripDate = data.GetHeader().GetTripDate();
    peregon = data.GetPeregon();
    dirCode = data.GetDirCode();
    wayCode = data.GetWayCode();
    // In whole metres as the trip row of the database has it, so both lists show the same ends.
    section = data.GetWholeMetreSection();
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
