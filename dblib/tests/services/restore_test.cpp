/*
 * Checks reports on backup headers, restores, the repair of damaged databases and the stopping of
 * a backup or a restore, using real files and the embedded Firebird engine. Small helpers build
 * header attributes and service request items byte by byte, and the requests a recorder caught are
 * compared with them as whole strings, so the order of items counts as much as their values.
 * Results are then judged from outside the tested calls: rows through a fresh connection,
 * soundness through gfix, and messages through the log from a mark taken before the call. Each
 * test works in the folder of its own test database.
 */
#include "dblib/services/backupinfo.h"
#include "dblib/services/restore.h"

#include "dblib/connection/firebirdclient.h"
#include "dblib/services/backup.h"
#include "dblib/services/serviceoutput.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/damageddatabase.h"
#include "dblib/tests/fixtures/embeddedservice.h"
#include "dblib/tests/fixtures/failureof.h"
#include "dblib/tests/fixtures/isqlscript.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <regex>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace
{

// A backup made by the engine's own gbak, as a user makes one.
void GbakBackup(const std::string& database, const std::string& backup)
{
    const VToolRun run = RunFirebirdTool({"gbak", "-b", "-user", "SYSDBA", database, backup});
    // A fatal assertion leaves only this helper, not the test that called it; the tool's output is
    // attached because the exit code alone does not tell what gbak disliked.
    ASSERT_EQ(0, run.exitCode) << run.output;
}

// What "gfix -v -full" reports about the database; empty when it finds nothing.
std::string GfixFullValidation(const std::string& database)
{
    // Only the text is kept and the exit code is dropped, so callers either compare with "" for a
    // sound database or search for a message.
    return RunFirebirdTool({"gfix", "-v", "-full", "-user", "SYSDBA", database}).output;
}

// Runs a query over its own connection and flattens the result to one string: a semicolon after
// each value, a line break after each row. Two rows of two columns give "1;первая;\n2;вторая;\n";
// a result without rows gives an empty string.
std::wstring Rows(const std::string& path, const char* sql)
{
    VIBDatabase database;
    database.Connect("", path.c_str(), "SYSDBA", "masterkey", true);
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction, sql, rows);
    // The rows are read below, after the commit, so they have to be held by the parameter object
    // rather than by an open cursor.
    database.Commit(transaction);
    std::wstring text;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        for (std::size_t column = 0; column < rows.GetColumnCount(); ++column)
            text += rows.GetValue(row, column).ToString(std::locale::classic()) + L";";
        text += L"\n";
    }
    database.Disconnect();
    return text;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before the caller opens the file. An existing file is overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
}

// An attribute of a backup header: type, length byte, value.
std::string Attribute(char type, const std::string& value)
{
    // The length must fit one byte, so a value may have at most 255 bytes. Attribute(9, "abc")
    // gives the five bytes 09 03 61 62 63.
    return std::string(1, type) + static_cast<char>(value.size()) + value;
}

// A request item: a text with its 2-byte length, or a 4-byte number.
std::string TextItem(char tag, const std::string& text)
{
    // The low byte of the length comes first: a text of 300 bytes starts, after its tag, with 2C
    // 01. Texts up to 65535 bytes fit.
    return std::string(1, tag) + static_cast<char>(text.size() & 0xFF) + static_cast<char>(text.size() >> 8) + text;
}

// Builds five bytes, the tag and then the value with its lowest byte first, whatever the byte
// order of the machine. For 0x2000 the four value bytes are 00 20 00 00.
std::string NumberItem(char tag, std::uint32_t value)
{
    std::string item(1, tag);
    for (int shift = 0; shift < 32; shift += 8)
        item += static_cast<char>((value >> shift) & 0xFF);
    return item;
}

// A complete header of format 8 with no data behind it: the leading zero byte, a date, the format
// number and the closing zero. The explicit lengths are needed because a plain literal would end
// at its first zero byte.
const std::string format8Header = std::string("\x00", 1) + Attribute(1, "Mon Dec 14 10:00:00 2026") +
                                  Attribute(2, std::string("\x08\x00\x00\x00", 4)) + std::string("\x00", 1);

