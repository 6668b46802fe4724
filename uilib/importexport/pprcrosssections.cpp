/*
 * Fetches rail cross-section diagrams from the image server for selected frames and puts them into
 * the trip file's picture list in place of the stored ones. Up to three passes, each switched by
 * an option, choose the frames: side-wear oversteps, curve radii and curve pickets. They hand the
 * frames to one fetch object, which gathers the pictures apart from the stored list. That list is
 * rewritten only once the fetching is over and has not failed, so a dead connection or a run
 * without a single picture leaves the stored diagrams in place.
 */
#include "uilib/importexport/pprcrosssections.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/time/timelib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/curves/curvewear.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/imagesourceppr.h"
#include "calclib/options/calcoptions.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/filename.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace {

const wchar_t TITLE[] = L"Загрузка диаграмм поперечных сечений рельсов с машины ППР";
const wchar_t NONE_LOADED[] = L"Не загружено ни одного изображения";
// The source type of a rail cross-section diagram.
constexpr std::int32_t CROSS_SECTION = 7;
// The overstep types whose places get a diagram: the side wear.
constexpr std::uint32_t OVERSTEP_TYPES[] = {VWearOverstep::TYPE};
// What the trip file holds that the places and the pictures are found by.
constexpr std::int32_t LOADED_CODES[] = {ABS_COORD, APRINFO, DPP, PPR_FILE_CODE, PPR_KADR_CODE, PPR_DPP,
                                         OVRS3,     CURVE_MARKS, PPR_GRAPH, HISTORY};
// The terminating null of the literal is no part of the signature, so the size below takes 1 off
// and compares 8 bytes.
const char PNG_SIGNATURE[] = "\x89PNG\r\n\x1a\n";
constexpr std::size_t PNG_SIGNATURE_SIZE = sizeof(PNG_SIGNATURE) - 1;

// On means exactly the value "Да"; any other value leaves the pass out.
bool IsOn(const wchar_t* key)
{
    return VSingleton<VCalcOptions>::Instance().GetOption(key).IsValue(L"Да");
}

// The length is tested first so that memcmp does not read past the end of a short or empty answer.
bool IsPng(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= PNG_SIGNATURE_SIZE && std::memcmp(bytes.data(), PNG_SIGNATURE, PNG_SIGNATURE_SIZE) == 0;
}

// The pictures of the frames asked, kept apart from the list until the run is done with, and how
// many frames were asked.
class VCrossSectionFetch
{
public:
    // Keeps references only, so the data set and the source must outlive every call of At. The
    // getters remain usable after the source is gone.
    VCrossSectionFetch(VDataSet& dataSet, VImageSourcePPR& source) : dataSet(dataSet), source(source) {}

    // Fetches one frame's picture, or passes the frame over when the answer is empty or no PNG.
    // Repeated frames are not filtered out: a frame chosen by two passes is asked for twice and
    // gives two pictures.
    void At(std::size_t frame)
    {
        // Counted before anything can go wrong, which lets the import tell a run where the server
        // gave nothing from a run where no frame was chosen.
        ++asked;
        // The frame has to be set first, since the size and the bytes read next are those of the
        // source's current frame.
        source.SetFrame(frame);
        // An empty picture: the source has logged why.
        const std::uint64_t size = source.GetImageSize();
        if (size == 0)
            return;
        std::vector<std::uint8_t> bytes(size);
        source.ReadImage(reinterpret_cast<char*>(bytes.data()), size);
        if (!IsPng(bytes))
        {
            VLogStream(LOG_LEVEL_WARN) << L"Сервер изображений ППР прислал не PNG-изображение, кадр " << frame;
            return;
        }
        VTime now;
        now.Now();
        VPicture picture;
        picture.Set(bytes.data(), bytes.size(), L"image/png", static_cast<std::int32_t>(frame), DppAt(frame), now,
                    CROSS_SECTION);
        pictures.push_back(std::move(picture));
    }

    std::size_t GetAsked() const { return asked; }
    const std::vector<VPicture>& GetPictures() const { return pictures; }

private:
    // Answers 0 when DPP is not loaded or ends before the frame, so the picture is kept even
    // without this value.
    std::int32_t DppAt(std::size_t frame) const
    {
        if (!dataSet.IsLoaded(DPP))
            return 0;
        const VTemplateParameter<unsigned int>& dpp = dataSet.GetUlongParameter(DPP);
        return frame < dpp.GetCount() ? static_cast<std::int32_t>(dpp.GetItem(frame)) : 0;
    }

