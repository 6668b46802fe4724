#include "admin/sample/sample.h"

#include "admin/sample/sampleway.h"
#include "dblib/scripts/identities.h"
#include "baselib/core/exception.h"
#include "baselib/dataflow/null.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/recalculationbatch.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/trips/stationtrips.h"
#include "calclib/trips/tripkinds.h"
#include "calclib/trips/triploading.h"
#include "calclib/trips/tripprogress.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr wchar_t SAMPLE_NAME[] = L"Пример";
// The load mode of the a-priori information from the database, as the re-decoding loads it.
constexpr std::int32_t DATABASE_LOAD_MODE = 3;

// The folder being made, under a name that neither the folder reader nor a later run takes for a
// sample; removed when it is left behind.
class VPartialFolder
{
public:
    VPartialFolder(const fs::path& target)
        : target(target),
          path(target.parent_path() / ("." + target.filename().string() + ".partial-" + std::to_string(getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~VPartialFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    VPartialFolder(const VPartialFolder&) = delete;
    VPartialFolder& operator=(const VPartialFolder&) = delete;

    const fs::path& GetPath() const { return path; }
    // Puts the folder in place; a folder that appeared there meanwhile is never replaced.
    void Publish() const
    {
        if (fs::exists(target))
            throw VSimpleException(L"Папка уже существует", FromFsPath(target), V_SOURCE);
        fs::rename(path, target);
    }

private:
    fs::path target;
    fs::path path;
};

// The account as an SQL user name: plain when it is a regular identifier, else delimited.
std::string UserIdentifier(const std::string& user)
{
    const bool plain = !user.empty() && std::isalpha(static_cast<unsigned char>(user[0])) &&
                       std::all_of(user.begin(), user.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
                       });
    if (plain)
        return user;
    std::string quoted = "\"";
    for (const char c : user)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void Execute(VIBDatabase& database, const std::vector<std::string>& statements)
{
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    for (const std::string& sql : statements)
        database.ExecuteImmediate(transaction, sql.c_str());
    database.Commit(transaction);
}

// The schema, the track, and the product account allowed in as the database editor's
// installation allows it.
std::shared_ptr<VIBDatabase> MakeDatabase(const fs::path& path, const fs::path& schemaFolder)
{
    VIBDatabase::CreateDatabaseFile(path.string(), "SYSDBA", "", "WIN1251");
    auto database = std::make_shared<VIBDatabase>();
    database->Connect("", path.string().c_str(), "SYSDBA", "", true);
    for (const char* script : {"create.sql", "insert.sql"})
    {
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        database->RunScript(transaction, (schemaFolder / script).string());
        database->Commit(transaction);
    }
    Execute(*database, SampleWayStatements());
    // The rows above carry ids of their own: the first insert of an editor or an import must not
    // take one of them.
    VIBTransaction identities;
    database->StartTransaction(identities);
    AdvanceIdentities(*database, identities);
    database->Commit(identities);
    Execute(*database, {"grant rdb$admin to " + UserIdentifier(DatabaseAccounts().applicationUser)});
    return database;
}

VTime RideStart(int month, int day, int hour)
{
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    return VTime(time);
}

// The absolute coordinates of the way as the database lays its kilometres out.
class VSampleTrack
{
public:
    explicit VSampleTrack(VIBDatabase& database)
    {
        VWaySection section;
        section.start = VWayCoord(SAMPLE_FIRST_KM, 1);
        section.end = VWayCoord(SAMPLE_LAST_KM, 1000);
        if (!aprinfo.LoadFromDB(database, SAMPLE_DIRECTION_CODE, L"1", section, RideStart(10, 13, 0),
                                DATABASE_LOAD_MODE, DetectOptions()))
            throw VSimpleException(L"Не удалось загрузить априорные данные примера", aprinfo.message, V_SOURCE);
    }
    double At(std::int32_t km, double m) const
    {
        return aprinfo.GetAbsCoord(VWayCoord(km, static_cast<float>(m)));
    }
    double Start() const { return aprinfo.absCoordBase; }
    double End() const { return aprinfo.absCoordEnd; }

private:
    VAprinfo aprinfo;
};

// The channels of the sample's car beside the standard ones, so that every loader finds what it
// enters: the front and back gauge, which measure as the standard one does, the wear sensors and
// rail thermometers, the satellite and inertial positions, the rail-profile unit (its gauge,
// thermometers, wear of either face, head tilt and underslope), the distance counter and the
// ride's and the satellite receiver's clocks.
void AddCarChannels(VSyntheticTripSpec& spec)
{
    for (const std::vector<std::int32_t>& codes :
         {std::vector<std::int32_t>{WIDTH_FRONT, WIDTH_BACK, WEAR_LEFT, WEAR_RIGHT, TEMP_LEFT, TEMP_RIGHT, DPP},
          VSyntheticTripSpec::PositionCodes(), VSyntheticTripSpec::RailProfileGaugeCodes(),
          VSyntheticTripSpec::RailWearCodes(), VSyntheticTripSpec::RailProfileCodes(),
          VSyntheticTripSpec::ClockCodes()})
        spec.codes.insert(spec.codes.end(), codes.begin(), codes.end());
    spec.gaugeChannelsAgree = true;
}

VSyntheticHeader MainWayHeader(const std::string& way, const VTime& start)
{
    VSyntheticHeader header;
    header.start = start;
    header.roadNumber = 28;
    header.directionCode = std::stoi(WStringToUtf8(SAMPLE_DIRECTION_CODE));
    header.wayCode = way;
    header.carNumber = L"ВИК-01";
    header.dataSource = L"Пример";
    header.stageName = SAMPLE_DIRECTION_NAME;
    header.directionName = SAMPLE_DIRECTION_NAME;
    return header;
}

// The curves of the passport as the car rides them along the kilometres.
std::vector<VSyntheticCurve> RiddenCurves(const VSampleTrack& track)
{
    std::vector<VSyntheticCurve> curves;
    for (const VSampleCurve& c : SampleCurves())
        curves.push_back({track.At(c.km, c.m), c.entry, c.body, c.exit, c.radius, c.level, c.width - 1520});
    return curves;
}

// A main way ridden over its whole length, with a few faults that grow from the first date to
// the second (growth 1 or larger); way 2 is ridden against the kilometres.
VSyntheticTripSpec MainWayTrip(const VSampleTrack& track, const std::string& way, const VTime& start,
                               std::uint64_t seed, double growth)
{
    VSyntheticTripSpec spec;
    spec.seed = seed;
    spec.startCoordinate = track.Start() + 5;
    spec.length = track.End() - track.Start() - 10;
    spec.cruiseSpeed = 75;
    spec.header = MainWayHeader(way, start);
    spec.aprinfoBlocks = {10};
    AddCarChannels(spec);
    spec.curves = RiddenCurves(track);
    spec.defects = {
        {WIDTH, track.At(5, 500), 8, 10 * growth},
        {WIDTH_FRONT, track.At(5, 500), 8, 10 * growth},
        {WIDTH_BACK, track.At(5, 500), 8, 10 * growth},
        {PPR_WIDTH, track.At(5, 500), 8, 10 * growth},
        {PIT_LEFT, track.At(11, 400), 6, -12 * growth},
        {LEVEL, track.At(17, 300), 15, 14 * growth},
        {RICH_RIGHT, track.At(23, 600), 10, 18 * growth},
        {PIT_RIGHT, track.At(28, 200), 6, -10 * growth},
    };
    // The ride the other way turns the car's sides and its movement direction.
    return way == "1" ? spec : spec.Reversed();
}

// Way 1 over km 13 to 16 with the rail wear channels: the rails of the curve of km 14 worn on
// their sides, and the joints of km 15 battered, every 25 m a dip on one rail and then on the
// other, 14 to 34 mm deep.
VSyntheticTripSpec WearTrip(const VSampleTrack& track, const VTime& start)
{
    VSyntheticTripSpec spec;
    spec.seed = 5;
    spec.startCoordinate = track.At(13, 1);
    spec.length = track.At(16, 1000) - spec.startCoordinate;
    spec.cruiseSpeed = 65;
    spec.header = MainWayHeader("1", start);
    spec.aprinfoBlocks = {10};
    AddCarChannels(spec);
    const std::vector<VSyntheticCurve> curves = RiddenCurves(track);
    std::copy_if(curves.begin(), curves.end(), std::back_inserter(spec.curves), [&spec](const VSyntheticCurve& c) {
        return c.start >= spec.startCoordinate && c.End() <= spec.startCoordinate + spec.length;
    });
    const VSampleCurve& worn = SampleCurves()[2];
    const double body = track.At(worn.km, worn.m + worn.entry);
    // The side wear as the sensors and the rail-profile unit's working face measure it.
    for (const auto& [left, right] : {std::pair{WEAR_LEFT, WEAR_RIGHT}, std::pair{PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT}})
    {
        spec.defects.push_back({left, body + worn.body / 2, worn.body * 0.8, 20});
        spec.defects.push_back({right, body + worn.body / 2, worn.body * 0.8, 5});
    }
    const double joints = track.At(15, 101);
    for (int joint = 0; joint < 20; ++joint)
        spec.defects.push_back({joint % 2 == 0 ? PIT_LEFT : PIT_RIGHT, joints + 25.0 * joint, 3,
                                -(14 + (joint % 6) * 4.0)});
    return spec;
}

// Station way "3" of the park, 1000 m from 0, with one curve and a deep dip.
VSyntheticTripSpec StationTrip(const VTime& start)
{
    VSyntheticTripSpec spec;
    spec.seed = 6;
    spec.startCoordinate = 0;
    spec.length = 1000;
    spec.cruiseSpeed = 40;
    spec.header.start = start;
    spec.header.roadNumber = 28;
    spec.header.directionCode = 0;
    spec.header.stationCode = SAMPLE_STATION_CODE;
    spec.header.directionName = SAMPLE_STATION_NAME;
    spec.header.stageName = SAMPLE_PARK_NAME;
    spec.header.wayCode = SAMPLE_STATION_WAY;
    spec.header.carNumber = L"ВИК-01";
    spec.header.dataSource = L"Пример";
    spec.aprinfoBlocks = {10};
    spec.curves = {{300, 40, 200, 40, 600, 40, 0}};
    AddCarChannels(spec);
    spec.defects = {{PIT_LEFT, 700, 4, -45}};
    // The operator's marks at the start and the end of the way, which BindStationWayEnds binds to
    // the way's points: the station-way information measures the way between them and takes its
    // profile marks from them.
    spec.listItems[21] = {{spec.startCoordinate, 0}, {spec.startCoordinate + spec.length - 0.25, 0}};
    return spec;
}

// The station trip's first and last operator marks bound to the start and the end point of its
// way (as the database editor binds them), and the points given the heights of the trip's
// profile there.
void BindStationWayEnds(const std::shared_ptr<VIBDatabase>& database, const fs::path& file)
{
    const VIBField name = TripFileNameCell(FromFsPath(file.filename()));
    {
        VTransactionGuard transaction(*database);
        for (const auto& [end, point] : {std::pair{"min", SAMPLE_STATION_WAY_START_POINT},
                                         std::pair{"max", SAMPLE_STATION_WAY_END_POINT}})
        {
            const std::string sql =
                std::string("insert into stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) "
                            "select o.id, cast(? as bigint) from stw_opmark o "
                            "inner join stw_trail t on t.id = o.stw_trail_id where t.filename = ? and o.abscoord = "
                            "(select ") +
                end +
                "(m.abscoord) from stw_opmark m inner join stw_trail r on r.id = m.stw_trail_id where r.filename = ?)";
            const std::wstring failure =
                RunLoaderStatement(*database, transaction.Get(), sql, {VIBField::FromInt64(point), name, name});
            if (!failure.empty())
                throw VSimpleException(L"Не удалось привязать метки станционного пути примера", failure, V_SOURCE);
        }
        transaction.Commit();
    }
    const std::wstring failure = CalcStationPointHeights(database, VFileName(FromFsPath(file)));
    if (!failure.empty())
        throw VSimpleException(L"Не удалось рассчитать высоты точек станционного пути примера", failure, V_SOURCE);
}

// The trip file with the database's a-priori information stored in it, as the car stores the
// information it rode with: a station-way trip, entered before, that of its station way.
void StoreDatabaseAprinfo(const fs::path& file, const std::shared_ptr<VIBDatabase>& database)
{
    VDataSet dataSet;
    const VFileName name(FromFsPath(file));
    if (!dataSet.Open(name, 2))
        throw VSimpleException(L"Не удалось открыть файл", dataSet.GetLastError(), V_SOURCE);
    const bool loaded = dataSet.IsStation() ? dataSet.LoadStationAprinfo(database, name.GetName())
                                            : dataSet.LoadAprinfo(database, VTime(), DATABASE_LOAD_MODE);
    if (!loaded)
        throw VSimpleException(L"Не удалось загрузить априорные данные", dataSet.GetAprinfo().message, V_SOURCE);
    if (!TrimCopy(dataSet.GetAprinfo().message).empty())
        throw VSimpleException(L"Паспортные данные примера содержат ошибки", dataSet.GetAprinfo().message, V_SOURCE);
    dataSet.MarkChanged(APRINFO);
    if (!dataSet.Save())
        throw VSimpleException(L"Не удалось сохранить файл", dataSet.GetLastError(), V_SOURCE);
}

// The curves of a trip marked as the program's automatic marking marks them, both the marked
// and the model ones, so that the database gets the trip's curves with their elements (a
// station-way trip enters the marked ones); every curve the car rode is found.
void MarkCurves(const fs::path& file, std::size_t ridden)
{
    const auto dataSet = boost::make_shared<VDataSet>();
    if (!dataSet->Open(VFileName(FromFsPath(file)), 2))
        throw VSimpleException(L"Не удалось открыть файл", dataSet->GetLastError(), V_SOURCE);
    for (const std::int32_t code : {CURVE_MARKS, MODEL_CURVES})
    {
        if (!PrepareCurves(*dataSet, code))
            throw VSimpleException(L"Не удалось загрузить кривые", dataSet->GetLastError(), V_SOURCE);
        dataSet->AutomarkCurves(nullptr, code);
        if (dataSet->GetCurveList(code).GetCount() != ridden)
            throw VSimpleException(L"Разметка кривых примера нашла не все кривые", FromFsPath(file), V_SOURCE);
    }
    if (!dataSet->Save())
        throw VSimpleException(L"Не удалось сохранить файл", dataSet->GetLastError(), V_SOURCE);
}

// The kinds of a trip's data that a loader enters from what the sample's car measures: every
// one but the complex rating of the joints, which needs the gap measurements, and the sleepers
// and ballast, which need the ballast scanner; the car has neither.
VTripDataKinds LoadedKinds()
{
    constexpr int JOINT_RATING_KIND = 18;
    constexpr int SLEEPERS_AND_BALLAST_KIND = 20;
    VTripDataKinds kinds;
    for (const int kind : GetAllTrailDataKinds())
        if (GetTripLoader(kind) && kind != JOINT_RATING_KIND && kind != SLEEPERS_AND_BALLAST_KIND)
            kinds.insert(kind);
    return kinds;
}

// Decoded trips entered as the user's loading enters them: the main-way trips with every kind
// of LoadedKinds, the station-way trips (entered before they were decoded) with their curves.
void EnterDecodedTrips(const std::shared_ptr<VIBDatabase>& database, const std::vector<VFileName>& files,
                       bool stationWays)
{
    if (files.empty())
        return;
    std::vector<VFileName> loaded;
    const std::wstring failures =
        LoadTrailsToDatabase(database, files, stationWays, false, LoadedKinds(), loaded, QuietProgressFactory());
    if (!failures.empty())
        throw VSimpleException(L"Не удалось занести поездки примера в базу данных", failures, V_SOURCE);
}

// The trips in rounds, the n-th trip of each way in round n: a trip decoded before an earlier
// trip of its way was entered would read as decoded before the database's last computation for
// the way, so each round is decoded after the rounds before it were entered.
std::vector<std::vector<std::size_t>> DecodingRounds(const std::vector<VSyntheticTripSpec>& specs)
{
    std::vector<std::vector<std::size_t>> rounds;
    std::map<std::pair<std::int32_t, std::string>, std::size_t> tripsOfWay;
    for (std::size_t i = 0; i < specs.size(); ++i)
    {
        const std::size_t round = tripsOfWay[{specs[i].header.stationCode, specs[i].header.wayCode}]++;
        if (rounds.size() <= round)
            rounds.emplace_back();
        rounds[round].push_back(i);
    }
    return rounds;
}

// The repair project with its estimate: the trip before the repair and the trip after it, each
// found by its file name among the entered trips.
void AddRepairProject(VIBDatabase& database)
{
    const VSampleRepairProject& r = SAMPLE_REPAIR_PROJECT;
    const std::string way = "(select w.id from adm_way w inner join adm_direction d on d.id = w.adm_direction_id "
                            "where d.code = '" + WStringToUtf8(SAMPLE_DIRECTION_CODE) + "' and w.code = '1')";
    const auto trip = [](const char* name) {
        return "(select id from msr_trail where filename = '" + std::string(name) + "')";
    };
    // Found by its values: the track's own repairs have identifiers of their own numbering.
    const std::string project = (boost::format("(select max(id) from repair_project where adm_way_id = %1% and "
                                               "enu_repair_type_id = %2% and start_date = '%3%')") %
                                 way % r.type % r.start)
                                    .str();
    const std::string estimate = "(select max(id) from repair_estim where repair_project_id = " + project + ")";
    Execute(database,
            {(boost::format("insert into repair_project (adm_way_id, enu_repair_type_id, start_date, end_date, "
                            "category_br, category_ar, start_km, start_m, end_km, end_m) "
                            "values (%1%, %2%, '%3%', '%4%', %5%, %6%, %7%, %8%, %9%, %10%)") %
              way % r.type % r.start % r.end % r.categoryBefore % r.categoryAfter % r.startKm % r.startM % r.endKm %
              r.endM)
                 .str(),
             "insert into repair_estim (repair_project_id) values (" + project + ")",
             "insert into repair_sections (repair_estim_id, enu_repair_section_type_id, msr_trail_id, date_estim) "
             "values (" + estimate + ", -1, " + trip(r.tripBefore) + ", current_timestamp)",
             "insert into repair_sections (repair_estim_id, enu_repair_section_type_id, msr_trail_id, date_estim) "
             "values (" + estimate + ", 1, " + trip(r.tripAfter) + ", current_timestamp)"});
}

// The first folder sample, sample2, ... of the root that does not exist.
fs::path FreeFolder(const fs::path& root)
{
    for (int number = 1;; ++number)
    {
        const fs::path folder = root / (number == 1 ? std::string("sample") : "sample" + std::to_string(number));
        if (!fs::exists(folder))
            return folder;
    }
}

std::wstring FreeName(const std::vector<VDatabaseDescription>& entries)
{
    for (int number = 1;; ++number)
    {
        const std::wstring name = number == 1 ? std::wstring(SAMPLE_NAME) : SAMPLE_NAME + (L" " + std::to_wstring(number));
        if (std::none_of(entries.begin(), entries.end(),
                         [&name](const VDatabaseDescription& entry) { return entry.name == name; }))
            return name;
    }
}

// The folder of a sample of the root that an entry names and that is there; empty when none.
fs::path ListedSample(const std::vector<VDatabaseDescription>& entries, const fs::path& root)
{
    for (const VDatabaseDescription& entry : entries)
    {
        const fs::path database = ToFsPath(entry.databasePath);
        const fs::path folder = database.parent_path();
        if (database.filename() == "sample.fdb" && folder.parent_path() == root &&
            folder.filename().string().starts_with("sample") && fs::exists(database))
            return folder;
    }
    return {};
}

} // namespace

void DecodeSampleTrips(const std::vector<fs::path>& files, const fs::path& work)
{
    std::vector<boost::shared_ptr<VDataSet>> dataSets;
    std::vector<VBatchTrip> trips;
    for (const fs::path& file : files)
    {
        const auto dataSet = boost::make_shared<VDataSet>();
        if (!dataSet->Open(VFileName(FromFsPath(file)), 1) || !dataSet->Load(APRINFO))
            throw VSimpleException(L"Не удалось открыть файл", dataSet->GetLastError(), V_SOURCE);
        dataSets.push_back(dataSet);
    }
    for (const auto& dataSet : dataSets)
        trips.push_back({dataSet.get(), &dataSet->GetStoredAprinfo(), nullptr});
    fs::create_directories(work);
    const VProgramFolders folders(VFileName(FromFsPath(work)), GetProgramFileName());
    VBatchSettings settings;
    settings.save = true;
    settings.folders = &folders;
    // The graph tapes take far longer than the rest: they are drawn when the user decodes again.
    settings.makeTapeStage = [](const VTapeStageSettings&) {
        return std::make_unique<VNull<boost::shared_ptr<VLiveKmData>>>();
    };
    VQuietProgress progress;
    const std::vector<VBatchResult> results = RecalculateBatch(trips, settings, &progress);
    // A new sample has no corrections to lose: a file held back for them is not written either.
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i].outcome != VBatchOutcome::DONE || results[i].corrections.held)
            throw VSimpleException(L"Не удалось перешифровать файл", FromFsPath(files[i]) + L" " + results[i].error,
                                   V_SOURCE);
}

