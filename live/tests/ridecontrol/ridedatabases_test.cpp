/*
 * Runs ChooseRideDatabases against fixture databases and checks which database each route fragment
 * gets, which connections that takes and what is logged. The fixture lists three databases in a
 * file and passes the list, the current database and the settings through a host object. Choose
 * makes one choice and sorts the log records it caused into lines, warnings and errors, so a case
 * calls it before looking at those. The order of connections is read back from the log, which ties
 * the cases to the exact wording of the messages.
 */
#include "live/ridecontrol/ridedatabases.h"

#include "baselib/text/strlib.h"
#include "baselib/log/log.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "live/ride/ridedescr.h"
#include "live/threads/basicthread.h"
#include "live/ridecontrol/ridesettings.h"
#include "live/tests/fixtures/productdatabase.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

// A copy of the fixture database with its own identity; with another direction code its ways
// lie in this database alone.
class VCandidateDatabase : public VProductDatabase
{
public:
    VCandidateDatabase(const std::string& databaseId, const std::string& directionCode, const std::string& name)
    {
        // The delete leaves exactly one identifier in the table, whatever the fixture database
        // held before. Only the direction's code and name change, so its way 1 is then found under
        // the new code over the same kilometres.
        Run({"delete from srv_db_info", "insert into srv_db_info (db_id) values ('" + databaseId + "')",
             "update adm_direction set code = '" + directionCode + "', name = '" + name + "' where id = 1001"});
    }

    // The trip folder is built from the entry name, so a case can predict it in the log: the entry
    // Третья gives /trips/Третья. The server is not set here; the case with the silent server
    // fills it in afterwards.
    VDatabaseDescription Describe(const std::wstring& entryName) const
    {
        VDatabaseDescription description;
        description.name = entryName;
        description.databasePath = Utf8ToWString(GetPath());
        description.tripFolder = L"/trips/" + entryName;
        return description;
    }
};

// The getters return the public members as they are at the time of the call, so a case changes
// what the next choice sees by assigning to them first.
class VTestDatabaseHost : public VRideDatabaseHost
{
public:
    VDatabaseDescription GetCurrentDatabase() const override { return current; }
    VFileName GetDatabaseListPath() const override { return listPath; }
    VLiveRideSettings GetRideSettings() const override { return settings; }

    VDatabaseDescription current;
    VFileName listPath;
    VLiveRideSettings settings;
};

// A TCP port that takes connections into its backlog and never answers, as a server that hangs.
class VSilentServer
{
public:
    // Port 0 lets the system pick a free port. This constructor opens, binds and listens at once,
    // and since accept is never called, a client connects but gets no byte back.
    VSilentServer() : acceptor(io, {boost::asio::ip::address_v4::loopback(), 0}) {}
    std::wstring GetServer() const { return server; }
    // Resets the connections waiting in the backlog.
    void Close() { acceptor.close(); }

private:
    // The order of these members matters: the acceptor is built on io, and the server text reads
    // the port from the acceptor that is already bound.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor;
    std::wstring server = L"127.0.0.1/" + std::to_wstring(acceptor.local_endpoint().port());
};

// A fragment of the direction's way 1 over whole kilometres.
VLiveRouteFragment Fragment(const std::wstring& directionCode, std::int32_t startKm, std::int32_t endKm)
{
    // The direction name stays empty, so messages logged during the search show empty brackets, as
    // in "90003-1 ()". It is filled in only after the databases are chosen.
    auto way = std::make_shared<VDirWay>();
    way->directionCode = directionCode;
    way->wayNumber = L"1";
    way->section.start = VWayCoord(startKm, 0);
    way->section.end = VWayCoord(endKm, 0);
    return VLiveRouteFragment(way, std::make_shared<VWayPoint>(), std::make_shared<VWayPoint>());
}

// The database paths in the order the log records their connections.
std::vector<std::wstring> Connections(const std::vector<std::wstring>& lines)
{
    // Only lines that begin with this text count. The path is what stands between it and the first
    // opening bracket; without a bracket the rest of the line is taken.
    const std::wstring head = L"Соединение с БД: ";
    std::vector<std::wstring> paths;
    for (const std::wstring& line : lines)
        if (line.rfind(head, 0) == 0)
            paths.push_back(line.substr(head.size(), line.find(L'(') - head.size()));
    return paths;
}