    VDataSet& dataSet;
    VImageSourcePPR& source;
    std::size_t asked = 0;
    std::vector<VPicture> pictures;
};

// Goes through the visible oversteps and fetches a diagram where the type is listed in
// OVERSTEP_TYPES and the overstep carries a restriction. Its coordinate is turned into a frame;
// one that finds no frame is passed over. The bar advances for skipped oversteps too, so it
// reaches its end.
void FetchAtOversteps(VDataSet& dataSet, VCrossSectionFetch& fetch, VProgressBox& progress)
{
    const auto& oversteps = dataSet.GetOverstepAnalysis().GetVisible();
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    progress.SetRange(0, static_cast<int>(oversteps.size()));
    progress.SetPosition(0, 0);
    int done = 0;
    for (const auto& overstep : oversteps)
    {
        const bool wanted = std::find(std::begin(OVERSTEP_TYPES), std::end(OVERSTEP_TYPES), overstep->GetType()) !=
                            std::end(OVERSTEP_TYPES);
        if (wanted && overstep->HasRestriction())
        {
            const std::size_t frame = coordinates.FindIndex(overstep->GetAbsCoord(), false);
            if (frame != parameterNoIndex)
                fetch.At(frame);
        }
        progress.SetPosition(0, ++done);
    }
}

// Asks for one frame per radius of each curve, the one where GetMaxWearFrame puts the greatest
// wear. The bar counts curves, not radii.
void FetchAtRadii(VDataSet& dataSet, VCrossSectionFetch& fetch, VProgressBox& progress)
{
    const VCurveList& curves = dataSet.GetCurveList(CURVE_MARKS);
    const std::uint64_t frames = dataSet.GetFrameCount();
    progress.SetRange(0, static_cast<int>(curves.GetCount()));
    progress.SetPosition(0, 0);
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
    {
        const VCurve& curve = curves.GetItem(i);
        for (std::size_t r = 0; r < curve.GetRadiusCount(); ++r)
        {
            const std::int64_t frame = curve.GetMaxWearFrame(dataSet, static_cast<int>(r));
            // The sign is tested before the cast, as a negative number would become a huge
            // unsigned one. A negative frame or one past the end of the trip is skipped.
            if (frame >= 0 && static_cast<std::uint64_t>(frame) < frames)
                fetch.At(static_cast<std::size_t>(frame));
        }
        progress.SetPosition(0, static_cast<int>(i + 1));
    }
}

// Fetches the worst place of those curve pickets whose wear speeds include one lower than the
// picket's own speeds; the others need no diagram.
void FetchAtPickets(VDataSet& dataSet, VCrossSectionFetch& fetch, VProgressBox& progress)
{
    const VCurveList& curves = dataSet.GetCurveList(CURVE_MARKS);
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    progress.SetRange(0, static_cast<int>(curves.GetCount()));
    progress.SetPosition(0, 0);
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
    {
        for (const VCurvePicketWear& picket : curves.GetItem(i).GetWearSections(dataSet))
        {
            if (!picket.wearSpeeds.HasLowerSpeed(picket.speeds))
                continue;
            const std::size_t frame = coordinates.FindIndex(picket.worstCoord, false);
            // Comparing with the count keeps out every index that is not a frame of the trip.
            if (frame < coordinates.GetCount())
                fetch.At(frame);
        }
        progress.SetPosition(0, static_cast<int>(i + 1));
    }
}

// Leaves the data set open on the wanted file. One already open on that path is used as it is,
// with what it has loaded. One open on another file is closed and unloaded entirely, so that
// nothing of the old trip mixes with the new one.
bool Opened(VDataSet& dataSet, const std::wstring& fileName)
{
    if (dataSet.IsOpen() && dataSet.GetFileName().GetPath() == VFileName(fileName).GetPath())
        return true;
    if (dataSet.IsOpen())
    {
        dataSet.CloseFile();
        dataSet.Unload(VDataSet::ALL_CODES);
    }
    if (dataSet.Open(VFileName(fileName), 1))
        return true;
    VLogStream(LOG_LEVEL_ERROR) << L"Не удалось открыть файл " << fileName << L": " << dataSet.GetLastError();
    return false;
}

} // namespace