const char* const cyrillicRows = "INSERT INTO T VALUES (1, 'первая'); INSERT INTO T VALUES (2, 'вторая')";

} // namespace

// The pattern pins four lines and their order, format, block size, file and date, and lets other
// non-empty lines stand between them, so attributes that vary from run to run do not break the
// test.
TEST(BackupInfoTest, ABackupOfGbakShowsItsHeader)
{
    VTestDatabase testDatabase("исходная.fdb");
    testDatabase.Run({"CREATE TABLE T (ID INTEGER)"});
    const std::string backup = testDatabase.GetFolder() + "/копия.fbk";
    GbakBackup(testDatabase.GetPath(), backup);
    const std::string info = ReadBackupInfo(backup);
    // gbak writes the format first and the date last.
    EXPECT_TRUE(std::regex_match(info, std::regex("Версия бэкапа: 10\n"
                                                  "(.+\n)*Размер блока: [0-9]+\n"
                                                  "(.+\n)*Файл БД: " + testDatabase.GetPath() + "\n"
                                                  "(.+\n)*Дата резервного копирования: [A-Z][a-z]{2} .+ 20[0-9]{2}\n")))
        << info;
}

// Feeds hand-made headers to ReadBackupInfo and compares the whole report. A header that breaks
// off still yields the lines of the attributes read before the break, while an empty file and a
// file of another kind are answered with a text of their own.
TEST(BackupInfoTest, HeadersAreShownAsFarAsTheyReach)
{
    // 1 + 250 + 4 = 255 bytes, the longest value a length byte can state. It would come out wrong
    // if that byte were read as a signed char.
    const std::string name255 = "/" + std::string(250, 'x') + ".fdb";
    const std::string zero(1, '\0');
    // Numbers are expected lowest byte first and may be shorter than four bytes: 00 20 gives 8192
    // and 0A alone gives 10. Four bytes of FF give -1, so the value is signed, and a fifth byte
    // changes nothing. In texts, a line break becomes a space, so a file name cannot forge a
    // report line, and a zero byte ends the value: "Li\0nux" is shown as "Li".
    const struct
    {
        const char* name;
        // Held as std::string, since the headers contain zero bytes that a C string would stop at.
        std::string bytes;
        std::string info;
    } cases[] = {
        {"every attribute",
         zero + Attribute(1, "Mon Dec 14 10:00:00 2026") + Attribute(2, std::string("\x0a\x00\x00\x00", 4)) +
             Attribute(3, "Linux") + Attribute(4, std::string("\x00", 1)) + Attribute(5, std::string("\x01", 1)) +
             Attribute(6, std::string("\x00\x80\x00\x00", 4)) + Attribute(7, name255) +
             Attribute(8, std::string("\x01\x00\x00\x00", 4)) + zero + "data",
         "Дата резервного копирования: Mon Dec 14 10:00:00 2026\nВерсия бэкапа: 10\nВерсия ОС: Linux\nСжатие: 0\n"
         "Переносимость: 1\nРазмер блока: 32768\nФайл БД: " + name255 + "\nBackup volume: 1\n"},
        {"unknown attributes skipped", zero + Attribute(9, "abc") + Attribute(6, std::string("\x00\x20", 2)) + zero,
         "Размер блока: 8192\n"},
        {"bytes past the fourth add nothing", zero + Attribute(2, std::string("\xff\xff\xff\xff\x07", 5)) + zero,
         "Версия бэкапа: -1\n"},
        {"a name in CP1251", zero + Attribute(7, "\xe1\xe0\xe7\xe0.fdb") + zero, "Файл БД: база.fdb\n"},
        {"a line break in a name", zero + Attribute(7, "a.fdb\nВерсия бэкапа: 8") + Attribute(3, std::string("Li\0nux", 6)) + zero,
         "Файл БД: a.fdb Версия бэкапа: 8\nВерсия ОС: Li\n"},
        {"cut inside a value", zero + Attribute(2, std::string("\x0a", 1)) + "\x07\x20/short", "Версия бэкапа: 10\n"},
        {"cut after a type", zero + Attribute(3, "Linux") + "\x06", "Версия ОС: Linux\n"},
        {"no end of the header", zero + Attribute(3, "Linux"), "Версия ОС: Linux\n"},
        {"only the record type", zero, ""},
        {"a database file", std::string("\x01\x00\x39\x30", 4), "not a backup"},
        {"an empty file", "", "Файл пуст."},
    };
    // Needed for its folder, and its database file serves below as a real file that is not a
    // backup.
    VTestDatabase folderOwner;
    int index = 0;
    for (const auto& c : cases)
    {
        const std::string path = folderOwner.GetFolder() + "/копия " + std::to_string(++index) + ".fbk";
        WriteFile(path, c.bytes);
        // "not a backup" is a marker, not the expected text: the real message contains the path,
        // which is known only here.
        EXPECT_EQ(c.info == "not a backup" ? NotABackupText(path) : c.info, ReadBackupInfo(path)) << c.name;
    }
    // The wording is spelled out once in full, because the table takes it from NotABackupText and
    // would follow any change made there.
    EXPECT_EQ("Файл " + folderOwner.GetPath() +
                  " не является резервной копией Firebird: сведения выводятся только о резервных копиях (*.fbk, *.gbk).",
              ReadBackupInfo(folderOwner.GetPath()));
    // A file that cannot be opened raises an exception, unlike the empty file and the foreign file
    // above, which are reported in the returned text.
    EXPECT_EQ(L"Не удалось открыть файл резервной копии.|" + Utf8ToWString(folderOwner.GetFolder()) + L"/нет.fbk",
              FailureOf([&] { ReadBackupInfo(folderOwner.GetFolder() + "/нет.fbk"); }));
}

