#include "keeper/imports/importspace.h"

#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <filesystem>

// What an import needs is a bound per row and a margin; it is refused when the disk of the file
// has less, and a file elsewhere is not asked about.
TEST(ImportSpaceTest, AnImportIsRefusedOnlyWhenTheDiskOfTheFileHasLessThanItMayNeed)
{
    EXPECT_EQ(ImportSpaceNeed(0), IMPORT_SPACE_MARGIN);
    EXPECT_EQ(ImportSpaceNeed(14880), 14880 * IMPORT_BYTES_PER_ROW + IMPORT_SPACE_MARGIN);

    const VTestDatabase file("importspace.fdb");
    const VIBDatabase database("", file.GetPath().c_str(), "SYSDBA", "");
    const std::uint64_t available = std::filesystem::space(file.GetFolder()).available;
    const std::optional<std::uint64_t> free = DatabaseFreeSpace(database);
    ASSERT_TRUE(free.has_value());
    // Other programs write to the same disk meanwhile.
    EXPECT_NEAR(static_cast<double>(*free), static_cast<double>(available), 64.0 * 1024 * 1024);

    // Rows beyond what the disk holds, and none.
    const std::uint64_t tooMany = *free / IMPORT_BYTES_PER_ROW + 1;
    const std::optional<std::wstring> refusal = ImportSpaceRefusal(database, tooMany);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->rfind(L"Импорт не выполнен: на диске базы данных свободно ", 0), 0u) << WStringToUtf8(*refusal);
    EXPECT_NE(refusal->find(L" КБ, импорту " + std::to_wstring(tooMany) + L" строк может потребоваться до " +
                            std::to_wstring(ImportSpaceNeed(tooMany) / 1024) + L" КБ. "),
              std::wstring::npos)
        << WStringToUtf8(*refusal);
    EXPECT_TRUE(refusal->ends_with(L"Освободите место на диске и повторите импорт."));
    if (*free > ImportSpaceNeed(0) + 64 * 1024 * 1024)
        EXPECT_FALSE(ImportSpaceRefusal(database, 0).has_value());

    const VIBDatabase remote("dbhost", "/var/lib/firebird/data/road.fdb", "SYSDBA", "");
    EXPECT_FALSE(DatabaseFreeSpace(remote).has_value());
    EXPECT_FALSE(ImportSpaceRefusal(remote, tooMany).has_value());
}

// After a storage failure the box names the failure and the free space, and asks whether to
// validate the file; the log names the free space too.
TEST(ImportSpaceTest, TheBoxAfterAStorageFailureNamesTheFreeSpaceAndOffersTheCheck)
{
    const VTestDatabase file("importspacebox.fdb");
    const VIBDatabase database("", file.GetPath().c_str(), "SYSDBA", "");
    for (const int answer : {wxYES, wxNO})
    {
        VMessageBoxRecorder boxes{answer};
        const std::size_t mark = LogMark();
        EXPECT_EQ(AskCheckAfterStorageFailure(database, std::wstring(IMPORT_STORAGE_FAILURE) + L"I/O error", nullptr),
                  answer == wxYES);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        const VMessageBox& box = boxes.GetBoxes()[0];
        const std::wstring space = L"Свободно на диске базы данных " + Utf8ToWString(file.GetPath()) + L": ";
        EXPECT_EQ(box.text.rfind(L"Импорт не выполнен, база данных может быть повреждена: I/O error\n\n" + space, 0),
                  0u)
            << WStringToUtf8(box.text);
        EXPECT_TRUE(box.text.ends_with(L" КБ.\n\nВыполнить «Проверить БД» сейчас?")) << WStringToUtf8(box.text);
        EXPECT_EQ(box.caption, L"Ошибка");
        EXPECT_EQ(box.style & wxYES_NO, wxYES_NO);
        EXPECT_TRUE(LogContains(LogTextsSince(mark), space));
    }
}