// Three copies listed as Database1 to Database3: the first the operator's current database
// (direction 90001), the second and third with the directions 90002 and 90003.
class RideDatabasesTest : public ::testing::Test
{
protected:
    RideDatabasesTest()
        : first("cur-1", "90001", "Тестовое направление"), second("AB", "90002", "Второе направление"),
          third("012", "90003", "Третье направление")
    {
        host.current = first.Describe(L"Первая");
        host.listPath = VFileName(first.TripPath(".databases"));
        // Long enough that a slow connection does not pass for a failed one. The case with the
        // silent server lowers it to 300.
        host.settings.databaseConnectTimeoutMs = 20000;
        // The current database is also the first entry, so a search that finds nothing in it and
        // goes on to the list connects to it a second time.
        WriteList({first.Describe(L"Первая").ToString(), second.Describe(L"Вторая").ToString(),
                   third.Describe(L"Третья").ToString()});
    }

    // Replaces the whole list, with keys counted from 1. Without DeleteAll a list of two entries
    // would leave the third one of the constructor's list in place. The choice gets only the path
    // of the file, so the entries must be flushed before it runs.
    void WriteList(const std::vector<std::wstring>& lines)
    {
        VSettingsFile file(host.listPath);
        file.GetConfig().DeleteAll();
        for (std::size_t i = 0; i < lines.size(); ++i)
            file.GetConfig().Write(DatabaseEntryKey(static_cast<int>(i + 1)), wxString(lines[i]));
        file.Flush();
    }

    // Chooses for a ride of the fragments and keeps the log lines of the choice.
    VLiveRideDescr Choose(const std::wstring& databaseId, std::vector<VLiveRouteFragment> route)
    {
        VLiveRideDescr ride;
        ride.route = std::move(route);
        // Taken right before the call, so that records from setting up the databases or from an
        // earlier choice in the same case stay out.
        const std::size_t mark = LogMark();
        ChooseRideDatabases(host, ride, databaseId, *progress.GetBox());
        lines = LogTextsSince(mark);
        warnings.clear();
        errors.clear();
        // The mark is also the index of the first new record, so this loop covers the choice's own
        // records, this time with their levels.
        for (std::size_t i = mark; i < VLog::Instance().GetRecordCount(); ++i)
        {
            const VLogRecord record = VLog::Instance().GetRecord(i);
            if (record.GetLevel() == LOG_LEVEL_WARN)
                warnings.push_back(record.GetText());
            if (record.GetLevel() == LOG_LEVEL_ERROR)
                errors.push_back(record.GetText());
        }
        ExpectNoPasswordIn(lines);
        return ride;
    }

    // The connections made before the direction names are read.
    std::vector<std::wstring> ChoiceConnections() const
    {
        // Reading the names makes connections too, so the lines are cut at the first one about a
        // name. If there is none, every connection of the choice counts.
        std::vector<std::wstring> choice;
        for (const std::wstring& line : lines)
        {
            if (line.rfind(L"Определяем имя направления", 0) == 0)
                break;
            choice.push_back(line);
        }
        return Connections(choice);
    }

    std::wstring PathOf(const VCandidateDatabase& database) const { return Utf8ToWString(database.GetPath()); }

    // Declared before the databases, so it is built before them and destroyed after them.
    const VScopedAccounts accounts{SecretAccounts()};
    VCandidateDatabase first;
    VCandidateDatabase second;
    VCandidateDatabase third;
    VTestDatabaseHost host;
    VRecordedProgressBox progress;
    std::vector<std::wstring> lines;
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> errors;
};

} // namespace

TEST_F(RideDatabasesTest, TheCurrentDatabasesIdentifierTakesOneConnection)
{
    const VLiveRideDescr ride = Choose(L"cur-1", {Fragment(L"90001", 11, 14)});
    EXPECT_EQ(ChoiceConnections(), std::vector<std::wstring>{PathOf(first)});
    EXPECT_TRUE(LogContains(lines, L"Выбрана текущая база: " + PathOf(first)));
    EXPECT_EQ(ride.route[0].database.databasePath, PathOf(first));
    EXPECT_EQ(ride.route[0].way->directionName, L"Тестовое направление");
    EXPECT_EQ(errors, std::vector<std::wstring>{});
}