// Follows one restore from the request through the wait window and the log to the finished file,
// which must pass gfix and hold the same rows as the source.
TEST(RestoreTest, ABackupOfGbakRestoresIntoAnEqualSoundDatabase)
{
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20))",
                      "INSERT INTO T VALUES (1, 'первая')", "INSERT INTO T VALUES (2, 'вторая')",
                      "CREATE INDEX T_S ON T (S)"});
    const std::string backup = testDatabase.GetFolder() + "/копия.fbk";
    GbakBackup(testDatabase.GetPath(), backup);
    const std::string restored = testDatabase.GetFolder() + "/восстановленная.fdb";
    VRecordingWait wait;
    // Taken before the restore, so that the search for the closing log line cannot find one left
    // by an earlier operation.
    const std::size_t mark = LogMark();
    {
        VEmbeddedService service;
        VServiceStartRecorder recorder;
        ServiceRestore(service.handle, backup, restored, "", &wait);
        // Fatal, because the next check reads the first block. One block also shows that a restore
        // into a new file needs a single request.
        ASSERT_EQ(1u, recorder.GetBlocks().size());
        EXPECT_EQ("\x02" + TextItem(5, backup) + TextItem(106, restored) + NumberItem(108, 0x2000) + "\x6b",
                  recorder.GetBlocks()[0]);
    }
    EXPECT_EQ(L"Восстановление БД из файла", wait.title);
    // Needed beside the next check, which compares with a list of ones of the same length and
    // would pass for two empty lists.
    EXPECT_FALSE(wait.positions.empty());
    EXPECT_EQ(std::vector<int>(wait.positions.size(), 1), wait.positions);
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Завершение операции"));
    EXPECT_EQ("", GfixFullValidation(restored));
    const char* const select = "SELECT ID, S FROM T ORDER BY ID";
    EXPECT_EQ(Rows(testDatabase.GetPath(), select), Rows(restored, select));
    // Equal rows alone would also be found in two empty tables, so the content itself is pinned
    // too.
    EXPECT_EQ(L"1;первая;\n2;вторая;\n", Rows(restored, select));
}

