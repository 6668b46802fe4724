/*
 * Stores the input's bytes as a history block and as a comment block of a scratch trip, then loads
 * both through their readers. A history that loads goes to CheckReadHistory, which adds a record,
 * and one that does not goes to CheckRefusedHistory, which demands that nothing changes;
 * CheckComment follows if the history raised no failure. The input is a 32-bit record count and
 * the block data, and HistorySeed writes seeds in that form.
 */
#include "calclib/fuzz/historyfuzz.h"

#include "calclib/history/history.h"
#include "calclib/parameters/textblock.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/fuzz/scratchfile.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr std::int32_t COMMENT_BLOCK = 133;
// Passed to Create in the place where other blocks give their parameter code.
constexpr std::uint32_t RECORD_VERSION = 1;

// The data of the first block of the type, copied; empty when there is none.
std::string BlockBytes(VBaseDataFile& file, std::int32_t type)
{
    VDataBlock block;
    if (!block.Load(file, type, true))
        return {};
    return std::string(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(block.GetDataSize()));
}

// The time is compared as raw bytes, the other fields by their own equality.
bool SameRecord(const VOperationRecord& first, const VOperationRecord& second)
{
    return std::memcmp(&first.time, &second.time, sizeof(VTime)) == 0 && first.code == second.code &&
           first.text == second.text && first.GetData() == second.GetData();
}

// The properties of a history read whole: what was declared, and adding keeps it.
void CheckReadHistory(VBaseDataFile& file, const VHistory& read, std::uint64_t count, VFuzzOutcome& outcome)
{
    if (read.GetCount() != count || !read.GetStatus().empty())
    {
        outcome.failure = "a history of " + std::to_string(count) + " records loads with " +
                          std::to_string(read.GetCount()) + " and a status";
        return;
    }
    outcome.reached.insert("history read");

    const std::wstring note = L"Проверка истории";
    VHistory extended;
    // This history was not loaded first, so AddText has to bring in the stored records itself for
    // the total to come to count + 1. With 3 stored records the note lands at index 3.
    if (!extended.AddText(file, note) || extended.GetCount() != count + 1 || !extended.Save(file))
    {
        outcome.failure = "a record cannot be added to a readable history and saved";
        return;
    }
    VHistory back;
    if (!back.Load(file) || back.GetCount() != count + 1 || back.GetItem(count).GetText() != note)
    {
        outcome.failure = "the history saved with a new record does not load back with it last";
        return;
    }
    // The file now holds the new block, so the comparison relies on read having kept the records
    // from before the save.
    for (std::uint64_t i = 0; i < count; ++i)
    {
        if (!SameRecord(read.GetItem(i), back.GetItem(i)))
        {
            outcome.failure = "record " + std::to_string(i) + " changes when the history is saved and loaded";
            return;
        }
    }
    outcome.reached.insert("history extended");
}

// The properties of a refused history: it says why, and the stored block stays.
void CheckRefusedHistory(VBaseDataFile& file, VHistory& refused, const std::string& stored, VFuzzOutcome& outcome)
{
    if (refused.GetStatus().empty() || refused.IsLoaded() || refused.GetCount() != 0)
    {
        outcome.failure = "a refused history has records, counts as loaded or gives no reason";
        return;
    }
    // AddText and Save must both refuse, and the stored bytes must still equal the input;
    // otherwise a save could replace records that could not be read.
    if (refused.AddText(file, L"Проверка истории") || refused.GetCount() != 0 || refused.Save(file) ||
        BlockBytes(file, VHistory::BLOCK_TYPE) != stored)
    {
        outcome.failure = "a record was added to a history that could not be read, or its block changed";
        return;
    }
    outcome.reached.insert("history refused");
}

void CheckComment(VBaseDataFile& file, VFuzzOutcome& outcome)
{
    VTextBlock read;
    // Bytes that do not load as text are no failure, and leave no label.
    if (!read.Load(file, COMMENT_BLOCK))
        return;
    if (read.GetText().find(L'\0') != std::wstring::npos)
    {
        outcome.failure = "a comment text holds a NUL";
        return;
    }
    VTextBlock back;
    if (!read.Save(file, COMMENT_BLOCK) || !back.Load(file, COMMENT_BLOCK) || back.GetText() != read.GetText())
    {
        outcome.failure = "a comment changes when saved and loaded";
        return;
    }
    outcome.reached.insert("text read");
}

