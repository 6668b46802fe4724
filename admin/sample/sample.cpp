#include "admin/sample/sample.h"

#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr wchar_t SAMPLE_NAME[] = L"Пример";

// A name beside the target that the folder reader and the database list never take for a file
// of their own, removed when it is left behind.
class VPartialFile
{
public:
    explicit VPartialFile(const std::filesystem::path& target)
        : target(target), path(target.parent_path() / ("." + target.filename().string() + ".partial-" +
                                                        std::to_string(getpid())))
    {
    }
    ~VPartialFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    VPartialFile(const VPartialFile&) = delete;
    VPartialFile& operator=(const VPartialFile&) = delete;

    const std::filesystem::path& GetPath() const { return path; }
    // Puts the written file in place.
    void Publish() const { std::filesystem::rename(path, target); }

private:
    std::filesystem::path target;
    std::filesystem::path path;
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

void RunStatements(const std::string& path, const std::vector<std::string>& statements)
{
    VIBDatabase database;
    database.Connect("", path.c_str(), "SYSDBA", "", true);
    for (const std::string& sql : statements)
    {
        VIBTransaction transaction;
        database.StartTransaction(transaction);
        database.ExecuteImmediate(transaction, sql.c_str());
        database.Commit(transaction);
    }
    database.Disconnect();
}

// The database of the fixtures, made today: the product account may work in it as the database
// editor's installation allows it, and no backup is due before its first week is out.
bool MakeDatabase(const std::filesystem::path& target)
{
    if (std::filesystem::exists(target))
        return false;
    const VPartialFile partial(target);
    std::filesystem::copy_file(VAprinfoTestDatabase::Get().GetPristinePath(), partial.GetPath());
    RunStatements(partial.GetPath().string(),
                  {"grant rdb$admin to " + UserIdentifier(DatabaseAccounts().applicationUser),
                   "update srv_version set date_comp = current_timestamp"});
    partial.Publish();
    return true;
}

struct VSampleTrip
{
    const char* name;
    std::function<VSyntheticTripSpec()> spec;
};

// Trips hours apart, so that the lists order them as they were driven.
VSyntheticTripSpec MainWayTrip(std::uint64_t seed)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(1000, seed);
    spec.header.start.hour += static_cast<int>(seed) - 1;
    return spec;
}

VSyntheticTripSpec StationTrip(int hour)
{
    VSyntheticTripSpec spec = StationWayTripSpec(123, L"Альфа", L"Парк А", "1");
    spec.header.start.hour = hour;
    return spec;
}

int MakeTrips(const std::filesystem::path& folder)
{
    const std::vector<VSampleTrip> trips = {
        {"main1.t6f", [] { return MainWayTrip(1); }},
        {"main2.t6f", [] { return MainWayTrip(2); }},
        {"main3.t6f", [] { return MainWayTrip(3); }},
        {"wear.t6f", [] { return MeasurementWearTripSpec(); }},
        {"station1.r6f", [] { return StationTrip(10); }},
        {"station2.r6f", [] { return StationTrip(11); }},
    };
    std::filesystem::create_directories(folder);
    int made = 0;
    for (const VSampleTrip& trip : trips)
    {
        const std::filesystem::path target = folder / trip.name;
        if (std::filesystem::exists(target))
            continue;
        const VPartialFile partial(target);
        WriteMeasurementTrip(FromFsPath(partial.GetPath()), trip.spec());
        partial.Publish();
        ++made;
    }
    return made;
}

bool AddEntry(const std::filesystem::path& databaseList, const std::filesystem::path& database,
              const std::filesystem::path& trips)
{
    VSettingsFile settings(VFileName(FromFsPath(databaseList)));
    wxFileConfig& config = settings.GetConfig();
    const std::vector<VDatabaseDescription> entries = ReadDatabaseList(config);
    const std::wstring path = FromFsPath(database);
    if (std::any_of(entries.begin(), entries.end(),
                    [&path](const VDatabaseDescription& entry) { return entry.databasePath == path; }))
        return false;
    const std::wstring text = std::wstring(SAMPLE_NAME) + L";;" + path + L";" + FromFsPath(trips);
    config.Write(DatabaseEntryKey(static_cast<int>(entries.size()) + 1), wxString(text));
    if (!config.HasEntry(ACTIVE_DATABASE_KEY))
        config.Write(ACTIVE_DATABASE_KEY, wxString(text));
    settings.Flush();
    return true;
}

} // namespace

std::wstring VSampleReport::Summary() const
{
    std::wstring made;
    const auto add = [&made](const std::wstring& part) { made += (made.empty() ? L"" : L", ") + part; };
    if (database)
        add(L"база данных sample.fdb");
    if (trips > 0)
        add(L"поездок: " + std::to_wstring(trips));
    if (entry)
        add(L"запись «Пример» в списке баз данных");
    if (made.empty())
        return L"Пример уже есть в " + FromFsPath(folder) + L", ничего не создано";
    return L"Пример создан в " + FromFsPath(folder) + L": " + made;
}

VSampleReport MakeSample(const std::filesystem::path& folder, const std::filesystem::path& databaseList)
{
    VSampleReport report;
    report.folder = folder;
    std::filesystem::create_directories(folder);
    const std::filesystem::path database = folder / "sample.fdb";
    const std::filesystem::path trips = folder / "trips";
    report.database = MakeDatabase(database);
    report.trips = MakeTrips(trips);
    report.entry = AddEntry(databaseList, database, trips);
    return report;
}
