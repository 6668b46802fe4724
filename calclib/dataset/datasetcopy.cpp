// Copying a stretch of one trip into a new data set.
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/datasetcodes.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"

#include <boost/format.hpp>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The codes of the copy from a data set, in the order they are copied: the coordinates come
// before every list, so that the lists are translated into the frames of the section. The joint
// defects go as a list of their own, so that a copy keeps them whatever the joint assessment does.
constexpr std::int32_t COPY_CODES[] = {
    APRINFO, ABS_COORD, CORRUPT, SPEED, DPP, RA_SYSCOORD, HEADER_ADDON, PICTURES, PPR_GRAPH, TRACKMEASURE,
    PPR_FILE_CODE, PPR_KADR_CODE, PPR_DPP, GPS_STATUS, LSF_NAME_LEFT, LSF_NAME_RIGHT, LSF_INDEX_LEFT,
    LSF_INDEX_RIGHT, LOCAL_TIME, RIDE_TIME, HISTORY, COMMENT, OPTIONS, KURS, KURS_BACKUP, GRADIENT, LEVEL, KREN,
    TANGAGE, WIDTH, WIDTH_FRONT, WIDTH_BACK, PIT_LEFT, PIT_RIGHT, CURV, DIST_SHORT, DIST_LONG, RICH_LEFT,
    RICH_RIGHT, TEMP_LEFT, TEMP_RIGHT, WEAR_LEFT, WEAR_RIGHT, UNI_WEAR_SENSOR, USK_VERT, USK_HOR, USK_LINEAR,
    LATITUDE, LONGITUDE, PPR_WIDTH, PPR_NAK_LEFT, PPR_NAK_RIGHT, PPR_POD_LEFT, PPR_POD_RIGHT, PPR_IZN_LEFT,
    PPR_IZN_RIGHT, PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT, PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT, PPR_IZN_VERT_LEFT,
    PPR_IZN_VERT_RIGHT, PPR_TEMP_LEFT, PPR_TEMP_RIGHT, SHNL02, SHNR02, SHNL07, SHNR07, SHNL15, SHNR15,
    USK_BUKS_X_LEFT, USK_BUKS_Y_LEFT, USK_BUKS_Z_LEFT, USK_BUKS_X_RIGHT, USK_BUKS_Y_RIGHT, USK_BUKS_Z_RIGHT,
    STEP_VERTICAL_LEFT, STEP_VERTICAL_RIGHT, STEP_HORIZONTAL_LEFT, STEP_HORIZONTAL_RIGHT, NER_SHORT_LEFT,
    NER_SHORT_RIGHT, NER_MID_LEFT, NER_MID_RIGHT, NER_LONG_LEFT, NER_LONG_RIGHT, BALLAST_ARM_LEFT,
    BALLAST_ARM_RIGHT, SLEEPER_BOX_DEPTH_LEFT, SLEEPER_BOX_DEPTH_RIGHT, RKV_LEFT, RKV_RIGHT, BK_LEFT, BK_RIGHT,
    EQUIVALENT_CONICITY, AXIOM_AX, AXIOM_AY, AXIOM_AZ, AXIOM_SDAX, AXIOM_SDAY, AXIOM_SDAZ, AXIOM_SPEED, TEST_4,
    TEST_7, TEST_8, GPS_TIME, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE, OP_MARKS, UGON_LEFT, UGON_RIGHT,
    PROF_MARKS, RFID, LINE_MARKS, ZAZOR_LEFT, ZAZOR_RIGHT, MAG_ZAZOR, MAG_ZAZOR_LEFT, MAG_ZAZOR_RIGHT,
    PPR_ZAZOR_LEFT, PPR_ZAZOR_RIGHT, RAIL_LEN_LEFT, RAIL_LEN_RIGHT, BEACONS_LEFT, BEACONS_RIGHT, SLEEPERS,
    RA_ZAZOR_LEFT, RA_ZAZOR_RIGHT, OVRS3, CURVE_MARKS, MODEL_CURVES, CONTROL_AREA, SIDEWAYS, COMPLEX_JOINTS,
    JOINT_DEFECTS, ZEROLINE_PLAN, ZEROLINE_LEVEL, ZEROLINE_RICH_LEFT, ZEROLINE_RICH_RIGHT};

