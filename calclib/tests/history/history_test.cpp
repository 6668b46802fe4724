#include "calclib/history/history.h"

#include "baselib/text/strlib.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::wstring UNEXPECTED_END = L"Неожиданный конец блока";
const std::wstring BAD_BLOCK = L"Некорректный блок данных";

template <class T>
void Append(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

VTime SampleTime()
{
    VTime time;
    time.year = 2024, time.month = 3, time.dayOfWeek = 6, time.day = 2;
    time.hour = 13, time.minute = 4, time.second = 5, time.millisecond = 678;
    return time;
}

// One record in its stored form, lengths given apart from the bytes so that a damaged record
// can claim more than it holds.
std::string RecordBytes(std::int32_t code, const std::string& text, const std::string& payload,
                        std::uint32_t textLength, std::uint32_t payloadLength)
{
    std::string bytes;
    const VTime time = SampleTime();
    for (const std::uint16_t field : {time.year, time.month, time.dayOfWeek, time.day, time.hour, time.minute,
                                      time.second, time.millisecond})
        Append(bytes, field);
    Append(bytes, code);
    Append(bytes, textLength);
    bytes += text;
    Append(bytes, payloadLength);
    return bytes + payload;
}

std::string RecordBytes(std::int32_t code, const std::string& text, const std::string& payload = "")
{
    return RecordBytes(code, text, payload, static_cast<std::uint32_t>(text.size()),
                       static_cast<std::uint32_t>(payload.size()));
}

class HistoryTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        VTestFolder::SetUp();
        file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    }

    // A history block as any writer may leave it: the record count and the data as given.
    void WriteBlock(std::uint64_t count, const std::string& data)
    {
        VDataBlock block;
        ASSERT_TRUE(block.Create(VHistory::BLOCK_TYPE, ELEMENT_USER_DEFINED, data.size(), count, 0, 1, false, false));
        std::memcpy(block.GetData(), data.data(), data.size());
        ASSERT_TRUE(block.Save(file));
    }

    std::string StoredBytes()
    {
        VDataBlock block;
        EXPECT_TRUE(block.Load(file, VHistory::BLOCK_TYPE, true)) << block.GetStatus();
        return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
    }

    VBaseDataFile file;
};

} // namespace

// The stored form byte for byte: a record of no text and no payload takes 28 bytes, and the
// block header says structured records of variable size, record version 1, not packed.
TEST_F(HistoryTest, SavesTheStoredFormByteForByte)
{
    VHistory history;
    ASSERT_TRUE(history.AddText(file, L""));
    ASSERT_TRUE(history.Add(file, OPERATION_REDECODED, L"Перерасчёт"));
    const std::string payload("\x01\x00\xFF", 3);
    history.GetItem(1).SetData(payload.data(), 3);
    history.GetItem(0).time = SampleTime();
    history.GetItem(1).time = SampleTime();
    ASSERT_TRUE(history.Save(file));

    const std::string first = RecordBytes(OPERATION_NOTE, "");
    EXPECT_EQ(first.size(), 28u);
    EXPECT_EQ(StoredBytes(), first + RecordBytes(OPERATION_REDECODED, "Перерасчёт", payload));

    VDataBlock block;
    ASSERT_TRUE(block.Load(file, VHistory::BLOCK_TYPE, true));
    EXPECT_EQ(block.GetRecordCount(), 2u);
    EXPECT_EQ(block.GetRecordSize(), 0u);
    EXPECT_EQ(block.GetElementType(), ELEMENT_USER_DEFINED);
    EXPECT_EQ(block.GetParameterCode(), 1); // the record version
    EXPECT_FALSE(block.IsPacked());
    EXPECT_FALSE(block.HasExtraValue());
}