// Passes the server generation in by hand, so that one embedded engine can stand for older
// servers. A refusal has to come before any request: the recorder stays empty and no target file
// appears.
TEST(RestoreTest, BackupsTheServerCannotReadAreRefusedBeforeAnythingIsSent)
{
    VTestDatabase testDatabase;
    const std::string folder = testDatabase.GetFolder();
    const std::string format10 = folder + "/10.fbk";
    GbakBackup(testDatabase.GetPath(), format10);
    WriteFile(folder + "/8.fbk", format8Header);
    // Format 7 is recognised as a backup but has no known version, so it fails with another text
    // than a file whose format cannot be determined at all.
    WriteFile(folder + "/7.fbk", std::string("\x00", 1) + Attribute(2, std::string("\x07\x00\x00\x00", 4)));
    const std::wstring newer = L"Ошибка Firebird.|Резервная копия сделана на более новой версии Firebird.";
    // The log speaks in versions, not in header formats: format 10 appears as BackupVersion=3 and
    // format 8 as 2. A backup is refused when its version is above the server's, so format 8 fails
    // for generations 0 and 1, and format 10 also for 2.
    const struct
    {
        const char* backup;
        int serverGeneration;
        std::wstring failure;
        std::wstring logLine;
    } cases[] = {
        {"10.fbk", 2, newer, L"Restore: BackupVersion=3 > ServerVersion=2."},
        {"10.fbk", 1, newer, L"Restore: BackupVersion=3 > ServerVersion=1."},
        {"10.fbk", 0, newer, L"Restore: BackupVersion=3 > ServerVersion=0."},
        {"8.fbk", 0, newer, L"Restore: BackupVersion=2 > ServerVersion=0."},
        {"8.fbk", 1, newer, L"Restore: BackupVersion=2 > ServerVersion=1."},
        {"7.fbk", 3, L"Ошибка Firebird.|Неизвестная версия резервной копии.", L"Restore: SV_UNKNOWN"},
        {"test.fdb", 3, L"Ошибка Firebird.|Невозможно определить версию резервной копии.", L"Restore: SV_NULL"},
        {"missing.fbk", 3, L"Ошибка Firebird.|Невозможно определить версию резервной копии.", L"Restore: SV_NULL"},
    };
    VEmbeddedService service;
    for (const auto& c : cases)
    {
        const std::string restored = folder + "/restored.fdb";
        const std::size_t mark = LogMark();
        // A new recorder for each case, so the check for no requests concerns this case alone.
        VServiceStartRecorder recorder;
        EXPECT_EQ(c.failure, FailureOf([&] {
                      ServiceRestoreForServerGeneration(service.handle, folder + "/" + c.backup, restored,
                                                        c.serverGeneration);
                  })) << c.backup << " " << c.serverGeneration;
        EXPECT_TRUE(LogContains(LogTextsSince(mark), c.logLine)) << c.backup << " " << c.serverGeneration;
        EXPECT_TRUE(recorder.GetBlocks().empty());
        EXPECT_FALSE(std::filesystem::exists(restored));
    }
    // A local server that cannot be found refuses a readable backup as too new, not in words about the server.
    const std::size_t mark = LogMark();
    EXPECT_EQ(newer, FailureOf([&] { ServiceRestore(service.handle, format10, folder + "/r.fdb", "127.0.0.1/1"); }));
    // A server that was not found counts as generation 0, the same value as in the table above,
    // which is why the user sees the text about a newer version.
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Restore: BackupVersion=3 > ServerVersion=0."));
}

// Runs the same format 8 backup against generations 3 and 2. Only the newer one gets the two
// conversion items; the rest of the request must stay the same.
TEST(RestoreTest, AFirebird21BackupOnANewerServerHasItsTextsConverted)
{
    VTestDatabase testDatabase;
    const std::string backup = testDatabase.GetFolder() + "/21.fbk";
    WriteFile(backup, format8Header);
    const std::string restored = testDatabase.GetFolder() + "/restored.fdb";
    VEmbeddedService service;
    // Declared outside the loop so that it covers both rounds: the header has no data after it,
    // and the embedded tool asks the standard input when a backup ends early.
    VEmptyStandardInput noAnswer;
    for (int serverGeneration : {3, 2})
    {
        const std::size_t mark = LogMark();
        VServiceStartRecorder recorder;
        // The header alone is no backup the engine can restore: the request is what counts here.
        EXPECT_NE(L"no exception", AnyFailureOf([&] {
                      ServiceRestoreForServerGeneration(service.handle, backup, restored, serverGeneration);
                  }));
        const bool converted = serverGeneration == 3;
        // Both items go between the target name and the options number; for generation 2 the
        // string is empty and the request is that of a plain restore.
        const std::string fixes = converted ? TextItem(13, "WIN1251") + TextItem(14, "WIN1251") : "";
        ASSERT_EQ(1u, recorder.GetBlocks().size());
        EXPECT_EQ("\x02" + TextItem(5, backup) + TextItem(106, restored) + fixes + NumberItem(108, 0x2000) + "\x6b",
                  recorder.GetBlocks()[0]);
        const std::vector<std::wstring> log = LogTextsSince(mark);
        // Comparing with the flag checks both directions: the line must be there for generation 3
        // and must be absent for generation 2.
        EXPECT_EQ(converted, LogContains(log, L"Restore: SV_21 backup (using FIX_FSS_DATA WIN1251)"));
        EXPECT_EQ(converted, LogContains(log, L"Restore: SV_21 backup (using FIX_FSS_METADATA WIN1251)"));
        // The failed restore may have begun the file, and the next round uses the same name.
        // Nothing happens when there is no such file.
        std::filesystem::remove(restored);
    }
}