// Missing server settings are thrown as exceptions; the failures handled further down are logged
// and answered as false. The stored list stays untouched until the history record has been added.
bool ImportPprCrossSections(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& fileName,
                            const VTripProgressFactory& newProgress, std::chrono::milliseconds timeout)
{
    // Checked before anything is read: a source without a server would fetch nothing, and the
    // stored diagrams would be replaced by none.
    if (ServerSetting(L"PPR_SERVER_ADDRESS").empty())
        throw VSimpleException(L"Необходимо указать в настройках адрес сервера изображений ППР", fileName, V_SOURCE);
    if (ServerSetting(L"PPR_SERVER_PORT").empty())
        throw VSimpleException(L"Необходимо указать в настройках порт сервера изображений ППР", fileName, V_SOURCE);

    VProgressBox progress(newProgress(1, TITLE, false));
    if (!Opened(*dataSet, fileName))
        return false;
    for (const std::int32_t code : LOADED_CODES)
        dataSet->Load(code);
    // Stored pictures that did not read would be lost to the rewrite, so the save refuses it:
    // that is known now, before the server is asked for anything.
    VPictureList& list = dataSet->GetPictureList(PPR_GRAPH);
    if (list.IsDamaged())
    {
        VLogStream(LOG_LEVEL_ERROR) << VBaseDataFile::SaveFileErrorText(fileName) << L" (" << list.GetStatus() << L")";
        return false;
    }

    std::unique_ptr<VImageSourcePPR> source;
    try
    {
        // Only errors from creating the source are turned into a log entry and false. What the
        // source throws later, during the passes, goes on to the caller.
        source = std::make_unique<VImageSourcePPR>(dataSet, 0, VImageSourcePPR::NO_FRAME, timeout);
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Нет соединения с сервером изображений ППР: " << error.what();
        VLogStream(LOG_LEVEL_WARN) << NONE_LOADED;
        return false;
    }
    VCrossSectionFetch fetch(*dataSet, *source);
    if (IsOn(L"LOAD_PPR_GRAPHICS_OVERSTEP"))
        FetchAtOversteps(*dataSet, fetch, progress);
    if (IsOn(L"LOAD_PPR_GRAPHICS_RADIUS"))
        FetchAtRadii(*dataSet, fetch, progress);
    if (IsOn(L"LOAD_PPR_GRAPHICS_PK"))
        FetchAtPickets(*dataSet, fetch, progress);
    // Ends the source before the trip file is rewritten. The fetch object still refers to it, so
    // At must not be called from here on.
    source.reset();

    // Pictures of other types survive the rewrite. With 10 stored, 4 of them diagrams, kept is 6;
    // 3 new ones make the count 9, the size of the list afterwards.
    const std::size_t kept = list.GetCount() - list.CountType(CROSS_SECTION);
    // Frames were asked and the server gave none of them: the stored diagrams stay.
    const bool failed = fetch.GetAsked() != 0 && fetch.GetPictures().empty();
    const std::size_t count = kept + fetch.GetPictures().size();
    if (failed || count == 0)
    {
        VLogStream(LOG_LEVEL_WARN) << NONE_LOADED;
        return false;
    }
    // Added before the list is changed, so a refused record leaves the stored diagrams as they
    // were.
    if (!dataSet->AddHistoryRecord(
            (boost::wformat(L"Загрузка диаграмм поперечных сечений рельсов с машины ППР (%1% изображений)") % count)
                .str()))
    {
        VLogStream(LOG_LEVEL_ERROR) << dataSet->GetLastError();
        return false;
    }
    // Must come before the loop below: the new pictures carry the same type and would be removed
    // with the old ones.
    list.RemoveType(CROSS_SECTION);
    for (const VPicture& picture : fetch.GetPictures())
        list.Add(picture);
    dataSet->MarkChanged(PPR_GRAPH);
    // If the save fails, the list in memory already holds the new diagrams and stays that way.
    if (!dataSet->Save())
    {
        VLogStream(LOG_LEVEL_ERROR) << VBaseDataFile::SaveFileErrorText(fileName) << L" (" << dataSet->GetLastError()
                                    << L")";
        return false;
    }
    return true;
}