// Texts come back whatever wrote them: UTF-8 of this system, CP1251 of older writers; a NUL
// inside the L bytes ends the text. Times, codes and payloads come back as stored, and a loaded
// history saved and loaded again is the same.
TEST_F(HistoryTest, ReadsRecordsOfEveryWriter)
{
    const std::string cp1251 = WStringToCp1251(L"Корректировка координат");
    WriteBlock(4, RecordBytes(OPERATION_FILE_CREATED, "Файл создан") + RecordBytes(OPERATION_NOTE, cp1251) +
                      RecordBytes(7, std::string("ab\0cd", 5), std::string("\0\x02", 2)) + RecordBytes(-5, ""));
    const std::vector<std::wstring> texts = {L"Файл создан", L"Корректировка координат", L"ab", L""};
    const std::vector<std::int32_t> codes = {OPERATION_FILE_CREATED, OPERATION_NOTE, 7, -5};

    VHistory loaded;
    ASSERT_TRUE(loaded.Load(file)) << loaded.GetStatus();
    EXPECT_EQ(loaded.GetStatus(), L"");
    ASSERT_TRUE(loaded.Save(file));
    VHistory again;
    ASSERT_TRUE(again.Load(file));
    for (const VHistory* history : {&loaded, &again})
    {
        ASSERT_EQ(history->GetCount(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
        {
            const VOperationRecord& record = history->GetItem(i);
            EXPECT_EQ(record.GetText(), texts[i]) << i;
            EXPECT_EQ(record.code, codes[i]) << i;
            EXPECT_EQ(record.time.ToString(3), SampleTime().ToString(3)) << i;
            EXPECT_EQ(record.time.dayOfWeek, 6) << i;
        }
        EXPECT_EQ(history->GetItem(2).GetData(), (std::vector<std::uint8_t>{0, 2}));
        EXPECT_EQ(history->GetItem(0).GetDataSize(), 0u);
    }
    EXPECT_THROW(again.GetItem(4), std::out_of_range);
}

// The block is read once: a second load neither reads the block again nor doubles the records.
TEST_F(HistoryTest, LoadsTheBlockOnce)
{
    WriteBlock(1, RecordBytes(OPERATION_NOTE, "первая"));
    VHistory history;
    ASSERT_TRUE(history.Load(file));
    WriteBlock(2, RecordBytes(OPERATION_NOTE, "другая") + RecordBytes(OPERATION_NOTE, "история"));
    EXPECT_TRUE(history.Load(file));
    ASSERT_EQ(history.GetCount(), 1u);
    EXPECT_EQ(history.GetItem(0).GetText(), L"первая");
}

// Without a file or a block there is nothing to load, and the status stays as it was.
TEST_F(HistoryTest, NoBlockNoHistory)
{
    VHistory history;
    EXPECT_FALSE(history.Load(file));
    VBaseDataFile closed;
    EXPECT_FALSE(history.Load(closed));
    EXPECT_FALSE(history.IsLoaded());
    EXPECT_EQ(history.GetStatus(), L"Загрузка не производилась");
    EXPECT_FALSE(history.Save(file)); // no records: nothing written
    EXPECT_LT(file.FindBlock(VHistory::BLOCK_TYPE, 0), 0);
}

// A record added to a history that was never loaded goes after the stored ones: saving then
// keeps the trip's history instead of replacing it by the new record alone.
TEST_F(HistoryTest, AddingLoadsTheStoredHistoryFirst)
{
    WriteBlock(2, RecordBytes(OPERATION_FILE_CREATED, "Файл создан программой live-3.12.4M") +
                      RecordBytes(OPERATION_NOTE, "Корректировка"));
    VHistory history;
    ASSERT_TRUE(history.Add(file, OPERATION_REDECODED, L"Перерасчёт отступлений"));
    ASSERT_TRUE(history.AddText(file, L"Импорт"));
    EXPECT_TRUE(history.IsLoaded());
    ASSERT_TRUE(history.Save(file));

    VHistory stored;
    ASSERT_TRUE(stored.Load(file));
    ASSERT_EQ(stored.GetCount(), 4u);
    EXPECT_EQ(stored.GetItem(0).code, OPERATION_FILE_CREATED);
    EXPECT_EQ(stored.GetItem(1).GetText(), L"Корректировка");
    EXPECT_EQ(stored.GetItem(2).code, OPERATION_REDECODED);
    EXPECT_EQ(stored.GetItem(3).GetText(), L"Импорт");
    EXPECT_EQ(stored.GetItem(3).code, OPERATION_NOTE);
    EXPECT_EQ(stored.GetProgramVersions(), L"3.12.4M");
}

// A file without a history block starts one; the history counts as loaded, so that a later load
// does not read the saved records a second time.
TEST_F(HistoryTest, AddingToAFileWithoutHistoryStartsIt)
{
    VHistory history;
    const std::int64_t before = VTime::CurrentTime().ToTimeT();
    ASSERT_TRUE(history.AddText(file, L"Первая запись"));
    const std::int64_t after = VTime::CurrentTime().ToTimeT();
    EXPECT_EQ(history.GetStatus(), L"");
    EXPECT_GE(history.GetItem(0).time.ToTimeT(), before);
    EXPECT_LE(history.GetItem(0).time.ToTimeT(), after);
    ASSERT_TRUE(history.Save(file));
    EXPECT_TRUE(history.Load(file));
    EXPECT_EQ(history.GetCount(), 1u);
    VHistory stored;
    ASSERT_TRUE(stored.Load(file));
    EXPECT_EQ(stored.GetCount(), 1u);
}

// Nothing is added when the stored history cannot be known: the file is not open.
TEST_F(HistoryTest, AddingWithoutAnOpenFileIsRefused)
{
    VBaseDataFile closed;
    VHistory history;
    EXPECT_FALSE(history.AddText(closed, L"Запись"));
    EXPECT_EQ(history.GetCount(), 0u);
    EXPECT_FALSE(history.IsLoaded());
    EXPECT_EQ(history.GetStatus(), L"Файл данных не загружен");
}

namespace {

// A history block whose record count or lengths claim more than its bytes hold, or that holds
// bytes after its records.
struct VDamagedHistory
{
    const char* name;
    std::uint64_t count;
    std::string data;
    std::wstring status;
};

void PrintTo(const VDamagedHistory& damaged, std::ostream* out)
{
    *out << damaged.name;
}

class DamagedHistoryTest : public HistoryTest, public ::testing::WithParamInterface<VDamagedHistory>
{
};

const std::string WHOLE = RecordBytes(OPERATION_NOTE, "запись", "\x05");

} // namespace

// A damaged block is refused before any length is trusted (no read past the block, no buffer of
// the claimed size): false, the reason in the status, no records, and nothing can be added, so
// the file keeps the block as it was.
TEST_P(DamagedHistoryTest, IsRefusedAndKept)
{
    WriteBlock(GetParam().count, GetParam().data);
    VHistory history;
    EXPECT_FALSE(history.Load(file));
    EXPECT_EQ(history.GetStatus(), GetParam().status);
    EXPECT_FALSE(history.IsLoaded());
    EXPECT_EQ(history.GetCount(), 0u);

    EXPECT_FALSE(history.AddText(file, L"Корректировка"));
    EXPECT_EQ(history.GetCount(), 0u);
    EXPECT_EQ(history.GetStatus(), GetParam().status);
    EXPECT_FALSE(history.Save(file));
    EXPECT_EQ(StoredBytes(), GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, DamagedHistoryTest,
    ::testing::Values(
        VDamagedHistory{"TextLengthPastTheEnd", 2, WHOLE + RecordBytes(0, "ab", "", 0xFFFFFFF0u, 0), UNEXPECTED_END},
        VDamagedHistory{"TextLengthOneBytePastTheEnd", 1, RecordBytes(0, "abc", "", 3 + 4 + 1, 0),
                        UNEXPECTED_END},
        VDamagedHistory{"PayloadSizePastTheEnd", 1, RecordBytes(0, "ab", "xyz", 2, 0x7FFFFFFFu), UNEXPECTED_END},
        VDamagedHistory{"PayloadCutShort", 2, WHOLE + RecordBytes(0, "ab", "xyz", 2, 4), UNEXPECTED_END},
        VDamagedHistory{"CutInsideTheFixedPart", 2, WHOLE + WHOLE.substr(0, 20), UNEXPECTED_END},
        VDamagedHistory{"CountBeyondTheRecords", 3, WHOLE + WHOLE, UNEXPECTED_END},
        VDamagedHistory{"CountOfFourBillion", 0xFFFFFFFFu, WHOLE, UNEXPECTED_END},
        VDamagedHistory{"BytesAfterTheLastRecord", 1, WHOLE + "\x01", BAD_BLOCK},
        VDamagedHistory{"CountBelowTheRecords", 1, WHOLE + WHOLE, BAD_BLOCK}),
    [](const ::testing::TestParamInfo<VDamagedHistory>& info) { return info.param.name; });

namespace {

// The records of a history (code and text, in order) and the version it names.
struct VVersionCase
{
    const char* name;
    std::vector<std::pair<std::int32_t, std::wstring>> records;
    std::wstring version;
};

void PrintTo(const VVersionCase& sample, std::ostream* out)
{
    *out << sample.name;
}

class ProgramVersionTest : public HistoryTest, public ::testing::WithParamInterface<VVersionCase>
{
};

} // namespace

TEST_P(ProgramVersionTest, IsTakenFromTheFirstCreationRecord)
{
    VHistory history;
    for (const auto& [code, text] : GetParam().records)
        ASSERT_TRUE(history.Add(file, code, text));
    EXPECT_EQ(history.GetProgramVersions(), GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, ProgramVersionTest,
    ::testing::Values(
        VVersionCase{"ProgramNameAndHyphen", {{0, L"Заметка"}, {-1, L"Файл создан программой live-3.12.4M"}}, L"3.12.4M"},
        VVersionCase{"WordBeforeVersion", {{-1, L"Файл записан программой версии 3.12.4 от 01.02.2024"}}, L"3.12.4"},
        VVersionCase{"ProgramNameWinsOverWord", {{-1, L"версии 3.1.1, live-3.2.20"}}, L"3.2.20"},
        VVersionCase{"FirstMatchOfTheText", {{-1, L"live-3.1.1 затем live-3.2.2"}}, L"3.1.1"},
        VVersionCase{"OnlyTheFirstCreationRecord", {{-1, L"Файл создан"}, {-1, L"live-3.12.4"}}, L""},
        VVersionCase{"NoCreationRecord", {{0, L"live-3.12.4"}, {42, L"версии 3.12.4"}}, L""},
        VVersionCase{"OtherMajorVersion", {{-1, L"live-4.1.1 версии 2.0.0"}}, L""},
        VVersionCase{"EmptyHistory", {}, L""}),
    [](const ::testing::TestParamInfo<VVersionCase>& info) { return info.param.name; });