// A restore that breaks off inside the backup must not look done, whatever file it began.
TEST(RestoreTest, ARestoreThatBreaksOffFails)
{
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE T (ID INTEGER, S VARCHAR(200))"});
    {
        // The rows are written over a connection that ends with this block, before gbak opens the
        // database.
        auto database = testDatabase.Connect();
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        database->ExecuteImmediate(transaction, "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 5000) DO "
                                                "BEGIN INSERT INTO T VALUES (:I, LPAD('', 150, 'x')); I = I + 1; END END");
        database->Commit(transaction);
        database->Disconnect();
    }
    const std::string backup = testDatabase.GetFolder() + "/full.fbk";
    GbakBackup(testDatabase.GetPath(), backup);
    const std::string cut = testDatabase.GetFolder() + "/cut.fbk";
    {
        std::ifstream file(backup, std::ios::binary);
        // The extra parentheses keep the compiler from taking this line for the declaration of a
        // function.
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The half that stays includes the header, so the restore passes the version check and
        // breaks off only later, inside the data.
        bytes.resize(bytes.size() / 2);
        WriteFile(cut, bytes);
    }
    VEmbeddedService service;
    VEmptyStandardInput noAnswer;
    // The whole message is compared, because it must also warn the user that the file named in it
    // may be incomplete.
    const std::wstring failure =
        FailureOf([&] { ServiceRestore(service.handle, cut, testDatabase.GetFolder() + "/half.fdb", ""); });
    // The engine writes its error elsewhere; the missing last step tells the restore failed.
    EXPECT_EQ(L"Не удалось восстановить базу данных из резервной копии.|Сервер не подтвердил завершение операции.\n"
              L"Файл базы данных может быть неполным: " + Utf8ToWString(testDatabase.GetFolder()) + L"/half.fdb",
              failure);
    // The service is still usable.
    ServiceRestore(service.handle, backup, testDatabase.GetFolder() + "/whole.fdb", "");
    // The complete backup goes through the same service handle that has just seen the failure, and
    // all 5000 rows must arrive.
    EXPECT_EQ(L"5000;\n", Rows(testDatabase.GetFolder() + "/whole.fdb", "SELECT COUNT(*) FROM T"));
}

