/*
 * Runs backup, validation, shutdown and version requests against the embedded service manager and
 * checks the helpers that build its requests and read its replies. The service tests make a
 * temporary database, open a service handle and pass both to the operation; the outcome is read
 * from the files, the progress object, the log and the database's shutdown mode. The helper tests
 * need no service and walk through tables of inputs and expected results. Where the log matters,
 * LogMark is taken before the operation, so that LogTextsSince returns just what the operation
 * wrote.
 */
#include "dblib/services/backup.h"

#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/services/clientversion.h"
#include "dblib/services/serverversion.h"
#include "dblib/services/serviceoutput.h"
#include "dblib/services/validation.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/damageddatabase.h"
#include "dblib/tests/fixtures/embeddedservice.h"
#include "dblib/tests/fixtures/failureof.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>


TEST(ServiceTest, BackupWritesAFileWhoseVersionReadsBack)
{
    VTestDatabase testDatabase;
    // The single row matters: the log is searched below for one written record.
    testDatabase.Run({"CREATE TABLE T (ID INTEGER)", "INSERT INTO T VALUES (1)"});
    const std::string backup = testDatabase.GetFolder() + "/copy.fbk";
    const std::size_t mark = LogMark();
    VRecordingWait wait;
    {
        // The block ends the service before the results are looked at, so the checks on the file
        // do not depend on an open handle.
        VEmbeddedService service;
        ServiceBackupDatabase(service.handle, testDatabase.GetPath(), backup, &wait);
    }
    EXPECT_EQ(L"Резервное копирование БД", wait.title);
    EXPECT_GT(wait.positions.size(), 10u);
    // The expected list has as many ones as positions were recorded, so the comparison demands
    // that each recorded position is 1, whatever their number.
    EXPECT_EQ(std::vector<int>(wait.positions.size(), 1), wait.positions);
    EXPECT_GT(wait.updates, 10);
    EXPECT_EQ(3, GetBackupFileVersion(backup));
    EXPECT_GT(std::filesystem::file_size(backup), 0u);
    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(log, L"gbak:1 records written"));
    EXPECT_TRUE(LogContains(log, L"gbak:closing file, committing, and finishing."));
    EXPECT_TRUE(LogContains(log, L"Завершение операции"));
}

TEST(ServiceTest, AFailedBackupIsNeverReportedAsDone)
{
    VTestDatabase testDatabase;
    VEmbeddedService service;
    const std::string folder = testDatabase.GetFolder();
    // A missing database, and a backup file in a missing folder.
    const std::wstring missingDatabase =
        AnyFailureOf([&] { ServiceBackupDatabase(service.handle, folder + "/missing.fdb", folder + "/a.fbk"); });
    EXPECT_NE(std::wstring::npos, missingDatabase.find(L"missing.fdb")) << missingDatabase;
    const std::wstring missingFolder =
        AnyFailureOf([&] { ServiceBackupDatabase(service.handle, testDatabase.GetPath(), folder + "/missing/a.fbk"); });
    EXPECT_NE(L"no exception", missingFolder);
    // The first attempt named a.fbk as its target. Version 0 means that no readable backup is
    // there, whether or not a file was left.
    EXPECT_EQ(0, GetBackupFileVersion(folder + "/a.fbk"));
    // The service stays usable after a failure.
    ServiceBackupDatabase(service.handle, testDatabase.GetPath(), folder + "/b.fbk");
    EXPECT_EQ(3, GetBackupFileVersion(folder + "/b.fbk"));
}

TEST(ServiceTest, ValidationLeavesAHealthyDatabaseOnline)
{
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE T (ID INTEGER PRIMARY KEY)", "INSERT INTO T VALUES (1)"});
    VEmbeddedService service;
    for (bool keepOnline : {true, false})
    {
        // The result starts with a text of its own: validation may append to it but not clear it,
        // and a healthy database adds nothing.
        std::string result = "kept\n";
        VRecordingWait wait;
        ServiceValidateDatabase(service.handle, testDatabase.GetPath(), result, keepOnline, &wait);
        EXPECT_EQ(L"Проверка БД", wait.title);
        EXPECT_GE(wait.updates, 1);
        EXPECT_EQ("kept\n", result);
        // Mode 0 is online. It must be reached with either value of keepOnline.
        EXPECT_EQ(0, ShutdownMode(testDatabase));
    }
}