constexpr std::int32_t ULONG_CODES[] = {DPP,           PPR_FILE_CODE,  PPR_KADR_CODE,  PPR_DPP,
                                        LSF_NAME_LEFT, LSF_INDEX_LEFT, LSF_NAME_RIGHT, LSF_INDEX_RIGHT,
                                        RA_SYSCOORD,   LOCAL_TIME,     RIDE_TIME};
constexpr std::int32_t CORRUPT_BLOCK_CODES[] = {CORRUPT_BLOCK, HAND_CORRUPT_BLOCK, CORRUPT_EXT_BLOCK,
                                                HAND_CORRUPT_EXT_BLOCK};
constexpr std::int32_t ZERO_LINE_CODES[] = {ZEROLINE_PLAN, ZEROLINE_LEVEL, ZEROLINE_RICH_LEFT, ZEROLINE_RICH_RIGHT};
// Blocks the copy from a file takes before it walks the blocks.
constexpr std::int32_t COPIED_BEFORE_WALK[] = {APRINFO, APRINFO_2, ABS_COORD, DPP};
// Codes of the copy from a data set that the copy from a file leaves out.
constexpr std::int32_t NOT_COPIED_FROM_FILE[] = {COMMENT, MAG_ZAZOR, RFID, LINE_MARKS, CONTROL_AREA};

const wchar_t UNKNOWN_ERROR[] = L"Неизвестная ошибка";

// What one copy works with: both data sets, the section and the source frames it covers.
struct VCopyWindow
{
    VDataSet& target;
    VDataSet& source;
    VWaySection section;
    std::size_t first = 0;
    std::size_t last = 0;
    // The copy from a file leaves the corrupt flags of the float arrays behind and takes the tape
    // pages by frame.
    bool fromFile = false;

    std::size_t Count() const { return last - first + 1; }
};

// The a-priori information a copy numbers the section by and takes along: the source's working
// one when it is loaded (it numbers the trip as the user sees it), else the one its file holds,
// read when the file was opened.
const VAprinfo& CopiedAprinfo(const VDataSet& source)
{
    return source.GetAprinfo().IsLoaded() ? source.GetAprinfo() : source.GetStoredAprinfo();
}

// False with the reason when the source has no coordinates to copy by.
bool HasCoordinates(VDataSet& source, std::wstring& refusal)
{
    if (source.Load(ABS_COORD) && source.GetAbsCoord().GetCount() != 0)
        return true;
    refusal = L"Копирование невозможно: в исходной поездке нет абсолютной координаты";
    if (!source.GetLastError().empty())
        refusal += L" (" + source.GetLastError() + L")";
    return false;
}

// The source frames of the section, clamped to the trip; false with the reason when the source
// has no coordinates or the section runs backwards.
bool FindWindow(VCopyWindow& window, std::wstring& refusal)
{
    VDataSet& source = window.source;
    if (!HasCoordinates(source, refusal))
        return false;
    const lix::interval<double> range = CopiedAprinfo(source).GetAbsSection(window.section);
    if (!(range.begin <= range.end))
    {
        refusal = (boost::wformat(L"Копирование невозможно: начало участка (%1%) лежит после его конца (%2%)") %
                   WayCoordToString(window.section.start) % WayCoordToString(window.section.end))
                      .str();
        return false;
    }
    const VTemplateParameter<double>& coord = source.GetAbsCoord();
    window.first = coord.FindIndex(range.begin, true);
    window.last = coord.FindIndex(range.end, true);
    return true;
}