namespace
{

// A database with a table KEPT of two sound rows, then damaged by the recipe.
void MakeDamagedDatabase(const VTestDatabase& testDatabase, void (*damage)(const VTestDatabase&))
{
    // The statements have to run before the damage, while the database is still sound. These two
    // rows are what a successful repair must bring back.
    testDatabase.Run({"CREATE TABLE KEPT (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20))",
                      "INSERT INTO KEPT VALUES (1, 'первая')", "INSERT INTO KEPT VALUES (2, 'вторая')"});
    damage(testDatabase);
}

// The requests a repair sends, in order: shut down, mend, back up, restore into a new file,
// restore again with replacement if the first restore failed, and bring online. That makes five
// blocks, or six with oneAtATime.
std::vector<std::string> RepairRequests(const std::string& damaged, const std::string& temporary,
                                        const std::string& restored, bool oneAtATime)
{
    // The blocks are compared byte for byte, so the place of each item matters: the item without a
    // value stands before the options number in the backup request and after it in the restore
    // requests.
    std::vector<std::string> requests = {
        "\x08" + TextItem(106, damaged) + NumberItem(7, 0),
        "\x03" + TextItem(106, damaged) + NumberItem(108, 0x04),
        "\x01" + TextItem(106, damaged) + TextItem(5, temporary) + "\x6b" + NumberItem(108, 0x09),
        "\x02" + TextItem(5, temporary) + TextItem(106, restored) + NumberItem(108, 0x2000) + "\x6b",
    };
    if (oneAtATime)
        requests.push_back("\x02" + TextItem(5, temporary) + TextItem(106, restored) + NumberItem(108, 0x1800) + "\x6b");
    // Comes last in both variants, so a test may take back() of this list as the request that
    // brings the database online.
    requests.push_back("\x08" + TextItem(106, damaged) + NumberItem(108, 0x0200));
    return requests;
}

} // namespace

TEST(RepairTest, ADamagedDatabaseIsRebuiltAndComesOnlineAgain)
{
    // The second run finds the restored file taken (the caller's check bypassed): the restore that
    // creates fails, and the one that replaces, a table at a time, rebuilds it.
    for (bool restoredExists : {false, true})
    {
        VTestDatabase testDatabase("повреждённая.fdb");
        MakeDamagedDatabase(testDatabase, DamageRecord);
        // Makes sure the damage is there to begin with; without it the clean result after the
        // repair would prove nothing.
        ASSERT_NE(std::string::npos, GfixFullValidation(testDatabase.GetPath()).find("record level errors"));
        const std::string temporary = testDatabase.GetFolder() + "/временная.fbk";
        const std::string restored = testDatabase.GetFolder() + "/исправленная.fdb";
        if (restoredExists)
            VIBDatabase::CreateDatabaseFile(restored, "SYSDBA", "", "WIN1251");
        VRecordingWait wait;
        const std::size_t mark = LogMark();
        {
            VEmbeddedService service;
            VServiceStartRecorder recorder;
            ServiceRepairDatabase(service.handle, testDatabase.GetPath(), temporary, restored, &wait);
            EXPECT_EQ(RepairRequests(testDatabase.GetPath(), temporary, restored, restoredExists), recorder.GetBlocks());
        }
        EXPECT_EQ(L"Исправление БД", wait.title);
        const std::vector<std::wstring> log = LogTextsSince(mark);
        // The line belongs to the second restore, so it must be missing when the first one
        // succeeds.
        EXPECT_EQ(restoredExists, LogContains(log, L"Restore: one_at_a_time"));
        // What the mend found is logged, not taken for a failure.
        EXPECT_TRUE(LogContains(log, L"Number of record level errors")) << restoredExists;
        // The intermediate backup is removed after a successful repair; a failed restore leaves
        // it, as a later test checks.
        EXPECT_FALSE(std::filesystem::exists(temporary));
        EXPECT_EQ("", GfixFullValidation(restored)) << restoredExists;
        EXPECT_EQ(L"1;первая;\n2;вторая;\n", Rows(restored, "SELECT ID, S FROM KEPT ORDER BY ID"));
        // The damaged row is left out.
        EXPECT_EQ(L"0;\n", Rows(restored, "SELECT COUNT(*) FROM T"));
        // The source itself is brought online too, although the sound data is now in the other
        // file. Mode 0 is the state without a shutdown.
        EXPECT_EQ(0, ShutdownMode(testDatabase));
    }
}