const std::vector<std::string>& SampleTripNames()
{
    static const std::vector<std::string> names = {
        "2026_10_13_way1.t6f", "2026_10_13_way2.t6f",      "2026_11_17_way1.t6f",
        "2026_11_17_way2.t6f", "2026_11_17_way1_wear.t6f", "2026_11_17_station.r6f",
    };
    return names;
}

fs::path WriteSampleInm(const fs::path& folder)
{
    const fs::path trip = folder / "trips" / SampleTripNames().front();
    const fs::path inm = folder / fs::path(trip.filename()).replace_extension(".inm");
    if (fs::exists(inm))
        return fs::path();
    VDataSet dataSet;
    if (!dataSet.Open(VFileName(FromFsPath(trip)), 1))
        throw VSimpleException(L"Не удалось открыть файл", dataSet.GetLastError(), V_SOURCE);
    VProgressBox progress(std::make_unique<VQuietProgress>());
    if (!dataSet.WriteInm(FromFsPath(inm), progress))
        throw VSimpleException(L"Не удалось записать файл INM", dataSet.GetLastError(), V_SOURCE);
    return inm;
}

fs::path SampleDatabase(const fs::path& folder)
{
    return folder / "sample.fdb";
}

std::wstring VSampleReport::Summary() const
{
    if (existed)
        return L"Пример уже есть в " + FromFsPath(folder) + L", ничего не создано";
    return L"Пример создан в " + FromFsPath(folder) + L": база данных sample.fdb, поездок: " + std::to_wstring(trips) +
           L", запись «" + name + L"» в списке баз данных";
}