// Values first..last of the source into a new array of the window's frames. A source array
// shorter than the window is refused: its frames would not be the trip's.
template <class T>
bool CopyValues(VTemplateParameter<T>& target, const VTemplateParameter<T>& source, const VCopyWindow& window,
                std::int32_t version, std::wstring& failure)
{
    if (source.GetCount() <= window.last)
    {
        failure = ShortArrayText(source.GetCount(), window.source.GetAbsCoord().GetCount());
        return false;
    }
    target.Create(window.Count(), version, T());
    for (std::size_t i = 0; i < window.Count(); ++i)
        target.GetItem(i) = source.GetItem(window.first + i);
    return true;
}

bool CopyFloats(VParameter& target, const VParameter& source, const VCopyWindow& window, std::wstring& failure)
{
    if (!CopyValues<float>(target, source, window, source.GetRecordVersion(), failure))
        return false;
    if (!window.fromFile)
    {
        VParameterCorrupt& flags = *target.GetCorrupt();
        for (std::size_t i = 0; i < window.Count(); ++i)
            flags.Set(i, source.IsCorrupt(window.first + i));
    }
    target.ResetCaches();
    return true;
}

// A source frame as the target frame of the same coordinate; false when the frame or its
// coordinate lies outside.
template <class Frame>
bool Translate(const VCopyWindow& window, Frame& frame)
{
    std::size_t index = static_cast<std::size_t>(frame);
    if (!window.target.GetAbsCoord().TranslateIndex(index, window.source.GetAbsCoord()))
        return false;
    frame = static_cast<Frame>(index);
    return true;
}

// The records whose frame translates, with their frames translated.
template <class List>
void CopyTranslated(List& target, const List& source, const VCopyWindow& window)
{
    target.CopyFrom(source, window.target.GetAbsCoord(), window.source.GetAbsCoord());
}

void CopySideways(VSidewayList& target, const VSidewayList& source, const VCopyWindow& window)
{
    std::vector<VSideway> kept;
    for (std::size_t i = 0; i < source.GetCount(); ++i)
    {
        VSideway record = source.GetItem(i);
        if (Translate(window, record.start) && Translate(window, record.end))
            kept.push_back(record);
    }
    target.Assign(std::move(kept), window.Count());
}

// Control areas that overlap the section, as they are.
void CopyControlAreas(VControlAreaList& target, const VControlAreaList& source, const VCopyWindow& window)
{
    std::vector<VControlArea> kept;
    for (std::size_t i = 0; i < source.GetCount(); ++i)
    {
        const VControlArea& area = source.GetItem(i);
        if (!(window.section.start > area.end) && !(area.start > window.section.end))
            kept.push_back(area);
    }
    target.Assign(std::move(kept), window.Count());
}

// Pictures with image bytes: by frame inside the window, or (tape pages) by their identifier
// taken as a km of the section.
void CopyPictures(VPictureList& target, const VPictureList& source, const VCopyWindow& window, bool byKm)
{
    const std::int32_t lowKm = std::min(window.section.start.km, window.section.end.km);
    const std::int32_t highKm = std::max(window.section.start.km, window.section.end.km);
    std::vector<VPicture> kept;
    for (std::size_t i = 0; i < source.GetCount(); ++i)
    {
        VPicture picture = source.GetItem(i);
        if (picture.image.empty())
            continue;
        if (byKm)
        {
            if (picture.id >= lowKm && picture.id <= highKm)
                kept.push_back(std::move(picture));
            continue;
        }
        if (picture.frameIndex < 0)
            continue;
        const auto frame = static_cast<std::size_t>(picture.frameIndex);
        if (frame >= window.first && frame <= window.last)
        {
            picture.frameIndex = static_cast<std::int32_t>(frame - window.first);
            kept.push_back(std::move(picture));
        }
    }
    target.Assign(std::move(kept), window.Count());
}

