/*
 * Checks BLOB values by themselves and through a database. The database tests write a value,
 * compare the segments the client library returns, put the BLOB into a row and read it back by the
 * id found there, all within the fixture's transaction. The other tests cover Base64 in both
 * directions, streams, files and the sharing of bytes between copies.
 */
#include "dblib/values/blob.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/transactiontest.h"
#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

// The i * 7 part alone repeats after 256 bytes, so blocks of 4096 would be identical. The i / 251
// part shifts them: byte 0 is 0 and byte 4096 is 16, so a swapped or repeated segment shows up.
std::string Pattern(std::size_t length)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

class BlobTest : public VTransactionTest
{
protected:
    BlobTest()
        : VTransactionTest({"CREATE TABLE T_PICTURE (ID INTEGER NOT NULL PRIMARY KEY, PICTURE BLOB SUB_TYPE BINARY)"})
    {
    }

    // The segment lengths of a stored BLOB as the client hands them out.
    std::vector<unsigned short> SegmentsOf(ISC_QUAD id)
    {
        ISC_STATUS_ARRAY status{};
        isc_blob_handle blob = 0;
        EXPECT_EQ(0, isc_open_blob2(status, database->GetAttachment(), &transaction.handle, &blob, &id, 0, nullptr));
        std::vector<unsigned short> segments;
        // An unsigned short cannot hold a segment length above 65535, so a segment fits whole and
        // one pass of the loop gives one stored length.
        char buffer[65535];
        for (;;)
        {
            unsigned short actual = 0;
            const ISC_STATUS result = isc_get_segment(status, &blob, &actual, sizeof(buffer), buffer);
            if (result != 0)
            {
                EXPECT_EQ(isc_segstr_eof, result);
                break;
            }
            segments.push_back(actual);
        }
        isc_close_blob(status, &blob);
        return segments;
    }

    // Stores the BLOB into a row and reads its id back from the row.
    ISC_QUAD StoreAndFetch(int id, ISC_QUAD blobId)
    {
        // Storing a new BLOB in a column makes it permanent and may give it another id, so later
        // reads use the id fetched from the row.
        database->ExecuteWithParams(transaction, "INSERT INTO T_PICTURE (ID, PICTURE) VALUES (?, ?)",
                                    {VIBField::FromLong(id), VIBField(SQL_BLOB, &blobId, sizeof(blobId))});
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, "SELECT PICTURE FROM T_PICTURE WHERE ID = ?",
                                         {VIBField::FromLong(id)}, rows);
        ISC_QUAD fetched{};
        EXPECT_EQ(1u, rows.GetRowCount());
        std::memcpy(&fetched, rows.GetValue(0, 0).sqldata, sizeof(fetched));
        return fetched;
    }
};

} // namespace

TEST_F(BlobTest, WrittenInSegmentsAndReadBackExactly)
{
    // 10000 bytes split into 4096 + 4096 + 1808, exactly 4096 leaves no empty segment behind, and
    // an empty value has none. The list for 200000 is not compared, being over the limit tested
    // below.
    const struct
    {
        std::size_t length;
        std::vector<unsigned short> segments;
    } cases[] = {{10000, {4096, 4096, 1808}}, {4096, {4096}}, {1, {1}}, {0, {}}, {200000, {}}};
    int id = 0;
    for (const auto& c : cases)
    {
        const std::string bytes = Pattern(c.length);
        ISC_QUAD blobId{};
        database->WriteBlob(blobId, transaction, VIBBlob(bytes.data(), bytes.size()));
        if (c.length <= 10000)
        {
            EXPECT_EQ(c.segments, SegmentsOf(blobId)) << c.length;
        }
        const ISC_QUAD stored = StoreAndFetch(++id, blobId);
        // Starting with three bytes shows that the read replaces the old value, also when the BLOB
        // is empty.
        VIBBlob read(Pattern(3).data(), 3);
        database->ReadBlob(transaction, stored, read);
        EXPECT_EQ(c.length, read.GetLength());
        EXPECT_TRUE(read.ToBytes() == bytes) << c.length;
    }
}