TEST_F(RideDatabasesTest, AnIdentifierOfTheThirdEntryGivesItToEveryFragment)
{
    const VLiveRideDescr ride = Choose(L"012", {Fragment(L"90003", 11, 12), Fragment(L"90003", 12, 14)});
    // The current database first, then the list from its top until the identifier matches. The two
    // fragments share this one search.
    EXPECT_EQ(ChoiceConnections(), (std::vector<std::wstring>{PathOf(first), PathOf(first), PathOf(second),
                                                               PathOf(third)}));
    EXPECT_TRUE(LogContains(lines, L"Выбрана база: " + PathOf(third)));
    for (const VLiveRouteFragment& fragment : ride.route)
    {
        EXPECT_EQ(fragment.database.name, L"Третья");
        EXPECT_EQ(fragment.way->directionName, L"Третье направление");
    }
    EXPECT_TRUE(LogContains(lines, L"Участок маршрута 90003-1 (Третье направление) 12 км 0 м - 14 км 0 м: база Третья / "
                                   L"подключение " + PathOf(third) + L" / файлы /trips/Третья"));
    // GetStopFlag calls are left out, so the expected list does not depend on how often the flag
    // is polled. The range is the three entries, and the position is the index of the entry being
    // tried.
    EXPECT_EQ(progress.GetProgress().CallsWithout("GetStopFlag"),
              (std::vector<VProgressCall>{{"SetMessage", 0, 0, L"Поиск базы по ID: 012"},
                                          {"SetPosition", 0, 0, L""},
                                          {"SetRange", 0, 3, L""},
                                          {"SetPosition", 0, 0, L""},
                                          {"SetPosition", 0, 1, L""},
                                          {"SetPosition", 0, 2, L""}}));
}

TEST_F(RideDatabasesTest, IdentifiersCompareExactly)
{
    // "12" would match "012" if compared as numbers, and "ab" would match "AB" if case were
    // ignored. An identifier found nowhere falls back to the current database.
    const struct { const wchar_t* id; const wchar_t* chosen; } cases[] = {
        {L"012", L"Третья"}, {L"12", L"Первая"}, {L"AB", L"Вторая"}, {L"ab", L"Первая"}, {L"none-such", L"Первая"},
    };
    // The fragment stays on 90001 even where the second or third database is chosen, as the way
    // plays no part in a search by identifier. Those databases lack that direction's name, so
    // errors may not be empty and only the failure text is ruled out.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const VLiveRideDescr ride = Choose(c.id, {Fragment(L"90001", 11, 14)});
        EXPECT_EQ(ride.route[0].database.name, c.chosen);
        // A database that holds no such identifier is no failure.
        EXPECT_FALSE(LogContains(errors, L"Не удалось"));
    }
}

TEST_F(RideDatabasesTest, NoIdentifierGivesEveryFragmentTheCurrentDatabase)
{
    const VLiveRideDescr ride = Choose(L"", {Fragment(L"90002", 11, 14), Fragment(L"90003", 11, 14)});
    EXPECT_TRUE(LogContains(lines, L"Не указан dbid, при поездке будет использована заранее выбранная пользователем база"));
    for (const VLiveRouteFragment& fragment : ride.route)
        EXPECT_EQ(fragment.database.name, L"Первая");
    // The current database knows neither 90002 nor 90003. It is used all the same, and only the
    // reading of the names reports the gap.
    EXPECT_TRUE(LogContains(errors, L"Отсутствует запись имени направления"));
}

TEST_F(RideDatabasesTest, DefaultChoosesByWayAndTheNextSearchStartsWithTheLastFound)
{
    const VLiveRideDescr ride = Choose(DEFAULT_DATABASE_ID, {Fragment(L"90002", 11, 14), Fragment(L"90003", 10, 15)});
    EXPECT_EQ(ride.route[0].database.name, L"Вторая");
    EXPECT_EQ(ride.route[1].database.name, L"Третья");
    EXPECT_EQ(ride.route[0].way->directionName, L"Второе направление");
    EXPECT_EQ(ride.route[1].way->directionName, L"Третье направление");
    // The current database and the list for the first; the second's database for the second,
    // then the list.
    EXPECT_EQ(ChoiceConnections(), (std::vector<std::wstring>{PathOf(first), PathOf(first), PathOf(second),
                                                               PathOf(second), PathOf(first), PathOf(second),
                                                               PathOf(third)}));
    EXPECT_TRUE(LogContains(lines, L"Поиск базы по участку направления-пути: 90003-1 () 10 км 0 м - 15 км 0 м"));
}