// Copies the loaded source member of the code into the target and marks it changed; false with
// the reason when the code has nothing to copy with.
bool CopyLoadedCode(const VCopyWindow& window, std::int32_t code, std::wstring& failure)
{
    VDataSet& target = window.target;
    VDataSet& source = window.source;
    bool copied = true;
    if (std::ranges::count(DOUBLE_CODES, code) != 0)
        copied = CopyValues(target.GetDoubleParameter(code), source.GetDoubleParameter(code), window,
                            source.GetDoubleParameter(code).GetRecordVersion(), failure);
    else if (std::ranges::count(ULONG_CODES, code) != 0)
    {
        VTemplateParameter<unsigned int>& values = target.GetUlongParameter(code);
        copied = CopyValues(values, source.GetUlongParameter(code), window,
                            source.GetUlongParameter(code).GetRecordVersion(), failure);
        if (copied && code == DPP)
            VLogStream(LOG_LEVEL_DEBUG) << L"Границы файла назначения в ДПП: " << values.GetItem(0) << L" / "
                                        << values.GetItem(values.GetCount() - 1);
    }
    else if (std::ranges::count(CORRUPT_BLOCK_CODES, code) != 0)
        copied = CopyValues(target.GetCorruptBlock(code), source.GetCorruptBlock(code), window,
                            source.GetCorruptBlock(code).GetRecordVersion(), failure);
    else if (std::ranges::count(RAIL_GAP_CODES, code) != 0)
    {
        CopyTranslated(target.GetZazorList(code), source.GetZazorList(code), window);
        // An empty gap list is not written.
        if (target.GetZazorList(code).GetCount() == 0)
            return true;
    }
    else if (std::ranges::count(UGON_CODES, code) != 0)
        CopyTranslated(target.GetUgonList(code), source.GetUgonList(code), window);
    else if (std::ranges::count(ZERO_LINE_CODES, code) != 0)
        // Stored zero lines are placed by odometer counts, which a cut trip keeps.
        target.GetZeroLine(code) = source.GetZeroLine(code);
    else if (VDataSet::IsVParameterCode(code))
        copied = CopyFloats(target.GetParameter(code), source.GetParameter(code), window, failure);
    else
    {
        switch (code)
        {
        case ABS_COORD:
            copied = CopyValues(target.GetAbsCoord(), source.GetAbsCoord(), window,
                                source.GetAbsCoord().GetRecordVersion(), failure);
            break;
        case GPS_STATUS:
            copied = CopyValues(target.GetUshortParameter(code), source.GetUshortParameter(code), window,
                                source.GetUshortParameter(code).GetRecordVersion(), failure);
            break;
        case CORRUPT:
            copied = target.GetCorruptFlags().CopyRange(source.GetCorruptFlags(), window.first, window.last);
            break;
        case COMMENT:
            target.GetComment() = source.GetComment();
            break;
        case OPTIONS:
            target.GetOptionsText() = source.GetOptionsText();
            target.GetDetectOptions() = source.GetDetectOptions();
            break;
        case HEADER_ADDON:
            target.GetTrailProperties() = source.GetTrailProperties();
            break;
        case HISTORY:
            target.GetHistory() = source.GetHistory();
            break;
        case OP_MARKS:
            CopyTranslated(target.GetOpMarks(), source.GetOpMarks(), window);
            break;
        case MAG_ZAZOR:
            CopyTranslated(target.GetMagZazors(), source.GetMagZazors(), window);
            break;
        case RFID:
            CopyTranslated(target.GetSpalaMarkers(), source.GetSpalaMarkers(), window);
            break;
        case LINE_MARKS:
            CopyTranslated(target.GetLineMarks(), source.GetLineMarks(), window);
            break;
        case PROF_MARKS:
            CopyTranslated(target.GetProfileMarks(), source.GetProfileMarks(), window);
            break;
        case SIDEWAYS:
            CopySideways(target.GetSideways(), source.GetSideways(), window);
            break;
        case CONTROL_AREA:
            CopyControlAreas(target.GetControlAreas(), source.GetControlAreas(), window);
            break;
        case RA_RAILGAP:
            CopyTranslated(target.GetRaRailgaps(), source.GetRaRailgaps(), window);
            break;
        case JOINT_DEFECTS:
            CopyTranslated(target.GetJointDefects(), source.GetJointDefects(), window);
            break;
        case COMPLEX_JOINTS:
            target.GetComplexJoints().CopyFrom(source.GetComplexJoints(), source.GetAbsCoord(),
                                               target.GetAbsCoord());
            target.SetLoaded(COMPLEX_JOINTS);
            // Default joints of a trip without a stored assessment are not stored as one.
            if (!source.FileHasParameter(COMPLEX_JOINTS) || target.GetComplexJoints().GetCount() == 0)
                return true;
            break;
        case OVRS3:
            copied = target.GetOverstepAnalysis().CopyFrom(source.GetOverstepAnalysis(), window.section);
            break;
        case CURVE_MARKS:
        case MODEL_CURVES:
            target.GetCurveList(code).CopyFrom(source.GetCurveList(code), target.GetAbsCoord(),
                                               source.GetAbsCoord());
            break;
        case PICTURES:
        case PPR_GRAPH:
        case RA_PICTURES:
        case TRACKMEASURE:
            CopyPictures(target.GetPictureList(code), source.GetPictureList(code), window,
                         code == TRACKMEASURE && !window.fromFile);
            break;
        default:
            failure = parameterNotLoadedStatus;
            return false;
        }
    }
    if (copied)
        target.MarkChanged(code);
    return copied;
}

