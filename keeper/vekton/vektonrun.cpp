/*
 * Carries a ВЕКТОН package into the database, from numbering the import to showing its results.
 * The data goes through the context's transaction, committed once after the last item; the journal
 * has a transaction of its own, committed along the way, so its entries outlast a rolled-back
 * import. Run checks the package, the disk space and the road first, then passes the chosen items
 * to RunItem in the order of VVektonEntity. A refusal during the preparation closes through End, a
 * failure or a cancellation through Break. Once the data is committed, later failures of the
 * statistics or the journal no longer change the outcome.
 */
#include "keeper/vekton/vektonrun.h"

#include "keeper/imports/defaultkmlength.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/importrun.h"
#include "keeper/imports/importspace.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/vekton/admimport.h"
#include "keeper/vekton/levelnorms.h"
#include "keeper/vekton/nonstandardkmstep.h"
#include "keeper/vekton/stationsstep.h"
#include "keeper/vekton/parkimport.h"
#include "keeper/vekton/vektoncurvesstep.h"
#include "keeper/vekton/vektonreadings.h"
#include "keeper/vekton/vektonsteps.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/errors/enginefailure.h"
#include "dblib/functions/indexstatistics.h"
#include "dblib/functions/nonstandardkm.h"
#include "dblib/functions/queryvalues.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

namespace
{

const std::wstring BROKEN = L"Импорт не выполнен, база данных не изменена: ";
const std::wstring ERROR_CAPTION = L"Ошибка";
const std::wstring QUESTION_CAPTION = L"Создать дорогу?";
const std::wstring NO_ROAD_IN_NAME =
    L"Ошибка определения номера дороги по имени ZIP. Импорт может быть завершен с ошибками.";
const std::wstring OLDER_UPDATE = L"Версия данного обновления БПД ВЕКТОН более старая, чем версия уже импортированной БПД.";
const std::wstring UP_FILE = L"UP.xml";
const std::wstring WAY_FILE = L"WAY.xml";
// The items up to this one advance level 1; the last two do not.
constexpr std::size_t LAST_COUNTED_ITEM = 24;
// The range of level 1: items 0 to 24 make 25 steps. It changes together with LAST_COUNTED_ITEM,
// or the bar stops short or is full too early.
constexpr int COUNTED_ITEMS = 25;
// After the administrative structure the absolute starts of the non-standard kilometres are
// computed again.
constexpr std::size_t ADMINISTRATIVE_ITEM = 1;

// What level 0 shows of an item: before its step starts, and in front of its progress.
struct VItemTexts
{
    const wchar_t* preparing;
    const wchar_t* progress;
};

// Indexed by the item's number, which is the value of its VVektonEntity, so the rows must stand in
// the order of that enumeration. A row too few would still compile and leave null texts for the
// last item.
const std::array<VItemTexts, VEKTON_ENTITY_COUNT> ITEM_TEXTS = {{
    {L"Подготовка к загрузке нестандартных километров...", L"Импорт нестандартных километров: "},
    {L"Подготовка к загрузке административной структуры...", L"Импорт административной структуры: "},
    {L"Подготовка к загрузке искусственных сооружений...", L"Импорт искусственных сооружений: "},
    {L"Подготовка к загрузке границ станций...", L"Импорт границ станций: "},
    {L"Подготовка к загрузке стрелок...", L"Импорт стрелок: "},
    {L"Подготовка к загрузке уравнительных приборов...", L"Импорт уравнительных приборов: "},
    {L"Подготовка к загрузке скоростей...", L"Импорт скоростей: "},
    {L"Подготовка к загрузке типов шпал...", L"Импорт типов шпал: "},
    {L"Подготовка к загрузке контрольных участков...", L"Импорт контрольных участков: "},
    {L"Подготовка к загрузке временных ограничений...", L"Импорт временных ограничений: "},
    {L"Подготовка к загрузке участков с левой рихтовочной нитью...", L"Импорт участков с левой рихтовочной нитью: "},
    {L"Подготовка к загрузке земляного полотна...", L"Импорт земляного полотна: "},
    {L"Подготовка к загрузке изостыков...", L"Импорт изостыков: "},
    {L"Подготовка к загрузке категорий путей...", L"Импорт категорий путей: "},
    {L"Подготовка к загрузке типов скреплений...", L"Импорт типов скреплений: "},
    {L"Подготовка к загрузке диаметра отверстий в рельсах...", L"Импорт диаметра отверстий в рельсах: "},
    {L"Подготовка к загрузке бесстыкового пути...", L"Импорт бесстыкового пути: "},
    {L"Подготовка к загрузке типов рельсов...", L"Импорт типов рельсов: "},
    {L"Подготовка к загрузке ремонтов...", L"Импорт ремонтов: "},
    {L"Подготовка к загрузке RFID-меток...", L"Импорт RFID-меток: "},
    {L"Подготовка к загрузке ГНСС...", L"Импорт ГНСС: "},
    {L"Подготовка к загрузке точек излома кривых...", L"Импорт точек излома кривых: "},
    {L"Подготовка к загрузке классов путей...", L"Импорт классов путей: "},
    {L"Подготовка к загрузке идентификаторов путей ВЕКТОН...", L"Импорт идентификаторов путей ВЕКТОН: "},
    {L"Подготовка к загрузке кривых ВЕКТОН...", L"Импорт кривых ВЕКТОН: "},
    {L"Подготовка к загрузке классов линии...", L"Импорт классов линии: "},
    {L"Подготовка к загрузке парков...", L"Импорт парков: "},
}};

// What level 0 shows in front of the progress of each phase of the parks.
const wchar_t* ParkPhaseText(std::int16_t phase)
{
    static const wchar_t* const texts[] = {L"Импорт парков: ", L"Импорт парков (пути): ", L"Импорт парков (стрелки): ",
                                           L"Импорт парков (изостыки): ",
                                           L"Импорт парков (искусственные сооружения): "};
    // Phases 0 to 4 have texts; -1 or 5 gets the text for an unknown phase instead of a read
    // outside the array.
    return phase >= 0 && phase < static_cast<std::int16_t>(std::size(texts)) ? texts[phase]
                                                                             : L"Импорт парков (неизвестная фаза): ";
}

// The frame's step of the item; none for an item whose step the frame does not run.
const VVektonStep* FrameStep(VVektonEntity entity)
{
    const std::vector<VVektonStep>& steps = VektonSteps();
    const auto found =
        std::find_if(steps.begin(), steps.end(), [entity](const VVektonStep& step) { return step.entity == entity; });
    // The step is found by its entity, so the order of VektonSteps does not matter here. The
    // pointer leads into that list and holds as long as the list is unchanged.
    return found == steps.end() ? nullptr : &*found;
}

// A package file the run or a step reads: its name, root and row element.
struct VRunFile
{
    std::wstring name;
    std::wstring root;
    std::wstring row;
};

// The state of a single run. The context must already have its database and transaction, since the
// constructor dereferences both, and the context and the user must outlive the object because it
// keeps references to them.
class VVektonRun
{
public:
    VVektonRun(VVektonImportContext& context, const VVektonRunUser& user)
        : context(context), user(user), database(*context.database), transaction(*context.transaction)
    {
    }