TEST_F(RideDatabasesTest, AWayTwiceOverTheSameKilometresIsChosenAndNamedNotUnique)
{
    // The way's code is unique in its direction; a second current period of its stretches lists
    // the way twice.
    first.Run({"insert into tpl_dist_section_period (id, adm_way_id, start_date, end_date) "
               "values (9001, 1001, '2020-01-01', '9999-12-31')",
               "insert into tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, "
               "end_km, end_m) values (9001, 9001, 1001, 10, 1, 15, 500)"});
    const VLiveRideDescr ride = Choose(DEFAULT_DATABASE_ID, {Fragment(L"90001", 11, 14)});
    EXPECT_EQ(ride.route[0].database.name, L"Первая");
    EXPECT_TRUE(LogContains(warnings, L"90001-1 () 11 км 0 м - 14 км 0 м: не уникальная запись"));
}

TEST_F(RideDatabasesTest, ASectionBeyondTheWaysEndEverywhereGetsNoDatabase)
{
    // The way ends at km 15 m 500, so a section up to km 16 is not covered. Unlike an unknown
    // identifier, this does not fall back to the current database. The four connections are the
    // current database and the three entries.
    const VLiveRideDescr ride = Choose(DEFAULT_DATABASE_ID, {Fragment(L"90001", 11, 16)});
    EXPECT_TRUE(ride.route[0].database.databasePath.empty());
    EXPECT_TRUE(LogContains(warnings, L"11 км 0 м - 16 км 0 м: запись не найдена"));
    EXPECT_EQ(ChoiceConnections().size(), 4u);
}

TEST_F(RideDatabasesTest, ADatabaseWithoutItsIdentityTableIsNoMatch)
{
    second.Run({"drop table srv_db_info"});
    const VLiveRideDescr ride = Choose(L"AB", {Fragment(L"90001", 11, 14)});
    EXPECT_EQ(ride.route[0].database.name, L"Первая");
    EXPECT_TRUE(LogContains(warnings, L"Не удалось прочитать ID базы " + PathOf(second)));
}

TEST_F(RideDatabasesTest, AnEntryThatDoesNotParseIsSkippedWithALine)
{
    // The log names the bad entry by its key, Database2, and no connection is tried for it.
    WriteList({first.Describe(L"Первая").ToString(), L"не строка описания",
               third.Describe(L"Третья").ToString()});
    const VLiveRideDescr ride = Choose(L"012", {Fragment(L"90003", 11, 14)});
    EXPECT_EQ(ride.route[0].database.name, L"Третья");
    EXPECT_TRUE(LogContains(errors, L"Запись Database2 списка баз данных"));
    EXPECT_EQ(ChoiceConnections(), (std::vector<std::wstring>{PathOf(first), PathOf(first), PathOf(third)}));
}

TEST_F(RideDatabasesTest, ACandidateThatDoesNotAnswerCountsAsNoMatch)
{
    VSilentServer silent;
    VDatabaseDescription hanging = second.Describe(L"Зависшая");
    hanging.server = silent.GetServer();
    WriteList({hanging.ToString(), third.Describe(L"Третья").ToString()});
    host.settings.databaseConnectTimeoutMs = 300;
    const VLiveRideDescr ride = Choose(L"012", {Fragment(L"90003", 11, 14)});
    EXPECT_EQ(ride.route[0].database.name, L"Третья");
    const std::wstring failed = L"Не удалось открыть базу " + hanging.GetConnectionString();
    EXPECT_TRUE(LogContains(errors, failed + L": нет ответа за 300 мс"));

    // The abandoned attempt ends by itself once the server goes, rather than holding anything.
    const std::size_t mark = LogMark();
    silent.Close();
    bool ended = false;
    for (int wait = 0; wait < 600 && !ended; ++wait)
    {
        for (const std::wstring& line : LogTextsSince(mark))
            ended = ended || (line.rfind(failed, 0) == 0 && line.find(L"нет ответа") == std::wstring::npos);
        SleepMs(50);
    }
    EXPECT_TRUE(ended);
}

TEST_F(RideDatabasesTest, AnUnopenableCandidateIsNamedAndTheSearchGoesOn)
{
    VDatabaseDescription missing = second.Describe(L"Нет файла");
    // No file has this name, so opening fails at once rather than by timeout.
    missing.databasePath += L".missing";
    WriteList({missing.ToString(), third.Describe(L"Третья").ToString()});
    const VLiveRideDescr ride = Choose(DEFAULT_DATABASE_ID, {Fragment(L"90003", 11, 14)});
    EXPECT_EQ(ride.route[0].database.name, L"Третья");
    EXPECT_TRUE(LogContains(errors, L"Не удалось открыть базу " + missing.databasePath));
}
