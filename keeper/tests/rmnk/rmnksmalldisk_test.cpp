#include "keeper/rmnk/csv/csvimport.h"
#include "keeper/rmnk/csv/vektonwayids.h"
#include "keeper/rmnk/rmnkrun.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/trips/tripprogress.h"
#include "dblib/tests/fixtures/childprocess.h"
#include "keeper/tests/fixtures/smalldiskimport.h"
#include "keeper/tests/fixtures/vektonwayidsfiles.h"
#include "keeper/tests/rmnk/rmnkrunfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The РМН-К package import and both CSV imports onto a real small disk, a tmpfs of the database
// file's size and 400 kB more, mounted in a user and mount namespace of its own: the test program
// runs itself through unshare in the role of the importer. Every import may need more than 400 kB
// (its margin alone is more), so each is refused before it writes. The file the importer leaves
// is read back here, in a process that never had it open.

namespace
{

namespace fs = std::filesystem;

constexpr std::uintmax_t FREE_BYTES = 400 * 1024;

// The refusal of so many rows with the free kilobytes and the kilobytes needed, 1 kB a row and
// 8 MB more.
std::wstring Refusal(std::uintmax_t freeBytes, int rows, int needKb)
{
    return L"Импорт не выполнен: на диске базы данных свободно " + std::to_wstring(freeBytes / 1024) +
           L" КБ, импорту " + std::to_wstring(rows) + L" строк может потребоваться до " + std::to_wstring(needKb) +
           L" КБ. Освободите место на диске и повторите импорт.";
}

class RmnkSmallDiskWindowTest : public VRmnkRunTest
{
protected:
    // The refusal as the box showed it: of the free space before the import or after, whichever
    // it was when the import asked (the journal row before the question may take a page).
    void ExpectRefused(const std::wstring& shown, std::uintmax_t before, std::uintmax_t after, int rows, int needKb)
    {
        EXPECT_TRUE(shown == Refusal(before, rows, needKb) || shown == Refusal(after, rows, needKb))
            << WStringToUtf8(shown) << "\n" << WStringToUtf8(Refusal(before, rows, needKb));
    }

    // The importer: the package and the CSV files over a copy of the fixture file on the small
    // disk; the file is copied off the disk at the end.
    void Import()
    {
        WriteRmnkPackage(folder.GetPath(), Package());
        const fs::path csv = fs::path(folder.GetPath()) / "csv";
        fs::create_directories(csv);
        // Five lines: the title, the way, the ПЧ and two repairs.
        WriteBytes(csv / "repairs.csv", "Виды ремонта\nНаправление: Москва - Тверь (90001);Путь 1\nПЧ-7\n"
                                        ";;10.100;10.600;Средний ремонт пути;31.05.2024;\n"
                                        ";;12.0;12.500;Реконструкция пути;01.03.2024;\n");
        // Two data lines after the header.
        WriteBytes(csv / "ids.csv", std::string(VEKTON_WAY_IDS_HEADER) + "17;V-1;90001;1\n17;V-2;90001;2");

        const std::string path = RoleSetting(SMALL_DISK) + "/sample.fdb";
        database->Disconnect();
        fs::copy_file(copy.GetPath(), path);
        auto small = std::make_shared<VIBDatabase>();
        small->Connect("", path.c_str(), "SYSDBA", "", true);

        VIBTransaction importTransaction;
        VIBTransaction journalTransaction;
        VRmnkImportContext run(small, importTransaction, journalTransaction);
        run.packageFolder = folder.GetPath();
        std::uintmax_t before = fs::space(RoleSetting(SMALL_DISK)).available;
        EXPECT_EQ(RunRmnkImport(run, choices, user), VRmnkRunOutcome::REFUSED);
        std::uintmax_t after = fs::space(RoleSetting(SMALL_DISK)).available;
        // The package's 20 rows of the kinds that have files.
        auto errors = BoxesOf(L"Ошибка");
        ASSERT_EQ(errors.size(), 1u) << boxes.Texts();
        ExpectRefused(errors[0].text, before, after, 20, 8212);
        EXPECT_EQ(errors[0].style & (wxOK | wxYES_NO), wxOK);
        EXPECT_TRUE(progress.empty());
        EXPECT_EQ(statisticsUpdates, 0);
        {
            // The journal keeps the mode row and the refusal.
            VIBTransaction reading;
            small->StartTransaction(reading);
            EXPECT_EQ(RowsOf(*small, reading,
                             "select type_bug, code_bug, description from srv_report where import_num = " +
                                 std::to_string(run.importNumber) + " order by id"),
                      (std::vector<std::vector<std::wstring>>{{L"I", L"-1", L"Полный импорт"},
                                                              {L"E", L"-42", errors[0].text}}));
            small->Commit(reading);
        }

        VCsvImportUser csvUser;
        csvUser.newProgress = [] { return std::make_unique<VQuietProgress>(); };
        before = fs::space(RoleSetting(SMALL_DISK)).available;
        VTime date;
        date.year = 2024;
        date.month = 5;
        date.day = 31;
        EXPECT_FALSE(ConvertRmnkCsv(small, {FromFsPath(csv / "repairs.csv")}, csvUser, date));
        EXPECT_FALSE(ImportVektonWayIdsCsv(small, FromFsPath(csv / "ids.csv"), csvUser));
        after = fs::space(RoleSetting(SMALL_DISK)).available;
        errors = BoxesOf(L"Ошибка");
        ASSERT_EQ(errors.size(), 3u) << boxes.Texts();
        ExpectRefused(errors[1].text, before, after, 5, 8197);
        ExpectRefused(errors[2].text, before, after, 2, 8194);
        small->Disconnect();
        fs::copy_file(path, RoleSetting(SMALL_DISK_RESULT));
    }
};

} // namespace

// The imports need more than the disk has: each is refused before it writes a row, and the file,
// read back by a new process, holds every table as it was and validates clean.
TEST_F(RmnkSmallDiskWindowTest, ImportsTooLargeForTheDiskAreRefusedBeforeTheyWrite)
{
    if (RoleSetting(SMALL_DISK_ROLE) == "import")
        return Import();

    ExpectRefusedOnSmallDisk(folder.GetPath(), copy.GetPath(), FREE_BYTES, Snapshot(), 1);
}