    VVektonRunOutcome Run();

private:
    std::wstring PathOf(const std::wstring& name) const
    {
        return FromFsPath(ToFsPath(context.dataFolder) / ToFsPath(name));
    }
    void Report(char type, int code, const std::wstring& text)
    {
        // The code of an 'I' entry is not passed on; the other types keep theirs and leave the
        // remaining fields empty. The journal must exist, so nothing may be reported before Run
        // creates it or after End or Break has dropped it.
        if (type == 'I')
            journal->ReportInfo(text);
        else
            journal->Report(type, code, text, L"", L"", "", L"");
    }
    void Log(int level, const std::wstring& text) { VLogStream(level) << text; }
    // The journal so far committed, retaining its transaction; a failure is logged.
    void CommitJournal()
    {
        // The result is dropped on purpose of the flow: a journal that cannot be committed does
        // not stop the import.
        ImportFailure([&] { database.CommitRetaining(journalTransaction); });
    }
    // The import rolled back and the journal committed: an end before the first write, or after
    // the user's refusal of one.
    VVektonRunOutcome End();
    VVektonRunOutcome Break(const std::wstring& reason);
    // The ends of the preparation give their outcome; none when the import goes on.
    std::optional<VVektonRunOutcome> CheckPackage();
    std::optional<VVektonRunOutcome> CheckFreeSpace();
    std::optional<VVektonRunOutcome> ReadNetwork();
    std::optional<VVektonRunOutcome> NotLoaded(const std::wstring& file, const std::wstring& problem);
    std::optional<std::wstring> RunItem(std::size_t item);
    // Either flag stops the import: the window's own, or the one in the context, into which
    // RunItem copies the window's while a step is running.
    bool Stopped() { return (box && box->GetStopFlag()) || context.stop.load(); }

