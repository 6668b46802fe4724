/*
 * Keeps a trip's operation records in memory between one read of the history block and a rewrite
 * of the whole block. Adding goes through LoadOrStart, which calls Load and falls back to an empty
 * history when the file has no block. New records stay in memory until Save is called. The loaded
 * flag marks the records as complete, and a failed read leaves both the flag and the records
 * unchanged.
 */
#include "calclib/history/history.h"

#include "calclib/parameters/listblock.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>
#include <cstring>
#include <regex>

namespace {

constexpr std::int32_t RECORD_VERSION = 1;

// Reads the block's declared number of records; the failure text, or null when every record
// was read and they fill the block exactly.
const wchar_t* ReadRecords(VDataBlock& block, std::vector<VOperationRecord>& records)
{
    const std::uint64_t count = block.GetRecordCount();
    // A record takes at least 28 bytes, so 100 bytes of data can hold 3 at most. Checking this
    // first keeps a damaged count from reaching reserve.
    if (count > block.GetDataSize() / VOperationRecord::FIXED_SIZE)
        return statustext::UNEXPECTED_END;
    records.reserve(static_cast<std::size_t>(count));
    std::uint64_t offset = 0;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        VOperationRecord record;
        if (!record.Read(block, offset))
            return statustext::UNEXPECTED_END;
        records.push_back(std::move(record));
    }
    return offset == block.GetDataSize() ? nullptr : statustext::BAD_BLOCK;
}

} // namespace

bool VHistory::AddText(VBaseDataFile& file, const std::wstring& text)
{
    return Add(file, OPERATION_NOTE, text);
}

bool VHistory::LoadOrStart(VBaseDataFile& file)
{
    if (Load(file))
        return true;
    if (!file.IsOpen())
    {
        status = statustext::FILE_NOT_LOADED;
        return false;
    }
    // A block is present, so Load has already put its reason into the status, which is kept for
    // the caller.
    if (file.FindBlock(BLOCK_TYPE, 0) >= 0)
        return false;
    // Nothing stored yet: the history of the file starts here.
    loaded = true;
    status.clear();
    return true;
}

bool VHistory::Add(VBaseDataFile& file, std::int32_t code, const std::wstring& text)
{
    if (!LoadOrStart(file))
        return false;
    VOperationRecord record;
    record.time.Now();
    record.code = code;
    record.text = text;
    records.push_back(std::move(record));
    return true;
}

std::wstring VHistory::GetProgramVersions() const
{
    const auto created = std::find_if(records.begin(), records.end(), [](const VOperationRecord& record) {
        return record.code == OPERATION_FILE_CREATED;
    });
    if (created == records.end())
        return {};
    // The program's name and a hyphen, or the word before the version in the text.
    static const std::pair<std::wregex, std::size_t> versionForms[] = {
        {std::wregex(L"live-3\\.[0-9]+\\.[0-9]+M?"), 5},
        {std::wregex(L"версии 3\\.[0-9]+\\.[0-9]+M?"), 7},
    };
    // The live form is tried first wherever it stands in the text. The prefix length is cut from
    // the match: "live-3.12.4M" loses 5 characters and gives "3.12.4M".
    for (const auto& [form, prefix] : versionForms)
    {
        std::wsmatch match;
        if (std::regex_search(created->text, match, form))
            return match.str().substr(prefix);
    }
    return {};
}

bool VHistory::Load(VBaseDataFile& file)
{
    // Once loaded, the file passed in is not looked at again, so one object must be used with one
    // trip file.
    if (loaded)
        return true;
    if (!file.IsOpen() || file.FindBlock(BLOCK_TYPE, 0) < 0)
        return false;
    VDataBlock block;
    // Records are gathered here and moved into the member only after the whole block has been
    // accepted. They own copies of their text and payload, so the block can be released before
    // that.
    std::vector<VOperationRecord> stored;
    std::wstring failure;
    if (LoadParameterBlock(block, file, BLOCK_TYPE, failure))
    {
        if (const wchar_t* refusal = ReadRecords(block, stored))
            failure = refusal;
    }
    // A refused block's mapping is not kept either.
    ReleaseParameterBlock(block, file, BLOCK_TYPE);
    if (!failure.empty())
    {
        status = failure;
        return false;
    }
    records = std::move(stored);
    loaded = true;
    status.clear();
    return true;
}

bool VHistory::Save(VBaseDataFile& file) const
{
    if (records.empty())
        return false;
    // The records vary in length, so they are written out first to learn the size that Create
    // needs.
    std::string bytes;
    for (const VOperationRecord& record : records)
        record.Write(bytes);
    VDataBlock block;
    if (!block.Create(BLOCK_TYPE, ELEMENT_USER_DEFINED, bytes.size(), records.size(), 0, RECORD_VERSION, false, false))
        return false;
    std::memcpy(block.GetData(), bytes.data(), bytes.size());
    return block.Save(file);
}
