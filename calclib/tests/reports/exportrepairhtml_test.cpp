/*
 * Writes a short trip with or without a repair estimation block, exports the page from it and
 * checks the bytes and the table read back. The store goes through the trip file, not straight to
 * the export: it is written into a block, the trip is opened anew, and the page is made from what
 * was loaded. The cases are no block at all, a block with entries, a block of no records, and an
 * output path that cannot be written.
 */
#include "calclib/reports/exportrepairhtml.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::wstring CannotWrite = L"Не удалось открыть для записи файл отчета";

class ExportRepairHtmlTest : public ::testing::Test
{
protected:
    // A short trip; with a store, its repair estimation block holds the store's entries. The
    // store itself writes no block for no entries: an empty store gives a block of no records.
    std::wstring WriteTrip(const std::string& name, const VMultiData* store)
    {
        VSyntheticTripSpec spec;
        spec.length = 100;
        spec.aprinfoBlocks = {10};
        const std::wstring path = (folder / name).wstring();
        WriteSyntheticTrip(path, spec);
        if (!store)
            return path;
        // Local to this function, so the file object is gone before Export opens the same trip
        // through a data set.
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        // Taken from the parameter's registration and not written as a number, so the block
        // carries the type registered for this parameter.
        const std::int32_t type = GetParameterBlockType(REPAIR_ESTIMATION);
        if (store->GetCount() != 0)
        {
            VDataBlock block;
            // The block is saved only when the store could be serialized; a failure of either step
            // is reported here.
            EXPECT_TRUE(store->Serialize(block, type, 0) && block.Save(file));
            return path;
        }
        // An empty store needs its header built by hand. The flags announce a record count and an
        // element type; the count is not set below, so it stays as initialised.
        VBlockHeader header{};
        header.headerSize = BLOCK_HEADER_SIZE;
        header.storedSize = 1;
        header.unpackedSize = 1;
        header.blockType = std::uint32_t(type);
        header.flags = BLOCK_FLAG_RECORD_COUNT | BLOCK_FLAG_ELEMENT_TYPE;
        header.elementType = ELEMENT_USER_DEFINED;
        std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
        file.AddBlock(&header, "");
        return path;
    }

    std::wstring Export(const std::wstring& trip, const std::filesystem::path& output)
    {
        // Each call opens the trip in a data set of its own, so a second export in one test starts
        // with nothing loaded by the first.
        VDataSet dataSet;
        EXPECT_TRUE(dataSet.Open(VFileName(trip), 1)) << dataSet.GetLastError();
        return ExportRepairHtml(dataSet, VFileName(output.wstring()));
    }

    VScratchFolder folder;
};

TEST_F(ExportRepairHtmlTest, TripWithoutEstimationWritesNothing)
{
    const std::wstring trip = WriteTrip("trip.t6f", nullptr);
    EXPECT_EQ(Export(trip, folder / "repair.html"), L"Не доступен параметр: Результат оценки ремонта");
    // Ties the end of the message above to the registered title: if the title is changed, both
    // expectations have to follow.
    EXPECT_EQ(GetParameterTitle(REPAIR_ESTIMATION), L"Результат оценки ремонта");
    EXPECT_FALSE(std::filesystem::exists(folder / "repair.html"));
}

// The page starts with its doctype (no byte order mark), ends every line with CR LF and shows the
// trip file's path as text.
TEST_F(ExportRepairHtmlTest, PageListsTheStoreUnderTheTripPath)
{
    VMultiData store;
    // The value holds tags and an ampersand on purpose. It must come back from the table reader
    // unchanged, which it does only if the page escaped it.
    store.SetString(L"1.comment", L"<b>ремонт</b> & выправка");
    store.SetInt(L"1.km", 12);
    const std::wstring trip = WriteTrip("a&b'c.t6f", &store);
    const std::filesystem::path output = folder / "repair.html";
    ASSERT_EQ(Export(trip, output), L"");

    const std::string bytes = ReadBytes(output);
    // The name a&b'c needs two escapes, one for the ampersand and one for the apostrophe. The
    // folder part is expected as it stands, so the scratch path itself must hold no character that
    // the page escapes.
    const std::string head = "<!DOCTYPE html>\r\n<head>\r\n"
                             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                             "<title>" +
                             WStringToUtf8((folder / "a&amp;b&#39;c.t6f").wstring()) + "</title>\r\n\r\n<style>\r\n";
    ASSERT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_NE(bytes.find("\r\n<h3>" + WStringToUtf8(L"Результат оценки ремонта") + "</h3>\r\n<table>"),
              std::string::npos);
    // Each of the two closing lines is 7 characters and a CR LF, 9 bytes, so the last 18 bytes are
    // both of them.
    EXPECT_EQ(bytes.substr(bytes.size() - 18), "</body>\r\n</html>\r\n");
    // Looking one byte back is in range, since the head compared above begins with a letter
    // sequence and not with a line feed.
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        ASSERT_EQ(bytes[at - 1], '\r') << at;

    const std::vector<VHtmlTable> tables = ReadHtmlTables(bytes);
    ASSERT_EQ(tables.size(), 1u);
    // The heading row and one row for each of the two entries.
    ASSERT_EQ(tables[0].size(), 3u);
    EXPECT_EQ(tables[0][1].Texts(),
              (std::vector<std::wstring>{L"1.comment", L"std::wstring", L"<b>ремонт</b> & выправка"}));
    EXPECT_EQ(tables[0][2].Texts(), (std::vector<std::wstring>{L"1.km", L"int64_t", L"12"}));
}

TEST_F(ExportRepairHtmlTest, EmptyStoreGivesTheHeaderRowOnly)
{
    const VMultiData store;
    const std::wstring trip = WriteTrip("trip.t6f", &store);
    const std::filesystem::path output = folder / "repair.html";
    ASSERT_EQ(Export(trip, output), L"");
    const std::vector<VHtmlTable> tables = ReadHtmlTables(ReadBytes(output));
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 1u);
    EXPECT_EQ(tables[0][0].Texts(), (std::vector<std::wstring>{L"Тэг", L"Тип\nданных", L"Значение"}));
}

// A page that cannot be written is reported and leaves nothing half written.
TEST_F(ExportRepairHtmlTest, UnwritablePageIsReported)
{
    VMultiData store;
    store.SetInt(L"km", 1);
    const std::wstring trip = WriteTrip("trip.t6f", &store);
    // A folder standing under the output name makes the second export fail, while the first fails
    // because its parent folder does not exist. The checks after them show that the export neither
    // creates the parent nor leaves a temporary file in the folder.
    std::filesystem::create_directory(folder / "folder");
    EXPECT_EQ(Export(trip, folder / "missing" / "repair.html"), CannotWrite);
    EXPECT_EQ(Export(trip, folder / "folder"), CannotWrite);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "folder"));

    // A page already there is replaced.
    WriteBytes(folder / "repair.html", "old");
    ASSERT_EQ(Export(trip, folder / "repair.html"), L"");
    EXPECT_EQ(ReadBytes(folder / "repair.html").substr(0, 9), "<!DOCTYPE");
}

} // namespace