// The stored assessment records of the section's DPP counts, read from the source file: the
// joints themselves are built anew from the copied trip. False with the reason when the records
// do not read or the source has no DPP counts over the section.
bool CopyJointRecords(const VCopyWindow& window, VBaseDataFile& sourceFile, std::wstring& failure)
{
    VComplexJointList stored;
    if (!stored.ReadBlock(sourceFile))
    {
        failure = stored.GetMessage();
        return false;
    }
    const VTemplateParameter<unsigned int>& dpp = window.source.GetUlongParameter(DPP);
    if (!window.source.IsLoaded(DPP) || dpp.GetCount() <= window.last)
    {
        failure = parameterNotLoadedStatus;
        return false;
    }
    const std::uint32_t first = dpp.GetItem(window.first);
    const std::uint32_t last = dpp.GetItem(window.last);
    VComplexJointList& target = window.target.GetComplexJoints();
    target.Unload();
    target.CopyRecordsFrom(stored.GetRecords(), std::min(first, last), std::max(first, last));
    if (!target.GetRecords().empty())
        window.target.MarkChanged(COMPLEX_JOINTS);
    return true;
}

// The source's reason when its last load refused the code's array as shorter than the trip, as
// the copy itself refuses one; empty otherwise.
std::wstring ShortArrayRefusal(VDataSet& source, std::int32_t code)
{
    const std::int64_t count = source.GetBlockRecordCount(code);
    if (count < 0)
        return std::wstring();
    std::wstring reason = ShortArrayText(static_cast<std::size_t>(count), source.GetAbsCoord().GetCount());
    return source.GetLastError() == VDataSet::FormatLoadError(code, reason) ? reason : std::wstring();
}

// The reason the source could not give the code, as the copy lists it.
std::wstring LoadFailureText(VDataSet& source, std::int32_t code)
{
    if (std::wstring reason = ShortArrayRefusal(source, code); !reason.empty())
        return reason;
    if (code == HEADER_ADDON)
        return statustext::MISSING_BLOCK;
    if (std::ranges::count(ZERO_LINE_CODES, code) != 0)
        return UNKNOWN_ERROR;
    return parameterNotLoadedStatus;
}

void LogCopyError(std::int32_t code, int kind, const std::wstring& detail)
{
    VLogStream(LOG_LEVEL_ERROR) << FormatParameterError(code, kind, detail);
}

} // namespace