    VVektonImportContext& context;
    const VVektonRunUser& user;
    VIBDatabase& database;
    VIBTransaction& transaction;
    VIBTransaction journalTransaction;
    // Works through journalTransaction and is declared after it, so it is destroyed first. End,
    // Break and Run likewise drop it before they close that transaction for good.
    std::unique_ptr<VSrvReporter> journal;
    std::unique_ptr<VProgressBox> box;
    // Whether the package is an update, as ReadNetwork finds from UP.xml; it has to agree with the
    // mode the user chose.
    bool updatePackage = false;
    // The ways the package brings, for the closing line; it stays 0 when an update has no rows in
    // WAY.xml.
    std::uint32_t wayRows = 0;
    // The storage failures of the process before the run: one more at a break may have damaged
    // the file.
    std::uint64_t storageFailures = GetStorageFailureCount();
};

// The callers have reported and shown their reason before they come here, so this shows nothing.
// The rollback also takes back a road that ReadNetwork may have inserted, while the commit keeps
// the journal entries that tell why the import ended.
VVektonRunOutcome VVektonRun::End()
{
    RollbackQuietly(database, transaction);
    journal.reset();
    if (ImportFailure([&] { database.Commit(journalTransaction); }))
        RollbackQuietly(database, journalTransaction);
    return VVektonRunOutcome::ENDED;
}

// Closes an import that failed or was cancelled. The data is rolled back before the journal is
// touched, so trouble with the journal cannot keep any of it. The progress window is removed
// before the message or the question about a check appears.
VVektonRunOutcome VVektonRun::Break(const std::wstring& reason)
{
    // With 2 storage failures counted when the run was built and 3 now, one happened during the
    // import: the text then opens with the storage failure, and the user is asked about checking
    // the database instead of getting the plain error message.
    const bool damaged = GetStorageFailureCount() != storageFailures;
    const std::wstring text = (damaged ? IMPORT_STORAGE_FAILURE : BROKEN) + reason;
    Log(LOG_LEVEL_ERROR, text);
    RollbackQuietly(database, transaction);
    if (journal)
        Report('E', -40, text);
    journal.reset();
    // The journal of the rolled-back import names no way that the import made.
    if (ImportFailure([&] {
            ClearLostWayIds(context.database, journalTransaction, static_cast<std::int16_t>(context.importNumber));
            database.Commit(journalTransaction);
        }))
        RollbackQuietly(database, journalTransaction);
    box.reset();
    if (damaged)
        context.checkRequested = AskCheckAfterStorageFailure(database, text, user.parent);
    else
        ShowMessageBox(text, ERROR_CAPTION, wxOK | wxICON_ERROR, user.parent);
    return VVektonRunOutcome::BROKEN;
}

// Adds up the row counts that CheckPackage left in the context, so it must come after it: 40 rows
// of UP.xml and 300 of WAY.xml ask for room for 340. Files without rows have no count there and
// add nothing.
std::optional<VVektonRunOutcome> VVektonRun::CheckFreeSpace()
{
    std::uint64_t rows = 0;
    for (const auto& [file, count] : context.packageRows)
        rows += count;
    const std::optional<std::wstring> refusal = ImportSpaceRefusal(database, rows);
    if (!refusal)
        return std::nullopt;
    Report('E', -42, *refusal);
    ShowImportSpaceRefusal(*refusal, user.parent);
    return End();
}

// The end of a full import whose UP.xml or WAY.xml exists but gives no valid rows. CheckPackage
// lets a file without rows through, because an update may have one; it is here that a full import
// is refused for it.
std::optional<VVektonRunOutcome> VVektonRun::NotLoaded(const std::wstring& file, const std::wstring& problem)
{
    const std::wstring text = L"Не загружен критически важный файл " + file;
    ShowMessageBox(text + L"\nИмпорт БПД невозможен.", ERROR_CAPTION, wxOK | wxICON_ERROR, nullptr);
    Log(LOG_LEVEL_ERROR, text);
    Report('E', -3, text);
    Log(LOG_LEVEL_DEBUG, L"WXLOG: " + problem);
    Report('D', -3, file + L" wxLOG: " + problem);
    return End();
}

// Gathers the files that the chosen kinds need, then opens them one after another and ends the run
// at the first fault, leaving the rest unopened. Besides finding faults it fills
// context.packageRows, on which CheckFreeSpace and ReadNetwork rely.
std::optional<VVektonRunOutcome> VVektonRun::CheckPackage()
{
    // Every file the chosen kinds read is checked whole before the first write.
    std::vector<VRunFile> files = {{UP_FILE, L"UP_result", L"up"}, {WAY_FILE, L"WAY_result", L"way"}};
    // The names follow from the step's file name: "STR" would give "STR.xml" with the root
    // "STR_result". The row element comes from the step itself.
    const auto add = [&files](const VVektonStep& step) {
        files.push_back({step.file + L".xml", step.file + L"_result", step.rowElement});
    };
    for (std::size_t item = 0; item < VEKTON_ENTITY_COUNT; ++item)
    {
        const auto entity = static_cast<VVektonEntity>(item);
        if (const VVektonStep* step = FrameStep(entity); step && context.IsChecked(entity))
            add(*step);
    }
    // RunItem runs these through functions of their own and not through the frame, so they are
    // added by name. Should one also be in the frame's list, the set of checked names below drops
    // the repeat.
    for (const VVektonStep* step : {&NonStandardKmStep(), &StationsStep(), &VektonCurvesStep()})
        if (context.IsChecked(step->entity))
            add(*step);
    if (context.IsChecked(VVektonEntity::STATIONS))
        files.push_back({L"STR.xml", L"STR_result", L"str"});
    // The parks are passed over when only the main ways are imported.
    if (context.IsChecked(VVektonEntity::PARK) && context.WayFilter != 1)
        for (const VParkPhase& phase : ParkPhases())
            add(phase.file);
    if (context.IsChecked(VVektonEntity::ADM))
    {
        files.push_back({L"PODR.xml", L"PODR_result", L"podr"});
        files.push_back({L"PODRGR.xml", L"PODRGR_result", L"podrgr"});
    }
    std::set<std::wstring> checked;
    for (const VRunFile& file : files)
    {
        // Several kinds may read the same file. It is checked once, with the root and row element
        // of its first entry, and so its rows are counted once.
        if (!checked.insert(file.name).second)
            continue;
        const VPackageFile found = FindPackageFile(PathOf(file.name));
        // Absence is no fault at this point: ReadNetwork refuses a missing UP.xml or WAY.xml with
        // a text of its own, and another missing file simply has no row count.
        if (found.state == VPackageFileState::MISSING)
            continue;
        std::wstring fault = found.problem;
        if (found.state == VPackageFileState::FOUND)
        {
            VVektonXmlReader reader(found.path, file.root, file.row);
            // A file without rows is accepted, but its version date must still be a date. It gets
            // no entry in packageRows, since the count is taken from a valid reader alone.
            if (!reader.IsValid() && !reader.HasNoRows())
                fault = reader.GetProblem();
            else if (!IsVektonVersionDate(reader.GetVersionDate()))
                // Stored, it would refuse every later update as older.
                fault = L"VersionDate \"" + reader.GetVersionDate() + L"\" не является датой";
            else if (reader.IsValid())
                context.packageRows[file.name] = reader.GetRowCount();
        }
        if (fault.empty())
            continue;
        // Both branches end the run; they differ in the wording, and the two critical files also
        // get a 'D' entry with the bare problem.
        if (file.name == UP_FILE || file.name == WAY_FILE)
        {
            const std::wstring text = L"Не загружен критически важный файл " + file.name;
            Log(LOG_LEVEL_ERROR, text + L": " + fault);
            Report('E', -3, text + L": " + fault);
            Report('D', -3, file.name + L" wxLOG: " + fault);
            ShowMessageBox(text + L"\nИмпорт БПД невозможен.", ERROR_CAPTION, wxOK | wxICON_ERROR, nullptr);
        }
        else
        {
            const std::wstring text = L"Файл " + file.name + L" не загружен: " + fault;
            Log(LOG_LEVEL_ERROR, text);
            Report('E', -3, text);
            ShowMessageBox(text, ERROR_CAPTION, wxOK | wxICON_ERROR, nullptr);
        }
        return End();
    }
    return std::nullopt;
}

std::optional<VVektonRunOutcome> VVektonRun::ReadNetwork()
{
    const VPackageFile upFile = FindPackageFile(PathOf(UP_FILE));
    if (upFile.state == VPackageFileState::MISSING)
    {
        const std::wstring text = L"Файл UP.xml не существует.";
        Log(LOG_LEVEL_ERROR, text);
        Report('E', -2, text);
        // A folder without a package imports nothing: the user is told, not left with the log.
        ShowMessageBox(text + L"\nИмпорт БПД невозможен.", ERROR_CAPTION, wxOK | wxICON_ERROR, nullptr);
        return End();
    }
    VVektonXmlReader up(upFile.path, L"UP_result", L"up");
    // Taken even from a file without rows, because Run compares it with the stored version when
    // the import is finished.
    context.packageVersion = up.GetVersionDate();
    if (up.IsValid())
    {
        std::vector<std::wstring> roads;
        QueryColumnTexts(context.database, transaction, "select id from adm_road", roads);
        if (roads.size() > 1 &&
            ShowMessageBox(L"В БД ТОРВ-6 более одной дороги.\nВы действительно хотите импортировать БПД ВЕКТОН?",
                           L"Продолжить импорт?", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, user.parent) != wxYES)
            return End();
        // The number from the package's name has precedence; SITEID of the first row serves when
        // the name gave none. The road is then looked up by this code, and the versions are stored
        // under it.
        if (context.roadCode.empty())
            context.roadCode = up.GetField(L"SITEID", L"NULL");
        const std::wstring& road = context.roadCode;
        const std::wstring roadId = SelectSingleValue(context.database, transaction,
                                                      "select first 1 r.id from adm_road r where r.code = ?",
                                                      {VIBField::FromText(road)});
        if (roadId.empty())
        {
            const std::int32_t number = ReadVektonInt32(road).value_or(-1);
            const auto name = context.roadNames.find(static_cast<std::uint16_t>(number & 0xFFFF));
            // A road can be created only if the context's list has a name for it. Otherwise the
            // user has to create it first, and the import ends with nothing inserted.
            if (name == context.roadNames.end())
            {
                ShowMessageBox(L"Перед импортом этой БПД ВЕКТОН необходимо создать дорогу с номером " + road,
                               ERROR_CAPTION, wxOK | wxICON_ERROR, nullptr);
                Log(LOG_LEVEL_ERROR, L"В БД ТОРВ-6 отсутствуют дорога с номером " + road);
                return End();
            }
            // When the database has other roads, the question defaults to No, so that a hasty
            // Enter does not add one more; in a database without roads it defaults to Yes.
            if (!roads.empty())
            {
                if (ShowMessageBox(L"В БД ТОРВ-6 уже есть другая дорога.\nВы действительно хотите добавить дорогу " +
                                       road + L" (" + name->second + L") и импортировать БПД ВЕКТОН?",
                                   QUESTION_CAPTION, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, user.parent) != wxYES)
                    return End();
            }
            else if (ShowMessageBox(L"Дорога с номером " + road + L" (" + name->second +
                                        L") отсутствует в БД ТОРВ-6.\nСоздать её и продолжить импорт?",
                                    QUESTION_CAPTION, wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION,
                                    user.parent) != wxYES)
            {
                Log(LOG_LEVEL_WARN, L"Перед импортом этой БПД ВЕКТОН необходимо создать дорогу с номером " + road);
                return End();
            }
            database.ExecuteWithParams(transaction, "insert into adm_road (code, name) values (?, ?)",
                                       {VIBField::FromText(road), VIBField::FromText(name->second)});
        }
        // An update is known by the ISDELETE field of the first row: "NULL" there means a full
        // package, any other text an update. It is read before the loop below moves the reader on.
        updatePackage = up.GetField(L"ISDELETE", L"NULL") != L"NULL";
        // An update must be newer than the version stored for the road under "up". The comparison
        // is left out when the user chose to ignore dates, and a full import is not held to it.
        if (updatePackage && context.updateMode && !context.ignoreDates &&
            !IsNewerThanVersion(context.packageVersion, GetVektonVersion(context.database, transaction, road, L"up")))
        {
            Report('E', -25, OLDER_UPDATE);
            ShowMessageBox(L"Версия данного обновления БПД ВЕКТОН более старая,\nчем версия уже импортированной "
                           L"БПД.\nОбновление БПД невозможно.",
                           ERROR_CAPTION, wxOK | wxICON_ERROR, nullptr);
            Log(LOG_LEVEL_ERROR, OLDER_UPDATE);
            return End();
        }
        // A kind the database gave a direction stays.
        do
        {
            // A valid reader already stands on its first row, so the row is used before Next moves
            // on; a plain while loop would lose it. A code that comes again keeps its first name,
            // and a TYPE other than the three below adds no type for its direction.
            const std::string code = WStringToUtf8(up.GetField(L"UP_NOM", L"NULL"));
            context.directionNames.emplace(code, WStringToUtf8(up.GetField(L"NAME", L"NULL")));
            const std::wstring type = up.GetField(L"TYPE", L"NULL");
            if (type == L"Направление")
                context.directionTypes.emplace(code, 0);
            else if (type == L"Станция")
                context.directionTypes.emplace(code, 1);
            else if (type == L"Парк")
                context.directionTypes.emplace(code, 2);
        } while (up.Next());
    }
    else if (context.updateMode)
        updatePackage = true;
    else
        return NotLoaded(UP_FILE, up.GetProblem());

    // An update without rows in UP.xml has been taken for an update above and passes here. With
    // rows, both mismatches are refused: an update run as a full import, and a full package run as
    // an update.
    if (updatePackage != context.updateMode)
    {
        const std::wstring text = updatePackage ? L"Выбранные файлы являются файлами обновления БПД (UPDATE)!"
                                                : L"Выбранные файлы являются файлами полного среза БПД (FULL)!";
        Log(LOG_LEVEL_ERROR, text);
        Report('E', -24, text);
        ShowMessageBox(text, ERROR_CAPTION, wxOK | wxICON_ERROR, nullptr);
        return End();
    }

    const VPackageFile wayFile = FindPackageFile(PathOf(WAY_FILE));
    if (wayFile.state == VPackageFileState::MISSING)
    {
        const std::wstring text = L"Файл WAY.xml не существует.";
        Log(LOG_LEVEL_ERROR, text);
        Report('E', -2, text);
        // A folder without a package imports nothing: the user is told, not left with the log.
        ShowMessageBox(text + L"\nИмпорт БПД невозможен.", ERROR_CAPTION, wxOK | wxICON_ERROR, nullptr);
        return End();
    }
    const VVektonXmlReader way(wayFile.path, L"WAY_result", L"way");
    // The count is the one CheckPackage took from this file. An update may come without ways and
    // goes on with 0; a full import without them ends.
    if (way.IsValid())
        wayRows = context.packageRows[WAY_FILE];
    else if (!context.updateMode)
        return NotLoaded(WAY_FILE, way.GetProblem());
    return std::nullopt;
}

// Picks the body of the item, runs it on the step thread and shows its progress meanwhile. A body
// given by the user replaces the built-in one, so that lookup comes first; the break points must
// be tested before the frame's other steps, or the level norms would not be gathered. Returns the
// text of a failure, or none when the item is done or has no step.
std::optional<std::wstring> VVektonRun::RunItem(std::size_t item)
{
    const auto entity = static_cast<VVektonEntity>(item);
    const VVektonStep* step = FrameStep(entity);
    const auto replaced = user.stepBodies.find(entity);
    // The kilometres, the administrative structure, the station sections, the curves and the parks
    // are steps of their own outside the frame.
    VVektonStepResult result;
    // The bodies write to result by reference, so it is declared outside them and lives until the
    // step has ended.
    VVektonStepBody body;
    if (replaced != user.stepBodies.end())
        body = replaced->second;
    else if (entity == VVektonEntity::CRV_POINTS && step)
        // The level norms are the level points of the same file, gathered after the break points.
        body = VektonWorkBody(context, [this, step, &result] {
            result = RunVektonStep(context, journalTransaction, *step);
            ImportNormaLevel(context, journalTransaction);
        });
    else if (step)
        body = VektonStepBody(context, journalTransaction, *step, result);
    else if (entity == VVektonEntity::KM)
        body = VektonWorkBody(context, [this] { ImportKm(context, journalTransaction); });
    else if (entity == VVektonEntity::ADM)
        body = VektonWorkBody(context, [this] { ImportAdm(context, journalTransaction); });
    else if (entity == VVektonEntity::CURVES)
        body = VektonWorkBody(context, [this] { ImportVektonCurves(context, journalTransaction); });
    else if (entity == VVektonEntity::STATIONS)
        body = VektonWorkBody(context, [this] { ImportStationsSW(context, journalTransaction); });
    else if (entity == VVektonEntity::PARK)
        body = VektonWorkBody(context, [this] { ImportPark(context, journalTransaction); });
    else
        return std::nullopt;
    box->SetMessage(0, ITEM_TEXTS[item].preparing);
    std::optional<VImportProgressScale> scale;
    const std::optional<std::wstring> failure = RunOnStepThread(context, body, [&] {
        // The stop request goes from the window to the context's flag, which the step on the other
        // thread can see, as the window belongs to this one.
        if (box->GetStopFlag())
            context.stop.store(true);
        const VVektonStepRows rows = context.TakeRows();
        // A new phase of the parks is a new range, taken on the next look.
        if (rows.phaseChanged)
        {
            scale.reset();
            return;
        }
        // A step that has not counted its rows leaves its preparation shown.
        if (rows.total == 0)
            return;
        if (!scale)
        {
            // The range is set once, when the total is first known, and again after a change of
            // phase has cleared the scale.
            scale = ImportProgressScale(rows.total);
            box->SetRange(0, scale->range);
        }
        const wchar_t* prefix = entity == VVektonEntity::PARK ? ParkPhaseText(rows.phase) : ITEM_TEXTS[item].progress;
        box->SetMessage(0, ImportProgressText(prefix, rows.done, rows.total));
        // The position is shrunk by the same halvings as the range: with 3 of them row 8000 stands
        // at 1000. The message above still shows the true counts.
        box->SetPosition(0, static_cast<int>(rows.done >> scale->halvings));
    });
    // Done before the failure is looked at, so that what the step wrote to the journal remains
    // even when Break rolls its data back.
    CommitJournal();
    // The frame's steps put their title before the reason; the steps outside the frame have none
    // here, and their reason stands alone.
    if (failure)
        return (step ? step->title + L": " : L"") + *failure;
    return std::nullopt;
}

// Leads the import through its stages and gives its outcome: REFUSED when it could not be
// numbered, ENDED after a refusal in the preparation, BROKEN after a failure or a cancellation,
// COMMITTED when the data is stored.
VVektonRunOutcome VVektonRun::Run()
{
    const auto start = std::chrono::steady_clock::now();
    // A context may come from an earlier run. A stop flag left set would cancel this run before
    // its first item, and old row counts would swell the need for disk space.
    context.stop.store(false);
    context.checkRequested = false;
    context.packageRows.clear();
    context.wayIds.Clear();

    // Nothing is imported when the journal cannot number the import.
    if (const auto refused = ImportFailure([&] {
            database.StartTransaction(transaction);
            database.StartTransaction(journalTransaction);
            // The number is taken in the journal's transaction, so rolling the import back does
            // not undo it. The journal entries carry it, which is why the reporter is created
            // after this block.
            context.importNumber =
                static_cast<std::uint32_t>(NextVektonImportNumber(context.database, journalTransaction));
        }))
    {
        RollbackQuietly(database, transaction);
        RollbackQuietly(database, journalTransaction);
        ShowMessageBox(*refused, ERROR_CAPTION, wxOK | wxICON_ERROR, user.parent);
        return VVektonRunOutcome::REFUSED;
    }
    journal = std::make_unique<VSrvReporter>(context.database, journalTransaction, &context.wayCache,
                                             static_cast<std::int16_t>(context.importNumber), VEKTON_RUN_ENTITY,
                                             context.updateMode, &context.wayIds);
    if (const std::wstring scope = ImportScopeText(context.WayFilter, context.chosenDirection, context.chosenWay);
        !scope.empty())
    {
        Log(LOG_LEVEL_INFO, scope);
        Report('I', -1, scope);
    }
    context.roadCode = VektonRoadCodeOfName(context.sourceName);
    // A name without a road number is no reason to end: the warning is kept, and ReadNetwork turns
    // to SITEID.
    if (context.roadCode.empty())
    {
        Log(LOG_LEVEL_WARN, NO_ROAD_IN_NAME);
        Report('W', -26, NO_ROAD_IN_NAME);
    }
    CommitJournal();

    std::optional<VVektonRunOutcome> ended;
    // The order matters: CheckPackage counts the rows that the other two use. An exception from
    // any of them leads to Break, whereas an ordinary refusal comes back in ended with its
    // outcome.
    if (const auto failure = ImportFailure([&] {
            ended = CheckPackage();
            // Before the first write of the import: the package's rows must fit on the disk.
            if (!ended)
                ended = CheckFreeSpace();
            if (!ended)
                ended = ReadNetwork();
            if (!ended)
            {
                // The starts reset here are computed again by UpdateNstKmAbsStart after the
                // administrative item, in the same transaction.
                WriteDefaultKmLength(database, transaction, context.defaultKmLength);
                ResetNstKmAbsStart(context.database, transaction);
            }
        }))
        return Break(*failure);
    // End has already rolled the import back and closed the journal, so the outcome is just handed
    // on.
    if (ended)
        return *ended;
    CommitJournal();

    // Created after the questions of the preparation, so it does not stand beside them. Level 0
    // shows the current item, level 1 the whole import.
    box = std::make_unique<VProgressBox>(user.newProgress ? user.newProgress()
                                                          : NewProgressWindow(2, L"Импорт данных из ВЕКТОН", true));
    box->SetRange(1, COUNTED_ITEMS);
    box->SetMessage(1, L"Всего:");

    std::optional<std::wstring> broken;
    for (std::size_t item = 0; item < VEKTON_ENTITY_COUNT && !broken; ++item)
    {
        if (Stopped())
        {
            broken = VEKTON_CANCELLED;
            break;
        }
        const auto entity = static_cast<VVektonEntity>(item);
        // The parks are left out for WayFilter 1 just as in CheckPackage, which then has not
        // checked their files. The two conditions must stay alike.
        if (context.IsChecked(entity) && !(entity == VVektonEntity::PARK && context.WayFilter == 1))
            broken = RunItem(item);
        if (broken)
            break;
        // Items that were not chosen advance the bar as well, so it reaches 25 of 25 after item 24
        // whatever the choice; items 25 and 26 run with it full.
        if (item <= LAST_COUNTED_ITEM)
            box->Step(1);
        // Done even when the administrative structure was not chosen, because the starts were
        // reset before the loop in any case.
        if (item == ADMINISTRATIVE_ITEM)
            broken = ImportFailure([&] { UpdateNstKmAbsStart(context.database, transaction); });
    }
    // Catches a stop requested during the last item. This is the last look at the flags; from here
    // on the import is no longer cancelled.
    if (!broken && Stopped())
        broken = VEKTON_CANCELLED;

    // The counts and the package's version go into the import before it is committed.
    const auto count = [&](const std::string& sql) {
        // An answer that is not a whole number counts as -1, which also keeps the version below
        // from being stored.
        return ReadVektonInt64(SelectSingleValueNarrow(context.database, transaction, sql)).value_or(-1);
    };
    std::int64_t directions = -1;
    std::int64_t ways = -1;
    if (!broken)
        broken = ImportFailure([&] {
            directions = count("select count(id) from adm_direction");
            ways = count("select count(id) from adm_way");
            // The version is stored only with at least one direction in the database and only when
            // it is newer, so importing an older package does not lower it. It goes into the same
            // commit as the data, so neither can be stored without the other.
            if (directions >= 1 &&
                IsNewerThanVersion(context.packageVersion,
                                   GetVektonVersion(context.database, transaction, context.roadCode, L"up")))
                SaveVektonVersion(context.database, transaction, context.roadCode, L"up", context.packageVersion);
            database.Commit(transaction);
        });
    if (broken)
        return Break(*broken);

    // The statistics attach the connection again: the journal is committed before and written
    // afresh after.
    journal.reset();
    // A failure here loses journal entries, not the import, which is already committed.
    if (ImportFailure([&] { database.Commit(journalTransaction); }))
        RollbackQuietly(database, journalTransaction);
    const std::optional<std::wstring> statistics = ImportFailure([&] {
        if (user.updateIndexStatistics)
            user.updateIndexStatistics(context.database);
        else
            UpdateIndexStatistics(context.database);
    });
    // If the journal cannot be opened again, the closing entries go to the log alone and the
    // import still counts as committed.
    const bool journalled = !ImportFailure([&] {
        database.StartTransaction(journalTransaction);
        journal = std::make_unique<VSrvReporter>(context.database, journalTransaction, &context.wayCache,
                                                 static_cast<std::int16_t>(context.importNumber), VEKTON_RUN_ENTITY,
                                                 context.updateMode, &context.wayIds);
    });
    if (statistics && journalled)
        Report('W', -41, L"Статистика индексов не обновлена: " + *statistics);

    // The clock has run since the start of Run, so the time the user took over the questions is
    // included. It is a steady clock, untouched by changes of the system time.
    const std::int64_t seconds =
        user.elapsedSeconds
            ? user.elapsedSeconds()
            : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    std::wstring results = context.GetResultsText() + L"\n\n" + ImportElapsedText(seconds);
    box.reset();
    ShowMessageBox(L"Импортировано:\n\n" + results, L"Результаты импорта", wxOK | wxICON_INFORMATION, user.parent);
    Log(LOG_LEVEL_INFO, L"Импортировано:\n" + results);
    // The journal gets its line breaks as backslashes, so a blank line becomes two of them. The
    // string is changed in place, hence after the message and the log have used it with real
    // breaks.
    std::replace(results.begin(), results.end(), L'\n', L'\\');
    // Large enough: the fixed text is about 70 characters, and the four numbers take at most 70
    // more.
    wchar_t line[256];
    std::swprintf(line, std::size(line), L"Использовано направлений (включая станции и парки): %lld из %zu; путей: "
                                         L"%lld из %u",
                  static_cast<long long>(directions), context.directionNames.size(), static_cast<long long>(ways),
                  static_cast<unsigned>(wayRows));
    Log(LOG_LEVEL_INFO, line);
    if (journalled)
    {
        Report('I', -1, L"Импортировано:\\" + results);
        Report('I', -1, line);
        journal.reset();
        if (ImportFailure([&] { database.Commit(journalTransaction); }))
            RollbackQuietly(database, journalTransaction);
    }
    return VVektonRunOutcome::COMMITTED;
}

} // namespace

// Takes what stands between "bpd_" and the next underscore if it is one or two characters long:
// "bpd_17_full.zip" gives "17". "bpd_123_full.zip", "bpd__full.zip" and "bpd_17.zip" give an empty
// text, and so does a prefix in capitals.
std::wstring VektonRoadCodeOfName(const std::wstring& sourceName)
{
    const std::wstring prefix = L"bpd_";
    if (sourceName.rfind(prefix, 0) != 0)
        return L"";
    const std::wstring rest = sourceName.substr(prefix.size());
    const std::size_t end = rest.find(L'_');
    if (end == std::wstring::npos || end == 0 || end > 2)
        return L"";
    return rest.substr(0, end);
}

// The object lasts for this one call, so the storage failures are counted afresh from the start of
// the import.
VVektonRunOutcome RunVektonImport(VVektonImportContext& context, const VVektonRunUser& user)
{
    return VVektonRun(context, user).Run();
}
