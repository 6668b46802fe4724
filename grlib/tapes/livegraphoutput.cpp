/*
 * Turns each kilometre into pages and sends them to the trip PDF and, when asked, to a PDF of its
 * own, image files and the print queue. The kilometre is drawn into the providers once; then the
 * axes are moved along it and every position is painted as one page. Events that found no room
 * follow on extra pages. Pages are stored as recorded surfaces until FinishTrip, which must come
 * after the last kilometre, replays them into one PDF. If a kilometre fails, its leftovers are
 * cleared before the exception goes on, so the next one starts empty.
 */
#include "grlib/tapes/livegraph.h"

#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/situation/situation.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/layer.h"
#include "grlib/drawing/recordingtarget.h"
#include "grlib/paramdrawing/pageinfo.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/tapes/liveheaderprovider.h"
#include "grlib/tapes/tapepages.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <boost/format.hpp>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <numbers>
#include <system_error>

namespace
{
// A PDF point is 1/72 inch.
constexpr double POINTS_PER_CM = 72 / 2.54;

bool IsOption(const wchar_t* key, const wchar_t* value)
{
    return DetectOptions().GetOption(key).GetValue() == value;
}

bool IsYesOption(const wchar_t* key) { return DetectOptions().GetOption(key).IsYes(); }

// An output that is already there is overwritten; its path goes to the log first.
void LogExistingFile(const std::wstring& path)
{
    // With an error code a failed check does not throw; it counts as no file, and nothing is
    // logged.
    std::error_code error;
    if (std::filesystem::exists(ToFsPath(path), error))
        VLogStream(LOG_LEVEL_ERROR) << L"Файл уже существует и будет перезаписан: " << path;
}

// The spill pages show only the header, the summary and the events left over.
void SetDataLayersVisible(VDrawing& drawing, bool visible)
{
    // The layers are used without a null test, so the drawing must have both.
    for (const wchar_t* name : {L"Frames", L"Graphs"})
        drawing.GetLayer(name)->SetVisible(visible);
}
} // namespace

void VLiveGraph::OutputKm(const VLiveKmData& km, const VSituation& situation)
{
    try
    {
        OutputKmPages(km, situation);
    }
    catch (...)
    {
        // AbandonKm is noexcept, so the exception rethrown below is still the one that stopped the
        // kilometre.
        AbandonKm();
        throw;
    }
}

void VLiveGraph::OutputKmPages(const VLiveKmData& km, const VSituation& situation)
{
    // A kilometre without frames has no page to show; the trip PDF is written all the same.
    if (km.GetFrameCount() == 0)
        return;
    if (headerProvider)
        headerProvider->kmTime = km.GetStartTime();
    // Both signs are needed later: the PDF keywords use motionSign, and FinishTrip orders the
    // pages by coordSign. They have to be set before CreatePdfDevice is called below.
    motionSign = km.GetDirectionSign();
    coordSign = km.GetDirection();

    if (IsSaveNeeded(km))
    {
        const std::wstring folder = outputFolder + L"/Графики";
        MakeOutputFolder(folder);
        const std::wstring path = folder + L"/" + GetKmPdfFileName(kmPdfCounter, km.GetAdminSectionPostfix());
        // Raised before the device is made, so a number is not used twice even if that fails.
        ++kmPdfCounter;
        LogExistingFile(path);
        kmPdfDevice = CreatePdfDevice(path, IsYesOption(L"PORTRAIT_ORIENTATION_SPLITTED_PDF"));
    }

    VKmTargets targets;
    const bool speedStatus4 = situation.HasSpeedStatus4();
    // Without a temporary folder there is nowhere to put them, whatever the speed status: "/graph"
    // would be a folder of the file system's root.
    if (!tempFolder.empty() && (speedStatus4 || IsYesOption(L"SAVE_POLICY_T6F")))
    {
        const std::wstring folder = tempFolder + L"/graph";
        // If the folder cannot be made, imageFolder stays empty, which is how OutputPage knows to
        // write no image.
        if (MakeOutputFolder(folder))
        {
            targets.imageFolder = folder;
            targets.imageKm = km.GetKmNumberText();
            targets.imagePortrait = speedStatus4 || IsYesOption(L"PORTRAIT_ORIENTATION_TMP");
        }
    }
    targets.print = print && IsPrintNeeded(km);

    // Must come before the first page: StartPage only moves the axes and adds no data.
    DrawKm(km, situation);

    const VAprinfoKmRecord kmRecord = situation.GetKmRecord(km.km);
    const double first = km.GetFrame(0)->absCoord;
    const double last = km.GetFrame(km.GetFrameCount() - 1)->absCoord;
    // Frames may run either way along the track, so both ends are compared. Frames from 1300 down
    // to 1200 with a base of 1195 start the first page at 1195.
    double x = std::min({first, last, kmRecord.base});
    while (true)
    {
        StartPage(x);
        OutputPage(targets);
        // Each page begins where the last one stopped. If a page shows 600 and the kilometre runs
        // from 1000 to 2000, pages start at 1000 and 1600, and the next value, 2200, ends the
        // loop.
        const double next = stripAxesA->GetVisibleMaxX();
        eventProvider->RemovePainted();
        // A page that shows no length would never reach the end of the kilometre.
        if (!(next > x) || next >= kmRecord.end)
            break;
        x = next;
    }
    ClearKm();

    // Each pass removes at least one event or, when none could be drawn, drops them all, so the
    // loop ends.
    while (eventProvider->GetCount() > 0)
    {
        SetDataLayersVisible(*this, false);
        StartPage(eventProvider->GetX(0));
        OutputPage(targets);
        const std::size_t drawn = eventProvider->RemovePainted();
        ClearKm();
        // Shown again after each spill page, or the next kilometre would be drawn without its
        // data.
        SetDataLayersVisible(*this, true);
        if (drawn == 0)
        {
            // The event strip cannot place the first of them even on a page of its own.
            VLogStream(LOG_LEVEL_ERROR) << L"События километра " << km.GetKmNumberText()
                                        << L" не поместились на ленту: " << eventProvider->GetCount();
            eventProvider->Clear();
        }
    }
    // Kept until now because the spill pages still show the header and summary.
    ClearTexts();

    // Finish has to come before the reset, which would otherwise throw the file away.
    if (kmPdfDevice)
        kmPdfDevice->Finish();
    kmPdfDevice.reset();
    tempImageDevice.reset();
}