VSampleReport MakeSample(const VSamplePlace& place)
{
    VSampleReport report;
    fs::create_directories(place.databaseList.parent_path());
    VSettingsFile settings(VFileName(FromFsPath(place.databaseList)));
    wxFileConfig& config = settings.GetConfig();
    const std::vector<VDatabaseDescription> entries = ReadDatabaseList(config);
    report.folder = ListedSample(entries, place.root);
    if (!report.folder.empty())
    {
        report.existed = true;
        return report;
    }
    report.folder = FreeFolder(place.root);
    report.name = FreeName(entries);

    fs::create_directories(place.root);
    const VPartialFolder partial(report.folder);
    const fs::path trips = partial.GetPath() / "trips";
    fs::create_directories(trips);
    {
        const std::shared_ptr<VIBDatabase> database = MakeDatabase(SampleDatabase(partial.GetPath()), place.schemaFolder);
        const VSampleTrack track(*database);
        const VTime first = RideStart(10, 13, 9);
        const VTime second = RideStart(11, 17, 9);
        const std::vector<std::string>& names = SampleTripNames();
        const std::vector<VSyntheticTripSpec> specs = {
            MainWayTrip(track, "1", first, 1, 1),
            MainWayTrip(track, "2", RideStart(10, 13, 11), 2, 1),
            MainWayTrip(track, "1", second, 3, 1.3),
            MainWayTrip(track, "2", RideStart(11, 17, 11), 4, 1.3),
            WearTrip(track, RideStart(11, 17, 14)),
            StationTrip(RideStart(11, 17, 16)),
        };
        std::vector<fs::path> files;
        for (std::size_t i = 0; i < specs.size(); ++i)
        {
            files.push_back(trips / names[i]);
            WriteSyntheticTrip(FromFsPath(files.back()), specs[i]);
            const bool station = specs[i].header.stationCode != 0;
            if (station)
            {
                // The station-way information is that of the entered trip between its bound marks.
                const std::wstring failures =
                    AddStationTrails(database, {VFileName(FromFsPath(files.back()))}, QuietProgressFactory());
                if (!failures.empty())
                    throw VSimpleException(L"Не удалось занести поездку примера в базу данных", failures, V_SOURCE);
                BindStationWayEnds(database, files.back());
            }
            StoreDatabaseAprinfo(files.back(), database);
            MarkCurves(files.back(), specs[i].curves.size());
        }
        const std::vector<std::vector<std::size_t>> rounds = DecodingRounds(specs);
        for (std::size_t number = 0; number < rounds.size(); ++number)
        {
            const std::vector<std::size_t>& round = rounds[number];
            std::vector<fs::path> decoded;
            std::vector<VFileName> mainWays;
            std::vector<VFileName> stationWays;
            for (const std::size_t i : round)
            {
                decoded.push_back(files[i]);
                (specs[i].header.stationCode == 0 ? mainWays : stationWays).emplace_back(FromFsPath(files[i]));
            }
            DecodeSampleTrips(decoded, partial.GetPath() / ".work" / std::to_string(number));
            EnterDecodedTrips(database, mainWays, false);
            EnterDecodedTrips(database, stationWays, true);
        }
        fs::remove_all(partial.GetPath() / ".work");
        if (place.repairProject)
            AddRepairProject(*database);
        // Made today: no backup is due before its first week is out.
        Execute(*database, {"update srv_version set date_comp = current_timestamp"});
        database->Disconnect();
        report.trips = static_cast<int>(files.size());
    }
    partial.Publish();

    const std::wstring text = report.name + L";;" + FromFsPath(SampleDatabase(report.folder)) + L";" +
                              FromFsPath(report.folder / "trips");
    config.Write(DatabaseEntryKey(static_cast<int>(entries.size()) + 1), wxString(text));
    if (!config.HasEntry(ACTIVE_DATABASE_KEY))
        config.Write(ACTIVE_DATABASE_KEY, wxString(text));
    settings.Flush();
    return report;
}
