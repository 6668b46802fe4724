/*
 * Runs over the selected trip files one after another, finds the highest speed for each kilometre
 * and lets the user save the result as a table. The steps for a file are fixed: open it, load the
 * a-priori information, ask about its errors, calculate, then show the table dialog. A failure or
 * a skip ends only that file, while a stop answer ends the whole run. Each file gives back its
 * working time through a reference, and the run adds these up for the closing log line.
 */
#include "admin/maxspeed.h"

#include "admin/mainframe.h"
#include "admin/passportquestion.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "baselib/time/timelib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/maxspeedchain.h"
#include "calclib/dataset/dataset.h"
#include "t6flib/datafile/basedatafile.h"
#include "uilib/importexport/savetabledialog.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/listctrl.h"

#include <boost/make_shared.hpp>

#include <wx/defs.h>

#include <chrono>

namespace {

// The a-priori information of the database on the trip's own date.
constexpr std::int32_t DATABASE_LOAD_MODE = 3;

// Whole seconds, truncated: 59.9 s is given as 59.
std::int64_t Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::seconds>(duration).count();
}

// How one file ended; the run goes on after DONE and LEFT_OUT alike.
enum class VFileEnd
{
    // The speeds were calculated, whether or not the user then saved the table.
    DONE,
    LEFT_OUT,
    STOP,
};

// The file's work: `work` gets the time it took, without the time the user spent in its question
// and its table dialog.
VFileEnd CalculateFile(wxWindow* parent, const VFileName& file, const std::shared_ptr<VIBDatabase>& database,
                       VProgressBox& progress, const VSaveTableShow& showTable, const VMaxSpeedClock& now,
                       std::chrono::steady_clock::duration& work)
{
    const std::wstring path = file.GetPath();
    VLogStream(LOG_LEVEL_INFO) << L"Вычисление макс. скорости ГРК для файла " << path;
    auto start = now();
    // Cleared first because an early return leaves the caller with what has been added so far:
    // nothing when opening or loading fails, the loading time when the file is skipped.
    work = {};

    const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    // Opening also answers false for a file without a-priori information of its own, which the
    // database's replaces here: only a file that is not open is given up.
    dataSet->Open(file, 1);
    if (!dataSet->IsOpen())
    {
        // The failure names the file itself.
        const std::wstring text = dataSet->GetLastError();
        VLogStream(LOG_LEVEL_ERROR) << text;
        ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, parent);
        return VFileEnd::LEFT_OUT;
    }
    progress.SetMessage(1, L"Загрузка априорных данных");
    if (!dataSet->LoadAprinfo(database, VTime(), DATABASE_LOAD_MODE))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить априорные данные для файла " << path;
        return VFileEnd::LEFT_OUT;
    }
    // A reference into the data set, valid here because dataSet lives until the function returns.
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    work += now() - start;
    const VPassportAnswer answer = AskAboutPassport(aprinfo, parent);
    // The clock restarts after the answer, so the wait is in neither sum. With 4 s of loading, 30
    // s at the question and 6 s of calculation the log tells 10 s.
    start = now();
    if (answer == VPassportAnswer::SKIP)
    {
        VLogStream(LOG_LEVEL_INFO) << L"Анализ максимальной скорости для файла " << file.GetName()
                                   << L" отменен (неполные данные)";
        return VFileEnd::LEFT_OUT;
    }
    if (answer == VPassportAnswer::STOP)
    {
        VLogStream(LOG_LEVEL_INFO) << L"Анализ максимальной скорости для выбранных файлов отменен (неполные данные)";
        return VFileEnd::STOP;
    }
    VLogStream(LOG_LEVEL_INFO) << L"Режим формирования априорной информации: " << aprinfo.mode << L"; "
                               << aprinfo.dateMakeinfo.ToWStringRu(2);

    std::map<std::int32_t, VSpeeds> speeds;
    if (!CalculateMaxSpeeds(dataSet, aprinfo, &progress, 0, dataSet->GetFrameCount(), speeds))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Вычисление макс. скорости ГРК для файла " << path << L" завершено с ошибкой";
        return VFileEnd::LEFT_OUT;
    }
    progress.Step(0);
    work += now() - start;
    VLogStream(LOG_LEVEL_INFO) << L"Вычисление макс. скорости ГРК для файла " << path << L" заняло "
                               << FormatDuration(Seconds(work));

    VSaveTableDialog dialog(parent, VSaveTableDialog::KIND_CSV, file, dataSet, L"grk_max_spd.csv", database);
    // Closing the dialog without OK still counts as done: only the table is not written.
    if ((showTable ? showTable(dialog) : dialog.ShowModal()) != wxID_OK)
        return VFileEnd::DONE;
    // The table is built only now, since its separator and path are chosen in the dialog. The
    // check gets the result in either case; an empty text means it was written.
    dialog.CheckBuildError(SaveMaxSpeedTable(speeds, dialog.GetSeparator(), dialog.GetOutputPath()));
    return VFileEnd::DONE;
}

} // namespace