// Two separate try blocks, so a failure while clearing the data does not keep the texts, events
// and layers from being put back.
void VLiveGraph::AbandonKm() noexcept
{
    try
    {
        ClearKm();
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.what();
    }
    try
    {
        ClearTexts();
        // What the event strip did not draw would otherwise spill onto the next kilometre.
        if (eventProvider)
            eventProvider->Clear();
        // The failure may have come from a spill page, where these layers are hidden.
        SetDataLayersVisible(*this, true);
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.what();
    }
    // Unfinished, the kilometre PDF leaves no file behind.
    kmPdfDevice.reset();
    tempImageDevice.reset();
}

// All axes get the same origin, which keeps the strips of a page lined up. Spill pages raise the
// page number too.
void VLiveGraph::StartPage(double x)
{
    for (const std::shared_ptr<VAxes>& axes : axesList)
        axes->SetOriginValueX(x);
    ++pageCounter;
    if (pageNumberValue)
        pageNumberValue->pageNumber = pageCounter;
}

// The page is painted once into a recording that serves both PDFs. Image and print need a fresh
// painting, because the duplicate mark belongs only on the PDFs; it is switched off for them and
// set again on the next page.
void VLiveGraph::OutputPage(const VKmTargets& targets)
{
    const VRecordingTarget page(GetWidth(), GetHeight());
    if (headerProvider)
        headerProvider->duplicate = IsYesOption(L"MARK_AS_DUPLICATE");
    Paint(page.GetContext());
    CheckCairoStatus(page.GetContext(), page.GetSurface());
    GetPages().Add(page.GetSurface());

    if (!targets.imageFolder.empty())
    {
        if (headerProvider)
            headerProvider->duplicate = false;
        WriteTempImage(targets);
    }
    if (kmPdfDevice)
        kmPdfDevice->PaintPage(page.GetSurface());
    if (targets.print)
    {
        if (headerProvider)
            headerProvider->duplicate = false;
        printQueue.push_back(RenderToBuffer());
    }
}

void VLiveGraph::WriteTempImage(const VKmTargets& targets)
{
    // One image per page: the recalculation stores every file of the folder, in the order of the
    // counter, so a kilometre of several pages keeps them all.
    const std::wstring path = targets.imageFolder + L"/" + GetTempFileName(tempFileCounter, targets.imageKm);
    // Raised before the writing, so a failed image still uses up its number.
    ++tempFileCounter;
    LogExistingFile(path);
    try
    {
        const double width = GetWidth();
        const double height = GetHeight();
        if (targets.imagePortrait)
        {
            // Width and height change places, and the page is turned a quarter to fit. A point (x,
            // y) lands at (height - y, x): on a page of 1000 by 700, the corner (1000, 0) goes to
            // (700, 1000).
            tempImageDevice = std::make_unique<VImageTarget>(path, height, width);
            cairo_translate(tempImageDevice->GetContext(), height, 0);
            cairo_rotate(tempImageDevice->GetContext(), std::numbers::pi / 2);
        }
        else
            tempImageDevice = std::make_unique<VImageTarget>(path, width, height);
        Paint(tempImageDevice->GetContext());
        tempImageDevice->WritePNG();
    }
    catch (const std::exception& e)
    {
        // Only the first failure is logged, and none of them stops the kilometre: its PDF and
        // print pages are still made.
        if (!imageFailureLogged)
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось записать изображение страницы ленты " << path << L": "
                                        << e.what();
        imageFailureLogged = true;
    }
    tempImageDevice.reset();
}

