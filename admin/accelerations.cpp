/*
 * Puts the rows of a parsed table onto the frames of one trip file and saves the trip. The command
 * handler asks for a path and calls LoadAccelerations, which reads the table and shows the
 * outcome; ImportAccelerations prepares the data set and saves it, and PlaceAccelerations writes
 * the values. Changes stay in the data set in memory until Save, so a return before that call
 * leaves the file as it was. The flags of the result tell three outcomes apart: saved, failed, or
 * both false when no row was placed.
 */
#include "admin/accelerations.h"

#include "admin/fileselection.h"
#include "admin/listupdate.h"
#include "admin/mainframe.h"
#include "baselib/log/log.h"
#include "baselib/math/lineequation.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/directory.h"
#include "uilib/tripfiles/listctrl.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <utility>

// The index here pairs a code with the element of Values at the same index, so the two orders must
// change together.
const std::array<std::int32_t, 7> ACCELERATION_CODES = {AXIOM_AX,   AXIOM_AY,   AXIOM_AZ,   AXIOM_SDAX,
                                                        AXIOM_SDAY, AXIOM_SDAZ, AXIOM_SPEED};

namespace {

// The a-priori information of the database on the trip's own date.
constexpr std::int32_t DATABASE_LOAD_MODE = 3;

std::array<double, 7> Values(const VAccelerationRow& row)
{
    // The cast is required: list-initialisation does not accept a non-constant integer where a
    // double is expected.
    return {row.ax, row.ay, row.az, row.sdax, row.sday, row.sdaz, static_cast<double>(row.speed)};
}

std::wstring Counts(std::size_t placed, std::size_t dropped, const VAccelerationTable& table)
{
    std::wstring text = (boost::wformat(L"Строк размещено: %1%, вне координат поездки: %2%, пропущено с ошибками: %3%") %
                         placed % dropped % table.badLines.size())
                            .str();
    if (!table.badLines.empty())
        text += L" (первая: строка " + std::to_wstring(table.badLines.front()) + L")";
    return text;
}

// Builds the result of a failed import. The log gets the bare reason, the user also the statement
// that the file is unchanged, so use it only where no save has succeeded.
VAccelerationResult Unchanged(const VFileName& trip, const std::wstring& reason)
{
    VLogStream(LOG_LEVEL_ERROR) << reason;
    VAccelerationResult result;
    result.failed = true;
    result.text = reason + L"\nФайл " + trip.GetPath() + L" не изменён.";
    return result;
}

} // namespace

// Works in two passes: the rows are first given frames and sorted by them, then each pair of
// neighbours is joined by straight lines. Rows are copied, so the caller's table keeps its frame
// fields.
std::size_t PlaceAccelerations(VDataSet& dataSet, const std::deque<VAccelerationRow>& rows)
{
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const std::size_t frames = coordinates.GetCount();
    // Without this return frames - 1 below would wrap round to a huge index.
    if (frames == 0)
        return 0;
    // A ride against the kilometres has falling coordinates: the trip spans its two ends either way.
    const double low = std::min(coordinates.GetItem(0), coordinates.GetItem(frames - 1));
    // Coordinates falling from 12500 to 10500 give low 10500 and high 12500.
    const double high = std::max(coordinates.GetItem(0), coordinates.GetItem(frames - 1));
    const VAprinfo& aprinfo = dataSet.GetAprinfo();

    std::vector<std::pair<double, VAccelerationRow>> placed;
    placed.reserve(rows.size());
    for (const VAccelerationRow& row : rows)
    {
        const double x = aprinfo.GetAbsCoord(VWayCoord(row.km, row.metre));
        // Both ends are inclusive: a row exactly on the first or last coordinate is kept.
        if (x >= low && x <= high)
            placed.emplace_back(x, row);
    }
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [x, row] : placed)
        row.frame = coordinates.FindIndex(x, true);
    // Falling coordinates give the frames backwards: the lines run between neighbouring frames.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.second.frame < b.second.frame; });

    std::array<VParameter*, 7> targets{};
    for (std::size_t p = 0; p < targets.size(); ++p)
        targets[p] = &dataSet.GetParameter(ACCELERATION_CODES[p]);
    // Starts at the second row because a line needs two; with a single placed row the loop does
    // not run and no target value changes, though the row is counted.
    for (std::size_t k = 1; k < placed.size(); ++k)
    {
        const VAccelerationRow& before = placed[k - 1].second;
        const VAccelerationRow& after = placed[k].second;
        // Two rows on one frame give no line, as x1 would equal x2. With rows on frames 10, 20, 20
        // and 30, frames 11 to 20 run to the first row of frame 20, and frames 21 to 30 start from
        // the second.
        if (before.frame == after.frame)
            continue;
        const auto from = Values(before);
        const auto to = Values(after);
        const double x1 = static_cast<double>(before.frame);
        const double x2 = static_cast<double>(after.frame);
        for (std::size_t p = 0; p < targets.size(); ++p)
        {
            // The x axis is the frame index, not the coordinate, so values change by equal steps
            // from frame to frame.
            const VLineEquation line = VLineEquation::FromTwoPoints({x1, from[p]}, {x2, to[p]});
            // The start frame is excluded and the end frame included, so adjoining segments never
            // write a frame twice. Rows on frames 100 and 104 with ax 1.0 and 2.0 give frames 101
            // to 104 the values 1.25, 1.5, 1.75 and 2.0.
            for (std::uint64_t i = before.frame + 1; i <= after.frame; ++i)
                targets[p]->GetItem(i) = static_cast<float>(line.GetY(static_cast<double>(i)));
        }
    }
    return placed.size();
}