TEST(ServiceTest, AShutDownDatabaseComesOnlineOnEveryWayOut)
{
    VTestDatabase testDatabase;
    VEmbeddedService service;
    ServiceShutdownDatabase(service.handle, testDatabase.GetPath());
    // Shows that the shutdown really took effect; without this the zero checked after the guard
    // would prove nothing.
    EXPECT_NE(0, ShutdownMode(testDatabase));
    try
    {
        // The exception leaves the block through the guard's destructor, which has to bring the
        // database online during the unwinding.
        VDatabaseOnlineGuard guard(service.handle, testDatabase.GetPath());
        throw std::runtime_error("validation failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(0, ShutdownMode(testDatabase));

    ServiceShutdownDatabase(service.handle, testDatabase.GetPath());
    {
        VDatabaseOnlineGuard guard(service.handle, testDatabase.GetPath());
        // Release brings the database online at once. The mode is checked inside the block, before
        // the destructor could have done it.
        guard.Release();
        EXPECT_EQ(0, ShutdownMode(testDatabase));
    }
    // A validation that cannot even start leaves nothing shut down behind it.
    std::string result;
    EXPECT_NE(L"no exception",
              AnyFailureOf([&] { ServiceValidateDatabase(service.handle, testDatabase.GetFolder() + "/missing.fdb", result, false); }));
    EXPECT_EQ(0, ShutdownMode(testDatabase));
}

TEST(ServiceTest, ValidationOfADamagedDatabaseCountsItsErrors)
{
    VTestDatabase testDatabase;
    // If the damage cannot be made, the test ends here, since the error counts below would have no
    // meaning.
    ASSERT_NO_THROW(DamageDataPage(testDatabase));
    // The server reports "Number of database page errors : 1" (and a warning, which gives no
    // line) in the status of the action; the report must neither be lost nor block what follows.
    VEmbeddedService service;
    // All three rounds use one service handle. The damage is not repaired, so the same single line
    // is expected each time, also in the round that follows keepOnline = false.
    for (bool keepOnline : {true, false, true})
    {
        std::string result = "kept\n";
        ServiceValidateDatabase(service.handle, testDatabase.GetPath(), result, keepOnline);
        EXPECT_EQ("kept\nКоличество ошибок database page : 1\n", result) << keepOnline;
        EXPECT_EQ(0, ShutdownMode(testDatabase)) << keepOnline;
    }
}

TEST(ServiceTest, ValidationLinesBecomeErrorCounts)
{
    // The rows vary the spacing around the colon: none before it, a tab, a space. Warnings, lines
    // without a count, the summary and an empty line must give an empty text, which adds nothing
    // to the result.
    const struct
    {
        const char* line;
        const char* result;
    } cases[] = {
        {"Number of record level errors: 2", "Количество ошибок record level : 2\n"},
        {"\tNumber of index page errors\t: 15", "Количество ошибок index page : 15\n"},
        {"Number of database page errors : 1", "Количество ошибок database page : 1\n"},
        {"Number of warnings: 3", ""},
        {"Number of errors", ""},
        {"Summary of validation errors", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, TranslateValidationLine(c.line)) << c.line;
}

TEST(ServiceTest, ServiceRepliesAreReadByTheirTags)
{
    using R = VServiceReply;
    // The lengths are given explicitly because the bytes contain zeros, at which a plain C string
    // would end. The literals are split before abc because a, b and c are hexadecimal digits and
    // would otherwise be taken into the escape in front of them.
    const struct
    {
        std::string bytes;
        R::Kind kind;
        const char* line;
        int value;
    } cases[] = {
        {std::string("\x3e\x03\x00" "abc\x01", 7), R::Line, "abc", 1},
        {std::string("\x3e\x03\x00" "abc\x02", 7), R::Line, "abc", 2},
        {std::string("\x3e\x03\x00" "abc\x05", 7), R::UnexpectedTag, "abc", 5},
        {std::string("\x3e\x00\x00\x01", 4), R::Finished, "", 1},
        {std::string("\x3e\x00\x00\x02", 4), R::BadEndState, "", 2},
        {std::string("\x3e\x00\x00\x04", 4), R::NotReady, "", 4},
        {std::string("\x01\x00\x00\x00", 4), R::UnexpectedTag, "", 1},
        {std::string("\x3e\xff\x7f\x00", 4), R::UnexpectedTag, "", 0x3e},
    };
    for (const auto& c : cases)
    {
        std::string reply = c.bytes;
        // Replies are padded with zeros to 16 bytes, like an answer in a larger buffer, so the
        // parser has to stop by the contents and not by the size.
        reply.resize(std::max<std::size_t>(reply.size(), 16), '\0');
        // This row is cut back to its own four bytes: with the padding removed, the parser must
        // refuse it without reading past the end.
        if (c.value == 0x3e)
            reply.resize(4);
        const R parsed = ParseServiceReply(reply.data(), reply.size());
        EXPECT_EQ(c.kind, parsed.kind) << c.line;
        EXPECT_EQ(c.line, parsed.line);
        EXPECT_EQ(c.value, parsed.value);
    }
}

TEST(ServiceTest, StartBlocksRefuseTextsLongerThanTheirLength)
{
    VServiceBlock block(isc_action_svc_backup);
    block.AddText(isc_spb_dbname, "ab").AddNumber(isc_spb_options, 0x11).AddTag(isc_spb_verbose);
    // The action takes 1 byte; the text 1 for its tag, 2 for the length with the low byte first,
    // and 2 for its characters; the number 1 + 4; the last tag 1. Together 1 + 5 + 5 + 1 = 12.
    EXPECT_EQ(std::string("\x01\x6a\x02\x00" "ab\x6c\x11\x00\x00\x00\x6b", 12), block.GetBytes());
    // 65535 is the largest length two bytes hold. One character more would wrap to 0, so that text
    // must be refused, not cut.
    block.AddText(isc_spb_bkp_file, std::string(65535, 'x'));
    EXPECT_THROW(block.AddText(isc_spb_bkp_file, std::string(65536, 'x')), VException);
}

TEST(ServiceTest, BackupFileVersionsFromTheHeader)
{
    // Used for its temporary folder; the database in it plays no part.
    VTestDatabase folderOwner;
    const struct
    {
        std::string bytes;
        int version;
    } cases[] = {
        {std::string("\x00\x01\x04\x11\x22\x33\x44\x02\x04\x0a\x00\x00\x00\x00", 14), 3},
        {std::string("\x00\x02\x04\x08\x00\x00\x00\x00", 8), 2},
        {std::string("\x00\x02\x01\x07\x00", 5), 1},
        {std::string("\x00\x05\x00\x02\x01\x0a", 6), 3},
        {std::string("\x00\x00\x02\x01\x0a", 5), 0},
        {std::string("\x00\x01\x09\x00", 4), 0},
        {std::string("\x00\x02", 2), 0},
        {std::string("text file\n"), 0},
        {std::string(), 0},
    };
    // Raised before use, so that each case gets a file of its own and the number in a failure
    // message counts from 1.
    int index = 0;
    for (const auto& c : cases)
    {
        // Narrow paths are UTF-8 bytes, opened as they are under any locale.
        const std::string path = folderOwner.GetFolder() + "/копия " + std::to_string(++index) + ".fbk";
        // The temporary stream closes the file at the end of this statement, before the version is
        // read back. Binary mode keeps the bytes unchanged.
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(c.version, GetBackupFileVersion(path)) << index;
    }
    EXPECT_EQ(0, GetBackupFileVersion(folderOwner.GetFolder() + "/missing.fbk"));
}

TEST(ServiceTest, AttachBlockAddsTheRoleOnlyForTheProductAccount)
{
    // The role adds 11 bytes: a tag, a length and the nine characters of RDB$ADMIN. That is the
    // difference between 26 here and 15 for the same name in lower case, which does not count as
    // the product's account.
    EXPECT_EQ(std::string("\x02\x02\x1c\x05TORV6\x1d\x02pw\x3c\x09RDB$ADMIN\x76\x00", 26), MakeServiceAttachBlock("TORV6", "pw"));
    EXPECT_EQ(std::string("\x02\x02\x1c\x05torv6\x1d\x02pw\x76\x00", 15), MakeServiceAttachBlock("torv6", "pw"));
    EXPECT_EQ(std::string("\x02\x02\x1c\x06SYSDBA\x1d\x00\x76\x00", 14), MakeServiceAttachBlock("SYSDBA", ""));
    // 2 + 2 + 60 + 2 + 60 + 2 = 128 bytes fit; one more does not.
    EXPECT_EQ(128u, MakeServiceAttachBlock(std::string(60, 'u'), std::string(60, 'p')).size());
    EXPECT_THROW(MakeServiceAttachBlock(std::string(60, 'u'), std::string(61, 'p')), std::runtime_error);
    // 300 characters exceed what a one-byte length can express, as well as the 128 bytes of the
    // block.
    EXPECT_THROW(MakeServiceAttachBlock(std::string(300, 'u'), ""), std::runtime_error);
}

TEST(ServiceTest, ServerVersionAndGeneration)
{
    // Generation 2 is Firebird 2.1 and 3 is Firebird 3.0. Other texts give 1, even an empty one,
    // while a text that begins with the connection failure gives 0.
    const struct
    {
        const wchar_t* version;
        int generation;
    } cases[] = {{L"LI-V2.1.7.18553 Firebird 2.1", 2}, {L"WI-V3.0.11.33637 Firebird 3.0", 3},
                 {L"WI-V2.5.9.27139 Firebird 2.5", 1}, {L"LI-V4.0.2 Firebird 4.0", 1},
                 {L"не удалось соединиться: нет", 0}, {L"Firebird", 1}, {L"", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.generation, GetServerGenerationFromVersion(c.version)) << c.version;

    PrepareEmbeddedEngine();
    EXPECT_EQ(3, GetServerGenerationFromVersion(GetServerVersion("")));
    EXPECT_EQ(3, VIBDatabase::GetServerGeneration(""));
    // Port 1 of the loopback refuses at once.
    EXPECT_EQ(0u, GetServerVersion("127.0.0.1/1").rfind(L"не удалось соединиться: ", 0));
    EXPECT_EQ(0, VIBDatabase::GetServerGeneration("127.0.0.1/1"));
    EXPECT_NE(std::wstring::npos, GetFirebirdClientVersion().find(L"3.0"));
}

// An information item the service manager does not know: the attach succeeds, the request fails.
constexpr char UNKNOWN_ITEM = 127;

// After the attach, a request the server refuses is told in the program's words too, naming the
// server; the engine's words, with the place of the failure, go to the log at debug level only,
// and nothing stays attached.
TEST(ServiceTest, ARequestRefusedAfterTheAttachIsToldInTheProgramsWords)
{
    PrepareEmbeddedEngine();
    const std::size_t mark = LogMark();
    EXPECT_EQ(GetServerInformation("", UNKNOWN_ITEM),
              L"не удалось соединиться: Сервер базы данных service_mgr не ответил на запрос сведений о себе.");
    std::vector<std::wstring> details;
    // Walks the records themselves and not LogTextsSince, because the level of the record is
    // checked as well as its text.
    for (std::size_t i = mark; i < VLog::Instance().GetRecordCount(); ++i)
    {
        const VLogRecord& record = VLog::Instance().GetRecord(i);
        if (record.GetText().find(L"Не удалось соединиться с сервером: ") != std::wstring::npos)
        {
            EXPECT_EQ(record.GetLevel(), LOG_LEVEL_DEBUG);
            details.push_back(record.GetText());
        }
    }
    // Exactly one such record, and the test ends otherwise, because the next check reads
    // details[0].
    ASSERT_EQ(details.size(), 1u);
    EXPECT_NE(details[0].find(L"serverversion.cpp:"), std::wstring::npos) << WStringToUtf8(details[0]);

    VEmbeddedService service;
    std::wstring text = L"kept";
    try
    {
        // Goes below GetServerInformation, with a handle that is already attached, to see the
        // exception itself: its user text is for display, while what() keeps the technical
        // details.
        ServiceQueryServerVersion(service.handle, "", text, UNKNOWN_ITEM);
        ADD_FAILURE() << "the unknown item was answered";
    }
    catch (const VServiceAttachError& e)
    {
        EXPECT_EQ(e.GetUserText(), L"Сервер базы данных service_mgr не ответил на запрос сведений о себе.");
        EXPECT_NE(std::string(e.what()).find("serverversion.cpp:"), std::string::npos) << e.what();
    }
    // A failed request must leave the caller's text untouched.
    EXPECT_EQ(text, L"kept");
    // The same attachment still answers what it knows.
    ServiceQueryServerVersion(service.handle, "", text, isc_info_svc_server_version);
    EXPECT_EQ(GetServerGenerationFromVersion(text), 3) << WStringToUtf8(text);
}

// A server that cannot be reached is told in the program's words; the engine's words, with the
// place of the failure, go to the log only.
TEST(ServiceTest, AnUnreachableServerIsToldInTheProgramsWords)
{
    const std::size_t mark = LogMark();
    EXPECT_EQ(GetServerVersion("127.0.0.1/1"),
              L"не удалось соединиться: Сервер базы данных 127.0.0.1/1 недоступен. Проверьте имя сервера, сеть и то, "
              L"что сервер Firebird запущен.");
    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(log, L"Не удалось соединиться с сервером: Unable to complete network request to host"));
    EXPECT_TRUE(LogContains(log, L"serverversion.cpp:"));

    isc_svc_handle handle = 0;
    try
    {
        ServiceAttach(handle, "127.0.0.1/1", "SYSDBA", "masterkey");
        ADD_FAILURE() << "the attach to port 1 succeeded";
    }
    catch (const VServiceAttachError& e)
    {
        EXPECT_EQ(e.GetUserText(), L"Сервер базы данных 127.0.0.1/1 недоступен. Проверьте имя сервера, сеть и то, "
                                   L"что сервер Firebird запущен.");
        EXPECT_NE(std::string(e.what()).find("Unable to complete network request"), std::string::npos) << e.what();
    }
    // A handle still 0 after the failure tells the caller that there is nothing to detach.
    EXPECT_EQ(handle, 0u);
}