std::unique_ptr<VPdfTarget> VLiveGraph::CreatePdfDevice(const std::wstring& path, bool portrait) const
{
    const VDrawingDevice& device = *GetDevice();
    // Points per pixel: at 40 pixels per cm this is about 0.709, so a page 4000 pixels wide
    // becomes about 2835 points, which is 100 cm.
    const double scaleX = POINTS_PER_CM / device.GetPixelsPerCmX();
    const double scaleY = POINTS_PER_CM / device.GetPixelsPerCmY();
    const double width = GetWidth() * scaleX;
    const double height = GetHeight() * scaleY;
    auto pdf = portrait ? std::make_unique<VPdfTarget>(path, height, width)
                        : std::make_unique<VPdfTarget>(path, width, height);
    pdf->SetMetadata(CAIRO_PDF_METADATA_TITLE, L"ГД");
    pdf->SetMetadata(CAIRO_PDF_METADATA_SUBJECT, title);
    pdf->SetMetadata(CAIRO_PDF_METADATA_KEYWORDS,
                     (boost::wformat(L"ШК - %1% Износ - %2% Зазоры - %3% Кривые - %4%") %
                      GetWidthSourceText(static_cast<float>(motionSign)) %
                      DetectOptions().GetOption(L"WEAR_SOURCE").GetValue() %
                      DetectOptions().GetOption(L"ZAZOR_SOURCE").GetValue() %
                      DetectOptions().GetOption(L"PASSPORT").GetValue())
                         .str());
    pdf->SetMetadata(CAIRO_PDF_METADATA_CREATOR, GetVersionWithBuild());
    cairo_t* cr = pdf->GetContext();
    if (portrait)
    {
        // This height is already in points, so the shift has to come before cairo_scale; after it,
        // the value would be scaled twice.
        cairo_translate(cr, height, 0);
        cairo_rotate(cr, std::numbers::pi / 2);
    }
    cairo_scale(cr, scaleX, scaleY);
    return pdf;
}

// One flag serves every folder, so after the first failure later ones show only in the returned
// false.
bool VLiveGraph::MakeOutputFolder(const std::wstring& folder)
{
    if (CreateFolderPath(folder))
        return true;
    if (!folderFailureLogged)
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось создать папку " << folder;
    folderFailureLogged = true;
    return false;
}

// The store is made with the first page. FinishTrip tests the pointer itself, so a trip without
// pages does not create one.
VTapePages& VLiveGraph::GetPages()
{
    if (!pages)
        pages = std::make_shared<VTapePages>(VProgramFolders::Instance().GetTempFolder().GetPath());
    return *pages;
}

void VLiveGraph::FinishTrip()
{
    try
    {
        MakeOutputFolder(outputFolder);
        tripPdfDevice = CreatePdfDevice(outputFolder + L"/" + GetPdfFileName(),
                                        IsYesOption(L"PORTRAIT_ORIENTATION_SINGLE_PDF"));
        // The pages are stored in travel order and turned round only when the wanted order runs
        // against coordSign, which comes from the last kilometre that had frames. Any other option
        // value keeps the travel order.
        const bool reverse = (coordSign == 1 && IsOption(L"PAGE_SORTING", L"на убывание пикетажа")) ||
                             (coordSign == -1 && IsOption(L"PAGE_SORTING", L"на нарастание пикетажа"));
        const std::size_t count = pages ? pages->GetCount() : 0;
        // With three pages the reverse order replays 2, 1, 0. With none the loop is skipped and
        // the PDF is still finished.
        for (std::size_t i = 0; i < count; ++i)
            pages->Replay(reverse ? count - 1 - i : i,
                          [this](cairo_surface_t* page) { tripPdfDevice->PaintPage(page); });
        tripPdfDevice->Finish();
    }
    catch (...)
    {
        tripPdfDevice.reset();
        throw;
    }
    tripPdfDevice.reset();
}