TEST_F(BlobTest, FailuresThrowAndKeepTheValue)
{
    VIBTransaction none;
    ISC_QUAD blobId{};
    try
    {
        database->WriteBlob(blobId, none, VIBBlob("x", 1));
        FAIL();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(L"Нет активной транзакции.", e.GetMessage());
        EXPECT_EQ(L"", e.GetDetails());
    }

    VIBBlob kept("abc", 3);
    ISC_QUAD missing{};
    missing.gds_quad_high = 12345;
    missing.gds_quad_low = 678;
    // ReadBlob assigns its target as the last step, so a failure on the way leaves abc in place.
    EXPECT_THROW(database->ReadBlob(transaction, missing, kept), std::runtime_error);
    EXPECT_EQ("abc", kept.ToBytes());
}

TEST(BlobValueTest, Base64PadsTheLastGroup)
{
    // The bytes FF FE 00 give the values 63, 63, 56 and 0, written //4A. Their length is passed
    // because a string made from the literal alone would end at the zero byte.
    const struct
    {
        std::string bytes;
        const char* text;
    } cases[] = {{"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"", ""}, {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, VIBBlob(c.bytes.data(), c.bytes.size()).ToBase64());
}

TEST(BlobValueTest, StreamsAndFiles)
{
    const std::string bytes = Pattern(5000);
    std::istringstream stream(bytes);
    // The constructor measures from the end and rewinds, so the position left here must not cost
    // the first 100 bytes.
    stream.seekg(100);
    const VIBBlob blob(stream);
    EXPECT_EQ(5000u, blob.GetLength());
    EXPECT_TRUE(blob.ToBytes() == bytes);
    const VIBBlob copy = blob;
    EXPECT_EQ(blob.GetData(), copy.GetData());

    // A Cyrillic file name under the classic locale.
    const char* saved = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string it returned, so the name is copied before
    // the locale changes.
    const std::string previous = saved ? saved : "C";
    std::setlocale(LC_ALL, "C");
    std::string pattern = (std::filesystem::temp_directory_path() / "sledix-blob-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    const std::wstring folder = FromFsPath(std::filesystem::path(pattern));
    const std::wstring path = folder + L"/снимок.png";
    blob.SaveToFile(path);
    VIBBlob("old", 3).SaveToFile(folder + L"/другой.png");
    blob.SaveToFile(folder + L"/другой.png");
    for (const std::wstring& name : {path, folder + L"/другой.png"})
    {
        std::ifstream file(ToFsPath(name), std::ios::binary);
        const VIBBlob read(file);
        EXPECT_TRUE(read.ToBytes() == bytes);
    }
    const std::wstring missing = folder + L"/нет/снимок.png";
    try
    {
        blob.SaveToFile(missing);
        FAIL();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(L"Не удалось записать BLOB в файл.", e.GetMessage());
        EXPECT_EQ(missing, e.GetDetails());
    }
    std::setlocale(LC_ALL, previous.c_str());
    std::filesystem::remove_all(pattern);
}

TEST(BlobBase64Test, PaddingDecidesTheBytesOfTheLastGroup)
{
    // Eight characters with one padding sign decode to 5 bytes, zero bytes included. The literal
    // is split before AB because A and B would otherwise be read as further digits of the hex
    // escape.
    const struct
    {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ==", "A"},
        {"AP8AQUI=", std::string("\x00\xff\x00" "AB", 5)},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        // A value held before is replaced whole, and a copy keeps its own bytes.
        VIBBlob blob("old", 3);
        const VIBBlob copy = blob;
        // The copy shares its bytes with the blob until here; decoding must give the blob a new
        // buffer and not write into the shared one.
        blob.FromBase64(c.text);
        EXPECT_EQ(c.bytes.size(), blob.GetLength()) << c.text;
        EXPECT_EQ(c.bytes, blob.ToBytes()) << c.text;
        EXPECT_EQ("old", copy.ToBytes());
    }
}