VAccelerationResult ImportAccelerations(const VAccelerationTable& table, const std::wstring& tableName,
                                        const VFileName& trip, const std::shared_ptr<VIBDatabase>& database)
{
    const std::wstring path = trip.GetPath();
    const auto dataSet = boost::make_shared<VDataSet>();
    // A trip without a stored a-priori block opens too: the database's information serves here.
    dataSet->Open(trip, 1);
    if (!dataSet->IsOpen())
        // The failure names the file itself.
        return Unchanged(trip, dataSet->GetLastError());
    // The null test comes first, so LoadAprinfo is not called without a connection; the same test
    // below picks the reason.
    if (!database || !dataSet->LoadAprinfo(database, VTime(), DATABASE_LOAD_MODE))
    {
        const std::wstring reason = database ? TrimCopy(dataSet->GetAprinfo().message) : L"Отсутствует соединение с БД";
        return Unchanged(trip, L"Не удалось загрузить априорные данные для файла " + path +
                                   (reason.empty() ? std::wstring() : L": " + reason));
    }
    if (!dataSet->Load(ABS_COORD))
        return Unchanged(trip, dataSet->GetLastError());
    const std::size_t frames = dataSet->GetFrameCount();
    for (const std::int32_t code : ACCELERATION_CODES)
    {
        // A stored target that does not load would be replaced by zeros.
        if (dataSet->FileHasParameter(code))
        {
            if (!dataSet->Load(code))
                return Unchanged(trip, dataSet->GetLastError());
            // PlaceAccelerations writes by frame index, so a target with fewer values than frames
            // would be written past its end.
            if (dataSet->GetParameter(code).GetCount() != frames)
                return Unchanged(trip, VDataSet::FormatLoadError(code, L"число значений не равно числу кадров"));
        }
        else
            dataSet->CreateMeasured(code, frames, 0);
    }

    VAccelerationResult result;
    result.placed = PlaceAccelerations(*dataSet, table.rows);
    // Cannot wrap below zero, as the placed rows are a subset of the table's. Lines that failed to
    // parse are not in rows and are counted separately.
    result.dropped = table.rows.size() - result.placed;
    const std::wstring counts = Counts(result.placed, result.dropped, table);
    // Leaves before anything is marked or saved, with saved and failed both false, which
    // LoadAccelerations shows as a warning.
    if (result.placed == 0)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Загрузка ускорений из " << tableName << L" в " << path << L": " << counts;
        result.text = L"Ни одна строка таблицы " + tableName + L" не легла на поездку; файл " + path +
                      L" не изменён.\n" + counts;
        return result;
    }
    for (const std::int32_t code : ACCELERATION_CODES)
        dataSet->MarkChanged(code);
    // The record is added before Save so that values and history go out in one save; if it fails,
    // nothing has been written yet.
    if (!dataSet->AddHistoryRecord((boost::wformat(L"Загрузка ускорений [Аксиома][%1%]") % tableName).str()))
        return Unchanged(trip, dataSet->GetLastError());
    if (!dataSet->Save())
        return Unchanged(trip, L"Не удалось сохранить файл " + path + L": " + dataSet->GetLastError());
    dataSet->CloseFile();
    VLogStream(LOG_LEVEL_INFO) << L"Загрузка ускорений из " << tableName << L" в " << path << L": " << counts;
    // Set only after Save has succeeded, since callers take it as the sign that the file on disk
    // has changed.
    result.saved = true;
    result.text = L"Ускорения из " + tableName + L" загружены в файл " + path + L".\n" + counts;
    return result;
}

// The table is read before the selection is examined, so an unreadable table is reported whatever
// is selected. A trip is returned only if it was saved; the other outcomes give nullopt.
std::optional<VFileName> LoadAccelerations(wxWindow* parent, const std::wstring& tablePath,
                                           const std::vector<VFileName>& selected,
                                           const std::shared_ptr<VIBDatabase>& database)
{
    std::wstring error;
    const std::optional<VAccelerationTable> table = ReadAccelerationTable(tablePath, error);
    if (!table)
    {
        VLogStream(LOG_LEVEL_ERROR) << error;
        ShowMessageBox(error, L"Ошибка", wxOK | wxICON_ERROR, parent);
        return std::nullopt;
    }
    const auto trip = SingleSelectedFile(selected, parent);
    if (!trip)
        return std::nullopt;
    const VAccelerationResult result = ImportAccelerations(*table, VFileName(tablePath).GetName(), *trip, database);
    if (result.failed)
        ShowMessageBox(result.text, L"Ошибка", wxOK | wxICON_ERROR, parent);
    else if (!result.saved)
        ShowMessageBox(result.text, L"Предупреждение", wxOK | wxICON_WARNING, parent);
    else
        ShowMessageBox(result.text, L"Информация", wxOK | wxICON_INFORMATION, parent);
    return result.saved ? trip : std::nullopt;
}

void VAdminMainFrame::OnLoadAccelerations(wxCommandEvent&)
{
    const auto chosen = ChooseFile({L"Выберите файл CSV", L"", L"", L"Файл CSV (*.csv)|*.csv",
                                    wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, this});
    if (!chosen)
        return;
    // Declared outside the block so that it outlives the progress box, which is destroyed before
    // the list is updated.
    std::optional<VFileName> saved;
    {
        VProgressBox busy(setup.progress(1, L"Загрузка ускорений (Аксиома)", false));
        busy.SetMessage(0, L"Загрузка ускорений (Аксиома)");
        UpdateSelection();
        saved = LoadAccelerations(this, chosen->path, GetSelectedFiles(), database);
    }
    // The list is redrawn only if a trip was saved and RereadListedFile returned true.
    if (saved && RereadListedFile(*directory, *saved))
        fileList->Refresh();
}