VPassportAnswer AskAboutPassport(const VAprinfo& aprinfo, wxWindow* parent)
{
    if (aprinfo.message.empty())
        return VPassportAnswer::CONTINUE;
    const std::wstring text = TrimCopy(aprinfo.message);
    VLogStream(aprinfo.error ? LOG_LEVEL_ERROR : LOG_LEVEL_WARN) << L"Ошибки при построении априорной информации\n"
                                                                 << text;
    // Without the check box the reply's remember flag is always false, so the answer alone is
    // passed on.
    return AskPassportQuestion(text, false, parent).answer;
}

std::wstring SaveMaxSpeedTable(const std::map<std::int32_t, VSpeeds>& speeds, const std::wstring& separator,
                               const std::wstring& path)
{
    VUtf8Stream table;
    // The map's key order gives the ascending kilometres. With the separator ";" a kilometre 12
    // whose highest speed is 80 becomes "12;80"; an empty map gives a table without lines, which
    // is saved too.
    for (const auto& [km, set] : speeds)
        table << std::to_wstring(km) + separator + std::to_wstring(set.GetMaxSpeed()) + L"\n";
    return table.SaveToFile(path) ? std::wstring() : VBaseDataFile::SaveFileErrorText(path);
}

VMaxSpeedEnd CalculateMaxSpeedsOfFiles(wxWindow* parent, const std::vector<VFileName>& files,
                                       const std::shared_ptr<VIBDatabase>& database, VProgressBox& progress,
                                       const VSaveTableShow& showTable, const VMaxSpeedClock& clock)
{
    // Resolved once here, so that CalculateFile can call the clock without testing it for empty.
    const VMaxSpeedClock now = clock ? clock : VMaxSpeedClock(std::chrono::steady_clock::now);
    progress.SetMessage(0, L"Подготовка списка файлов");
    const std::size_t count = files.size();
    progress.SetRange(0, static_cast<int>(count));
    std::chrono::steady_clock::duration total{};
    std::size_t number = 0;
    for (const VFileName& file : files)
    {
        ++number;
        progress.SetMessage(0, L"Файл " + std::to_wstring(number) + L" из " + std::to_wstring(count) + L": " +
                                   file.GetName());
        std::chrono::steady_clock::duration work{};
        const VFileEnd end = CalculateFile(parent, file, database, progress, showTable, now, work);
        total += work;
        if (end == VFileEnd::STOP)
            return VMaxSpeedEnd::STOPPED;
    }
    // The count is the size of the list, including files that were left out.
    VLogStream(LOG_LEVEL_INFO) << L"Вычисление макс. скорости ГРК для "
                               << CountText(static_cast<std::int64_t>(count), {L"файла", L"файлов", L"файлов"})
                               << L" заняло "
                               << FormatDuration(Seconds(total));
    return VMaxSpeedEnd::FINISHED;
}

void VAdminMainFrame::OnMaxSpeedPerKm(wxCommandEvent&)
{
    VMaxSpeedEnd end = VMaxSpeedEnd::STOPPED;
    {
        // The inner block destroys the progress box before the list is redrawn.
        VProgressBox progress(setup.progress(2, L"Расчет максимальной скорости по ГРК", false));
        UpdateSelection();
        end = CalculateMaxSpeedsOfFiles(this, GetSelectedFiles(), database, progress, setup.showMaxSpeedTable);
    }
    if (end == VMaxSpeedEnd::FINISHED)
        fileList->Refresh();
}