// A page of a type that does not exist is beyond the mend: the backup after it fails in the
// server's words, and nothing looks repaired.
TEST(RepairTest, DamageTheMendCannotMendFailsTheRepair)
{
    VTestDatabase testDatabase;
    MakeDamagedDatabase(testDatabase, DamageDataPage);
    const std::string restored = testDatabase.GetFolder() + "/restored.fdb";
    VEmbeddedService service;
    VServiceStartRecorder recorder;
    const std::wstring failure = AnyFailureOf(
        [&] { ServiceRepairDatabase(service.handle, testDatabase.GetPath(), testDatabase.GetFolder() + "/t.fbk", restored); });
    EXPECT_NE(std::wstring::npos, failure.find(L"is of wrong type")) << WStringToUtf8(failure);
    // Shutdown, mend, failed backup and return online make four, so no restore was tried. The
    // check is fatal because the next line reads the fourth block.
    ASSERT_EQ(4u, recorder.GetBlocks().size());
    // The shutdown request starts with the same byte; its place after the backup shows that this
    // one is the return online.
    EXPECT_EQ('\x08', recorder.GetBlocks()[3][0]);
    EXPECT_EQ(0, ShutdownMode(testDatabase));
    EXPECT_FALSE(std::filesystem::exists(restored));
}

// Breaks a repair at two different steps by pointing one path into a folder that does not exist.
// Either way the server's own words must reach the caller and the last request must bring the
// database online.
TEST(RepairTest, AFailedStepLeavesTheDatabaseOnline)
{
    const struct
    {
        const char* name;
        std::string temporary;
        std::string restored;
        const wchar_t* failure;
        // Tells how far the repair got: 4 when the backup fails, 6 when both restores are tried
        // after it.
        std::size_t requests;
    } cases[] = {
        // Shut down, mended, the backup refused, online again.
        {"the backup", "/нет/temporary.fbk", "/restored.fdb", L"temporary.fbk", 4},
        // Both restores refused after the backup, online again.
        {"the restores", "/temporary.fbk", "/нет/restored.fdb", L"failed to create database", 6},
    };
    for (const auto& c : cases)
    {
        VTestDatabase testDatabase;
        MakeDamagedDatabase(testDatabase, DamageRecord);
        const std::string temporary = testDatabase.GetFolder() + c.temporary;
        const std::string restored = testDatabase.GetFolder() + c.restored;
        VEmbeddedService service;
        VServiceStartRecorder recorder;
        const std::wstring failure =
            AnyFailureOf([&] { ServiceRepairDatabase(service.handle, testDatabase.GetPath(), temporary, restored); });
        EXPECT_NE(std::wstring::npos, failure.find(c.failure)) << c.name << ": " << WStringToUtf8(failure);
        ASSERT_EQ(c.requests, recorder.GetBlocks().size()) << c.name;
        // Only the last block is compared. It is the same with and without the second restore, so
        // passing true suits both cases.
        EXPECT_EQ(RepairRequests(testDatabase.GetPath(), temporary, restored, true).back(), recorder.GetBlocks().back())
            << c.name;
        EXPECT_EQ(0, ShutdownMode(testDatabase)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(restored)) << c.name;
        // The copy that was saved stays when the restore fails.
        EXPECT_EQ(c.requests == 6, std::filesystem::exists(temporary)) << c.name;
    }
}

// The embedded backup tool asks the standard input for the next volume of a backup that ends
// early. The input here is a pipe no one writes to, as a terminal no one types into, closed
// after half a minute: with the input detached the restore fails at once instead of waiting.
TEST(RestoreTest, ATruncatedBackupFailsWithoutWaitingOnTheStandardInput)
{
    VTestDatabase source;
    source.Run({"CREATE TABLE T (ID INTEGER, NAME VARCHAR(100))",
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 5000) DO BEGIN "
                "INSERT INTO T VALUES (:I, 'строка ' || :I); I = I + 1; END END"});
    const std::string backup = source.GetFolder() + "/whole.fbk";
    {
        VEmbeddedService service;
        ServiceBackupDatabase(service.handle, source.GetPath(), backup);
    }
    std::ifstream in(backup, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = source.GetFolder() + "/cut.fbk";
    WriteFile(cut, bytes.substr(0, bytes.size() / 2));

    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    // Keeps the real standard input, so that it can be put back at the end for the tests that
    // follow.
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Holds the write end open while the restore runs, so a read from the pipe would block. After
    // 30 seconds closing it gives the reader an end of file, and a restore that does wait ends in
    // a failed check rather than hanging the test run.
    std::thread closer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // With the condition checked under the lock, the wait ends at once if done was set before
        // the thread got here, and an accidental wake-up does not end it early.
        finished.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
        ::close(ends[1]);
    });

    // Has to come after the pipe was put in place: called earlier, its effect would be overwritten
    // by the pipe.
    DetachStandardInput();
    const auto start = std::chrono::steady_clock::now();
    {
        VEmbeddedService service;
        const std::wstring failure =
            AnyFailureOf([&] { ServiceRestore(service.handle, cut, source.GetFolder() + "/restored.fdb", ""); });
        EXPECT_NE(L"no exception", failure);
    }
    // The limit lies below the 30 seconds of the closing thread, so a restore that was freed only
    // by the closed pipe is caught here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    // The thread uses the mutex, the flag and the pipe of this function, so it must end before
    // they go out of scope; destroying a thread that was not joined would end the program.
    closer.join();
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
}