// Seeds are made by the library's own writers, so a step that fails is thrown and not reported as
// an outcome.
void Check(bool ok, const char* step)
{
    if (!ok)
        throw std::runtime_error(std::string("Cannot make a history fuzz seed: ") + step);
}

// A seed of the history made by the writer given: its record count and block data.
template <class Writer>
VFuzzSeed HistorySeed(const std::string& name, Writer write)
{
    const VScratchFile scratch(".t6f");
    VBaseDataFile file;
    file.Open(scratch.GetPath(), VMappedFile::MODE_CREATE);
    VHistory history;
    // The writer gets the new file and an empty history; what it adds reaches the seed through the
    // save and the read back below.
    write(file, history);
    Check(history.Save(file), "save");
    const std::uint32_t count = static_cast<std::uint32_t>(history.GetCount());
    return {name, std::string(reinterpret_cast<const char*>(&count), sizeof(count)) +
                      BlockBytes(file, VHistory::BLOCK_TYPE)};
}

} // namespace

VFuzzOutcome FuzzHistory(const std::uint8_t* data, std::size_t size)
{
    VFuzzOutcome outcome;
    std::uint32_t count = 0;
    // An input of four bytes or fewer has no block data and returns below without a check.
    const std::size_t head = std::min(size, sizeof(count));
    std::memcpy(&count, data, head);
    const std::string bytes(reinterpret_cast<const char*>(data) + head, size - head);
    // A block holds at least one byte.
    if (bytes.empty())
        return outcome;

    const VScratchFile trip(".t6f");
    VBaseDataFile file;
    file.Open(trip.GetPath(), VMappedFile::MODE_CREATE);
    // Both blocks get the same bytes, so one input exercises both readers.
    for (const auto& [type, element] : {std::pair{VHistory::BLOCK_TYPE, ELEMENT_USER_DEFINED},
                                        std::pair{COMMENT_BLOCK, ELEMENT_CHAR}})
    {
        VDataBlock block;
        // A layout the block refuses ends the input quietly; a block that was created but cannot
        // be saved is a failure.
        if (!block.Create(type, element, bytes.size(), count, 0, RECORD_VERSION, false, false))
            return outcome;
        std::memcpy(block.GetData(), bytes.data(), bytes.size());
        if (!block.Save(file))
        {
            outcome.failure = "the input cannot be written as a block";
            return outcome;
        }
    }

    // The count as the file gives it back: a block written without one counts as one record.
    VDataBlock written;
    if (!written.Load(file, VHistory::BLOCK_TYPE, false))
    {
        outcome.failure = "the block written cannot be loaded";
        return outcome;
    }
    const std::uint64_t declared = written.GetRecordCount();
    // Released before the checks save a new history block into the same file.
    written.Clear();
    VHistory history;
    if (history.Load(file))
        CheckReadHistory(file, history, declared, outcome);
    else
        CheckRefusedHistory(file, history, bytes, outcome);
    if (outcome.failure.empty())
        CheckComment(file, outcome);
    return outcome;
}

std::vector<VFuzzSeed> MakeHistorySeeds()
{
    std::vector<VFuzzSeed> seeds;
    seeds.push_back(HistorySeed("created-notes-payload.hist", [](VBaseDataFile& file, VHistory& history) {
        Check(history.Add(file, OPERATION_FILE_CREATED, L"Файл создан программой live-3.12.4M"), "created");
        Check(history.AddText(file, L"Корректировка координат"), "note");
        Check(history.Add(file, OPERATION_REDECODED, L"Перерасчёт отступлений программой версии 3.12.5"), "redecoded");
        const std::uint8_t payload[] = {0x00, 0x7F, 0xFF};
        // Index 2 is the third record added above. Its payload includes a zero byte, so a reader
        // that stopped at zero would lose the rest.
        history.GetItem(2).SetData(payload, sizeof(payload));
    }));
    seeds.push_back(HistorySeed("empty-record.hist", [](VBaseDataFile& file, VHistory& history) {
        Check(history.AddText(file, L""), "empty");
    }));
    // The count in front still says what the whole block held, while the data is one byte short.
    VFuzzSeed cut = seeds.front();
    cut.name = "created-notes-payload-cut.hist";
    cut.bytes.pop_back();
    seeds.push_back(cut);
    const std::uint32_t none = 0;
    // The terminator is appended by hand, because joining a literal to a string drops the
    // literal's own.
    seeds.push_back({"comment.hist", std::string(reinterpret_cast<const char*>(&none), sizeof(none)) +
                                         "Комментарий к поездке" + '\0'});
    return seeds;
}