bool VDataSet::CopyMeasurements(VDataSet& source, const VWaySection& section, VProgressBox* progress)
{
    VCopyWindow window{*this, source, section};
    std::wstring refusal;
    if (!FindWindow(window, refusal))
    {
        lastError = refusal;
        return false;
    }

    if (progress != nullptr)
    {
        const auto present = std::count_if(std::begin(COPY_CODES), std::end(COPY_CODES),
                                           [&](std::int32_t code) { return source.FileHasParameter(code); });
        progress->SetRange(0, static_cast<int>(present));
    }
    std::vector<std::pair<std::int32_t, std::wstring>> failures;
    bool corruptReplaced = false;
    for (std::int32_t code : COPY_CODES)
    {
        if (progress != nullptr)
        {
            progress->SetMessage(0, L"Загрузка параметра: " + GetParameterTitle(code));
            if (source.FileHasParameter(code))
                progress->Step(0);
        }
        std::wstring failure;
        if (code == APRINFO)
        {
            const VAprinfo& copied = CopiedAprinfo(source);
            if (copied.IsLoaded())
            {
                aprInfo = copied;
                MarkChanged(APRINFO);
            }
            else
                failures.emplace_back(code, copied.message);
            continue;
        }
        bool loaded = source.Load(code);
        if (!loaded && code == CORRUPT)
        {
            source.GetCorruptFlags().CreateEmpty(source.GetAbsCoord().GetCount());
            source.SetLoaded(CORRUPT);
            corruptReplaced = true;
            loaded = true;
        }
        if (!loaded)
            failures.emplace_back(code, LoadFailureText(source, code));
        else if (!CopyLoadedCode(window, code, failure))
            failures.emplace_back(code, failure);
    }

    header = source.header;
    // A history takes notes once it is read from the source or begun in the target's own file;
    // an empty one is not marked, as a save cannot write it.
    auto note = [&](const std::wstring& text)
    {
        if (!history.AddText(file, text))
            failures.emplace_back(HISTORY, history.GetStatus());
    };
    note((boost::wformat(L"Измерения скопированы из файла %1%") % source.GetFileName().GetName()).str());
    if (corruptReplaced)
        note(L"Исходный блок отбраковок поврежден и был заменен на пустой.");
    if (!failures.empty())
    {
        lastError = L"Не удалось скопировать параметры:\n";
        for (const auto& [code, text] : failures)
            lastError += GetParameterTitle(code) + L" (" + text + L")\n";
    }
    else
        lastError.clear();
    if (history.GetCount() != 0)
        MarkChanged(HISTORY);
    return true;
}

bool VDataSet::CopyMeasurementsFromFile(const VFileName& sourceName, const VWaySection& section,
                                        VProgressBox* progress)
{
    if (progress != nullptr)
    {
        progress->SetMessage(0, L"Подготовка файла");
        progress->SetPosition(0, 0);
    }
    auto source = std::make_unique<VDataSet>();
    source->Open(sourceName, VMappedFile::MODE_READ);
    if (!source->IsOpen())
    {
        lastError = source->GetLastError();
        VLogStream(LOG_LEVEL_ERROR) << lastError;
        return false;
    }
    return CopyMeasurementsFromBlocks(*source, section, progress);
}

