/*
 * Loads a recorded run into a newly created trip file of the working folder. The command number
 * picks a table row with the texts and the reader function, so one flow serves the three menu
 * commands. The import reserves a file name on disk before the data set creates the file, and from
 * then on a guard object removes the file unless the last step is reached. An error text in the
 * result is logged where it arises and shown in a box by the command once the busy window is gone.
 */
#include "admin/runimports.h"

#include "admin/mainframe.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/plural.h"
#include "baselib/time/timelib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "dblib/connection/database.h"
#include "t6flib/datafile/statustexts.h"
#include "t6flib/files/filename.h"
#include "uilib/importexport/importcarttraildialog.h"
#include "uilib/importexport/runimport.h"
#include "uilib/messages/messagebox.h"
#include "uilib/trees/directiontree.h"

#include <boost/make_shared.hpp>

#include <wx/msgdlg.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <utility>

namespace {

const std::wstring TRIP_EXTENSION = L"t6f";

// Adapts the import to the reader signature shared by the table and drops the invert flag, as does
// the trolley reader below; of the three readers only that of command 28 is given it.
std::size_t ReadCarRun(const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet, bool)
{
    return ImportCarRun(path, aprinfo, dataSet);
}

std::size_t ReadTrolleyRun(const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet, bool)
{
    return ImportTrolleyRun(path, aprinfo, dataSet);
}

// Tells a name in use from a real failure. TAKEN makes the import try the next name, while FAILED
// ends it; treated alike, a folder that cannot be written to would keep the loop running forever.
enum class VClaim
{
    CLAIMED,
    TAKEN,
    FAILED,
};

// Creates the file empty, only when no file of the name exists: of two imports at once, each
// gets a name of its own.
VClaim ClaimFile(const std::wstring& path)
{
    const int descriptor = ::open(ToNativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // The descriptor is not needed further: the empty file itself holds the name, and the data set
    // is later given the path.
    if (descriptor >= 0)
    {
        ::close(descriptor);
        return VClaim::CLAIMED;
    }
    return errno == EEXIST ? VClaim::TAKEN : VClaim::FAILED;
}

// Removes the file the import created unless the import got to its end: after a failure and when
// an exception leaves the import. Anything else found at the path stays.
class VCreatedFile
{
public:
    // Keeps a reference, so the data set has to outlive the guard; in the import it is declared
    // earlier and therefore destroyed later.
    VCreatedFile(VDataSet& dataSet, std::wstring path) : dataSet(dataSet), path(std::move(path)) {}
    ~VCreatedFile()
    {
        if (kept)
            return;
        // The data set lets go of the file before it is removed.
        dataSet.CloseFile();
        // Error codes are used because this may run while an exception is passing through, when a
        // second one leaving the destructor would end the program. A failed removal is therefore
        // only logged.
        std::error_code error;
        const std::filesystem::path fsPath = ToFsPath(path);
        if (std::filesystem::is_regular_file(fsPath, error))
            std::filesystem::remove(fsPath, error);
        if (error)
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось удалить файл " << path;
    }
    VCreatedFile(const VCreatedFile&) = delete;
    VCreatedFile& operator=(const VCreatedFile&) = delete;

    void Keep() { kept = true; }

private:
    VDataSet& dataSet;
    std::wstring path;
    bool kept = false;
};

// The empty path in the result marks that no trip file came out, and the text is what the user is
// shown.
VRunImportResult Fail(const std::wstring& text)
{
    VLogStream(LOG_LEVEL_ERROR) << text;
    return {std::wstring(), text};
}

} // namespace

// The result points into a static table, so it stays valid and must not be deleted; an unknown
// command gives null.
const VRunImportKind* FindRunImportKind(int command)
{
    static const VRunImportKind kinds[] = {
        {26, L"Вагон", L"Загрузка проезда вагона", false, ReadCarRun},
        {27, L"Тележка", L"Загрузка проезда тележки", false, ReadTrolleyRun},
        {28, L"Тележка", L"Загрузка проезда тележки (Радиоавионика)", true, ImportRadioavionikaTrolleyRun},
    };
    for (const VRunImportKind& kind : kinds)
        if (kind.command == command)
            return &kind;
    return nullptr;
}

std::wstring RunTripFileName(const std::wstring& prefix, const std::wstring& dirCode, const std::wstring& wayCode,
                             std::int64_t seconds)
{
    std::wstring name = MakeUniqueFileName(prefix, dirCode, wayCode, seconds, TRIP_EXTENSION);
    MakeValidName(name);
    return name;
}

VRunImportResult ImportRun(VIBDatabase& database, const VRunImportKind& kind, const VRunChoice& choice,
                           const std::wstring& folder, std::int64_t seconds)
{
    // The one moment passed in serves the way lookup, the file name and the trip date in the
    // header, so the three agree.
    const VTime now(seconds);
    VAprinfo aprinfo(1);
    if (!aprinfo.LoadFromDB(database, choice.way.dirCode, choice.way.wayCode, choice.way.section, now,
                            VAprinfo::FromDatabaseCurrentDate, DetectOptions()))
    {
        // Both texts of this result are empty: the reason goes to the log alone, and the command
        // shows no box for it.
        VLogStream(LOG_LEVEL_ERROR) << aprinfo.message;
        return {};
    }
    // Tried before anything is created, so a run file that cannot be opened leaves no trace in the
    // folder.
    if (!std::ifstream(ToFsPath(choice.runFile), std::ios::binary))
        return Fail(L"Не удалось открыть файл проезда " + choice.runFile);

    const boost::shared_ptr<VDataSet> dataSet = MakeDataSet();
    const std::wstring name = RunTripFileName(kind.prefix, aprinfo.GetDirCode(), aprinfo.GetWayName(), seconds);
    const VFileName first(folder, name);
    VFileName file = first;
    for (int suffix = 2;; ++suffix)
    {
        const VClaim claim = ClaimFile(file.GetPath());
        if (claim == VClaim::CLAIMED)
            break;
        if (claim == VClaim::FAILED)
            return Fail(L"Не удалось создать файл (" + file.GetPath() + L")");
        // Built from the first name each time, so suffixes do not pile up: after "a.t6f" come
        // "a_2.t6f" and "a_3.t6f", not "a_2_3.t6f".
        file = VFileName(first.GetPathWithoutExtension() + L"_" + std::to_wstring(suffix) + L"." + TRIP_EXTENSION);
    }
    const std::wstring path = file.GetPath();
    // The guard starts only after the claim has succeeded; set up earlier, it would delete a file
    // that was there before. From here each return and exception removes the new file.
    VCreatedFile created(*dataSet, path);
    if (!dataSet->CreateFile(file))
        return Fail(dataSet->GetLastError());
    dataSet->GetHeader().SetTripDate(now);
    dataSet->SetCarNumber(kind.prefix);
    dataSet->SetDataSource(kind.prefix);
    if (!dataSet->SetDirWay(aprinfo.GetDirCode(), aprinfo.GetWayName(), aprinfo.dirName, std::wstring()))
        return Fail(L"Не удалось записать направление и путь в заголовок файла " + path);
    const std::size_t records = kind.read(choice.runFile, aprinfo, *dataSet, choice.invert);
    // A run without a usable record counts as a failure, and on return the guard removes the file
    // created above.
    if (records == 0)
        return Fail(L"В файле " + choice.runFile + L" нет ни одной пригодной записи проезда; файл " + path +
                    L" не создан");
    if (!dataSet->Save())
        return Fail(L"Не удалось сохранить файл " + path + L"\n" + dataSet->GetLastError());
    // Must stay after the successful save: once this is set, the guard leaves the file in place.
    created.Keep();
    VLogStream(LOG_LEVEL_INFO) << L"Проезд из файла " << choice.runFile << L" загружен в файл " << path << L" ("
                               << CountText(static_cast<std::int64_t>(records), {L"запись", L"записи", L"записей"}) << L")";
    return {path, std::wstring()};
}

namespace {

// The flow of the three commands: the dialog over the way selected in the direction tree, the
// import under the busy window, and the working folder read again whatever came of it.
void RunImportCommand(VAdminMainFrame& frame, const VAdminFrameSetup& setup, int command)
{
    // Dereferenced without a test, since the handlers pass 26, 27 and 28 and the table holds all
    // three. A new command needs its row there first.
    const VRunImportKind& kind = *FindRunImportKind(command);
    frame.UpdateSelection();
    const std::shared_ptr<VIBDatabase> database = frame.GetDatabase();
    // The dialog lists the ways from the database: without a connection there is nothing to
    // choose.
    if (!database->IsConnected())
    {
        VLogStream(LOG_LEVEL_ERROR) << statustext::NO_DATABASE;
        frame.RereadFolder(true);
        frame.RefreshLists();
        return;
    }
    VWaySectionEntry initial;
    const VWaySelection& selected = frame.GetDirectionTree()->GetWaySelection();
    // Of several selected ways the first is offered; with none the dialog starts from an empty
    // entry.
    if (selected.Count() > 0)
        initial = selected.At(0);
    VRunChoice choice;
    {
        VImportCartTrailDialog dialog(&frame, database, initial, kind.invertChoice);
        const int answer = setup.showRunImport ? setup.showRunImport(dialog) : dialog.ShowModal();
        if (answer != VImportCartTrailDialog::ID_CONTINUE || !dialog.IsWaySelected())
            return;
        // Copied out while the dialog still exists, as it is destroyed at the end of this block.
        choice = {dialog.GetSelectedWay(), dialog.GetFilePath(), dialog.IsInvertChecked()};
    }
    VRunImportResult result;
    {
        // The block ends the busy window before the error box below opens.
        VProgressBox busy(setup.progress(0, kind.busyText, false));
        busy.SetMessage(0, kind.busyText);
        result = ImportRun(*database, kind, choice, frame.GetWorkingFolder(), std::time(nullptr));
        frame.RereadFolder(true);
        frame.RefreshLists();
    }
    if (!result.error.empty())
        ShowMessageBox(result.error, L"Ошибка", wxOK | wxICON_ERROR, &frame);
}

} // namespace

void VAdminMainFrame::OnImportCarRun(wxCommandEvent&)
{
    RunImportCommand(*this, setup, 26);
}

void VAdminMainFrame::OnImportCartRun(wxCommandEvent&)
{
    RunImportCommand(*this, setup, 27);
}

void VAdminMainFrame::OnImportFlawDetectorCartRun(wxCommandEvent&)
{
    RunImportCommand(*this, setup, 28);
}
