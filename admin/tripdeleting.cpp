#include "admin/tripdeleting.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "calclib/trips/stationtrips.h"
#include "calclib/trips/tripconflict.h"
#include "calclib/trips/tripdeletion.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <functional>

namespace {

const wchar_t QUESTION[] = L"Удалить выбранные поездки из базы?";

bool Confirmed(const VTripCommandContext& context, const wchar_t* caption)
{
    return ShowMessageBox(QUESTION, caption, wxYES_NO | wxICON_WARNING, context.parent) == wxYES;
}

void Refresh(const VTripCommandContext& context)
{
    if (context.refreshLists)
        context.refreshLists();
}

// The deletion's text: empty when it succeeded, else its failure, an exception's words included;
// for another user's hold on the trip its message, the statement and the server's text logged.
std::wstring Attempt(const std::function<std::wstring()>& deletion)
{
    try
    {
        return deletion();
    }
    catch (const VTripConflict& conflict)
    {
        VLogStream(LOG_LEVEL_ERROR) << conflict.GetFullDescription();
        return conflict.GetMessage();
    }
    catch (const VException& error)
    {
        return error.GetDescription();
    }
    catch (const std::exception& error)
    {
        return DescribeExceptionForUser(error);
    }
}

template <class List>
void Forget(List& folder, VListTrails& trails, const VFileName& file)
{
    if (const std::uint64_t index = folder.Find(file); index != List::NOT_FOUND)
        folder.SetInBase(index, false);
    if (const std::uint64_t index = trails.Find(file); index != VListTrails::NOT_FOUND)
        trails.Items().erase(trails.Items().begin() + static_cast<std::ptrdiff_t>(index));
}

VTripCommandContext StationWays(const VTripCommandContext& context)
{
    VTripCommandContext stations = context;
    stations.stationView = true;
    return stations;
}

// A station-way trip is removed with its park's heights cleared. When the heights could not be
// cleared the trip is gone all the same and the text says why: a failed file is therefore looked
// up again afterwards (unsure).
std::wstring DeleteStation(const VTripCommandContext& context, const VFileName& file, std::vector<VFileName>& unsure)
{
    const std::wstring failure = Attempt([&] { return DeleteStationTrail(context.database, file.GetName()); });
    if (failure.empty())
        Forget(context.stations, context.stationTrails, file);
    else
        unsure.push_back(file);
    return failure;
}

} // namespace

void DeleteTrailsOfFiles(const VTripCommandContext& context, const VListFiles& selected)
{
    if (!Confirmed(context, L"Удаление файлов"))
        return;
    std::wstring errors;
    {
        VProgressBox progress(context.newProgress(1, L"Удаление поездок из базы", false));
        const std::size_t count = selected.Count();
        progress.SetRange(0, static_cast<int>(count));
        VTripLockWaitNotice line(context.database.get(), progress, 0);
        for (std::size_t n = 0; n < count; ++n)
        {
            const auto& item = selected.At(n);
            line.SetLine(L"Поездка " + std::to_wstring(n + 1) + L" из " + std::to_wstring(count) + L": " +
                         item->file.GetName());
            if (item->inBase)
            {
                const VFileName file = item->file;
                const std::wstring failure =
                    Attempt([&] { return DeleteTrailFromDatabase(context.database, file); });
                if (failure.empty())
                    Forget(context.files, context.trails, file);
                else
                    errors += file.GetName() + L"\n" + failure + L"\n";
            }
            progress.Step(0);
        }
    }
    Refresh(context);
    ReportOperationErrors(context.parent, errors, nullptr, false, context.openReport);
}

void DeleteTrailsOfFiles(const VTripCommandContext& context, const VListStations& selected)
{
    if (!Confirmed(context, L"Удаление файлов"))
        return;
    std::wstring errors;
    std::vector<VFileName> unsure;
    {
        VProgressBox progress(context.newProgress(1, L"Удаление поездок из базы", false));
        progress.SetRange(0, static_cast<int>(selected.Count()));
        for (const auto& item : selected.Items())
        {
            const VFileName file = item->file;
            progress.SetMessage(0, file.GetName());
            if (item->inBase)
            {
                const std::wstring failure = DeleteStation(context, file, unsure);
                if (!failure.empty())
                    errors += file.GetName() + L"\n" + failure + L"\n";
            }
            progress.Step(0);
        }
    }
    CheckLoadedTrails(StationWays(context), unsure);
    Refresh(context);
    ReportOperationErrors(context.parent, errors, nullptr, false, context.openReport);
}

void DeleteStoredTrails(const VTripCommandContext& context, const VListTrails& selected)
{
    if (!Confirmed(context, L"Удаление поездок из базы"))
        return;
    // The names first: the trip list changes while the trips go.
    std::vector<VFileName> files;
    for (const auto& item : selected.Items())
        files.push_back(item->file);
    if (context.stationView)
    {
        std::vector<VFileName> unsure;
        for (const VFileName& file : files)
        {
            const std::wstring failure = DeleteStation(context, file, unsure);
            if (!failure.empty())
                ShowErrorMessage(failure, context.parent);
        }
        CheckLoadedTrails(StationWays(context), unsure);
    }
    else
    {
        VProgressBox progress(context.newProgress(1, L"Удаление поездок из базы", false));
        progress.SetRange(0, static_cast<int>(files.size()));
        VTripLockWaitNotice line(context.database.get(), progress, 0);
        for (const VFileName& file : files)
        {
            line.SetLine(file.GetName());
            // A box of its own for each trip that failed: the system's words, the server's under them.
            try
            {
                const std::wstring failure = DeleteTrailFromDatabase(context.database, file);
                if (failure.empty())
                    Forget(context.files, context.trails, file);
                else
                    ShowErrorMessage(failure, context.parent);
            }
            catch (const VException& error)
            {
                ShowVExceptionMessage(error, context.parent);
            }
            catch (const std::exception& error)
            {
                ShowStdExceptionMessage(error, context.parent);
            }
            progress.Step(0);
        }
    }
    Refresh(context);
}

void DeleteTrailKinds(const VTripCommandContext& context, const VListTrails& selected)
{
    if (context.stationView)
    {
        Refresh(context);
        return;
    }
    std::vector<VFileName> files;
    for (const auto& item : selected.Items())
        files.push_back(item->file);
    const auto kinds = context.chooseKinds(context.parent, L"Выберите данные для удаления", false);
    if (!kinds)
        return;
    if (kinds->empty())
    {
        ShowMessageBox(NO_KINDS_TO_DELETE, L"Внимание", wxOK | wxICON_WARNING, context.parent);
        return;
    }
    const std::wstring errors =
        Attempt([&] { return DeleteTrailDataKinds(context.database, files, *kinds, context.newProgress); });
    // The trip list shows the counts that were just cleared.
    CheckLoadedTrails(context, files);
    Refresh(context);
    ReportOperationErrors(context.parent, errors, L"dataupd_errors.log", false, context.openReport);
}

void DeleteStationCurves(const VTripCommandContext& context, const VListStations& selected)
{
    std::vector<VFileName> files;
    std::wstring errors;
    for (const auto& item : selected.Items())
    {
        const VFileName file = item->file;
        files.push_back(file);
        const std::wstring failure = Attempt([&] { return DeleteStationPlanElements(context.database, file); });
        if (!failure.empty())
            errors += file.GetName() + L"\n" + failure + L"\n\n";
    }
    CheckLoadedTrails(StationWays(context), files);
    Refresh(context);
    ReportOperationErrors(context.parent, errors, nullptr, false, context.openReport);
}