// A Cancel or the program's end during a backup or a restore (the wait window's stop flag, asked
// for at its first, third or tenth update; a backup also over an old one the user chose to
// replace): the action stops there with the stop's text, leaves no part of the file it wrote, and
// the source reads as before; a backup after it is whole.
TEST(RestoreTest, AStoppedBackupOrRestoreLeavesNoPartOfItsFileAndTheSourceAsItWas)
{
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20))",
                      "INSERT INTO T VALUES (1, 'первая')", "INSERT INTO T VALUES (2, 'вторая')"});
    const std::string folder = testDatabase.GetFolder();
    const std::string whole = folder + "/whole.fbk";
    GbakBackup(testDatabase.GetPath(), whole);
    struct Case
    {
        int stopAt;
        bool replacing;
    };
    for (const Case& c : {Case{1, false}, Case{3, false}, Case{10, false}, Case{1, true}})
    {
        const int stopAt = c.stopAt;
        // The suffix keeps the files of the two cases that stop at the first update apart.
        const std::string number = std::to_string(stopAt) + (c.replacing ? "r" : "");
        SCOPED_TRACE(number);
        const std::string backup = folder + "/stopped" + number + ".fbk";
        if (c.replacing)
            std::filesystem::copy_file(whole, backup);
        VRecordingWait backupWait;
        backupWait.stopAtUpdate = stopAt;
        {
            VEmbeddedService service;
            try
            {
                ServiceBackupDatabase(service.handle, testDatabase.GetPath(), backup, &backupWait);
                // Reached only if no stop was raised. It records the failure without throwing, so
                // the checks below still run.
                ADD_FAILURE() << "the backup ran through";
            }
            catch (const VUserException& stop)
            {
                EXPECT_EQ(stop.GetMessage(), BACKUP_STOPPED_TEXT);
            }
            // A stopped backup gives up its service connection and clears the handle, so the
            // restore below opens a service of its own.
            EXPECT_EQ(service.handle, 0u);
        }
        // Holds for the replacing case as well: once the backup has begun over the old file, a
        // stop leaves neither the old nor the new one.
        EXPECT_FALSE(std::filesystem::exists(backup));

        const std::string restored = folder + "/stopped" + number + ".fdb";
        VRecordingWait restoreWait;
        restoreWait.stopAtUpdate = stopAt;
        {
            VEmbeddedService service;
            try
            {
                // Restores from the complete gbak backup, not from the stopped one, so the stop is
                // the only reason to fail.
                ServiceRestore(service.handle, whole, restored, "", &restoreWait);
                ADD_FAILURE() << "the restore ran through";
            }
            catch (const VUserException& stop)
            {
                EXPECT_EQ(stop.GetMessage(), RESTORE_STOPPED_TEXT);
            }
        }
        EXPECT_FALSE(std::filesystem::exists(restored));
    }
    EXPECT_EQ(SingleText(*testDatabase.Connect(), "select list(s, ',') from (select s from t order by id)"),
              L"первая,вторая");
    const std::string after = folder + "/after.fbk";
    {
        VEmbeddedService service;
        ServiceBackupDatabase(service.handle, testDatabase.GetPath(), after);
    }
    // Version 3 is the number the refusal test sees for a gbak backup of format 10, so the header
    // of the new file is readable and current.
    EXPECT_EQ(3, GetBackupFileVersion(after));
    EXPECT_EQ("", GfixFullValidation(testDatabase.GetPath()));
}