bool VDataSet::CopyMeasurementsFromBlocks(VDataSet& source, const VWaySection& section, VProgressBox* progress)
{
    std::wstring refusal;
    if (!HasCoordinates(source, refusal))
    {
        LogCopyError(ABS_COORD, 1, source.GetLastError());
        lastError = refusal;
        return false;
    }
    if (!source.IsLoaded(APRINFO) && !source.Load(APRINFO_2) && !source.Load(APRINFO))
    {
        LogCopyError(APRINFO, 1, source.GetLastError());
        lastError = FormatParameterError(APRINFO, 1, source.GetLastError());
        return false;
    }
    VCopyWindow window{*this, source, section};
    window.fromFile = true;
    if (!FindWindow(window, refusal))
    {
        VLogStream(LOG_LEVEL_ERROR) << refusal;
        lastError = refusal;
        return false;
    }
    if (!source.Load(DPP))
        LogCopyError(DPP, 1, source.GetLastError());

    header = source.header;
    VMainFile& sourceFile = source.GetFile();
    const std::uint64_t blockCount = sourceFile.GetBlockCount();
    if (progress != nullptr)
    {
        progress->SetRange(0, static_cast<int>(blockCount) - 2);
        progress->SetMessage(0, GetParameterTitle(APRINFO));
    }
    aprInfo = source.GetAprinfo();
    MarkChanged(APRINFO);
    auto step = [&](std::int32_t next)
    {
        if (progress == nullptr)
            return;
        progress->Step(0);
        if (next != 0)
            progress->SetMessage(0, GetParameterTitle(next));
    };
    step(ABS_COORD);

    std::wstring failure;
    if (CopyValues(absCoord, source.GetAbsCoord(), window, 0, failure))
        MarkChanged(ABS_COORD);
    else
        LogCopyError(ABS_COORD, 2, failure);
    step(DPP);
    if (source.IsLoaded(DPP))
    {
        if (CopyValues(ulongs.At(DPP), source.GetUlongParameter(DPP), window, 0, failure))
            MarkChanged(DPP);
        else
            LogCopyError(DPP, 2, failure);
    }
    step(0);

    for (std::uint64_t n = 0; n < blockCount; ++n)
    {
        VDataBlock block;
        bool read = false;
        std::wstring status;
        try
        {
            read = block.ReadHeader(sourceFile.LoadBlock(n));
            status = block.GetStatus();
        }
        catch (const VException& e)
        {
            // A block the file cannot map (one cut off by the file's end) is skipped like one
            // whose header does not read.
            status = e.GetFullDescription();
        }
        sourceFile.UnloadBlock(n);
        if (!read)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось подготовить блок данных: " << status;
            continue;
        }
        const std::int32_t code = GetParameterCodeByBlockType(block.GetBlockType());
        if (progress != nullptr)
            progress->SetMessage(0, GetParameterTitle(code));
        if (std::ranges::count(COPIED_BEFORE_WALK, code) != 0)
            continue;
        const bool known = (std::ranges::count(COPY_CODES, code) != 0 ||
                            std::ranges::count(CORRUPT_BLOCK_CODES, code) != 0 || code == RA_PICTURES ||
                            code == RA_RAILGAP) &&
                           std::ranges::count(NOT_COPIED_FROM_FILE, code) == 0;
        if (!known)
            VLogStream(LOG_LEVEL_ERROR) << L"Необработанный параметр: " << GetParameterTitle(code);
        else if (code == COMPLEX_JOINTS)
        {
            if (!CopyJointRecords(window, sourceFile, failure))
                LogCopyError(code, 1, failure);
        }
        else if (!source.Load(code))
        {
            if (const std::wstring tooShort = ShortArrayRefusal(source, code); !tooShort.empty())
                LogCopyError(code, 2, tooShort);
            else
                LogCopyError(code, 1, source.GetLastError());
        }
        else
        {
            if (code == RA_RAILGAP)
                VLogStream(LOG_LEVEL_INFO) << L"RA_RAILGAP: " << source.GetRaRailgaps().GetCount();
            if (!CopyLoadedCode(window, code, failure))
                LogCopyError(code, 2, failure);
        }
        step(0);
    }

    const std::wstring note = L"Измерения скопированы из файла " + source.GetFileName().GetName() +
                              L" программой версии " + GetVersionWithBuild() +
                              L" (отладка новой процедуры копирования)";
    if (history.AddText(file, note))
        MarkChanged(HISTORY);
    else
        LogCopyError(HISTORY, 2, history.GetStatus());
    lastError.clear();
    return true;
}
