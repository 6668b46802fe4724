/*
 * Reads numbered records out of the key/value store: GetFpoRecordCount bounds the loop, and a
 * VFpoRecord per index builds the key of each field and asks the store for it with a default.
 */
#include "calclib/lirs/lirsfpo.h"

#include "baselib/log/log.h"
#include "t6flib/multidata/multidata.h"

#include <string>
#include <utility>

std::int64_t GetFpoRecordCount(const VMultiData& store, const std::wstring& key)
{
    const std::int64_t count = store.GetInt(key, 0);
    if (count < 1)
        return 0;
    // Values below 1 have already returned, so the cast to unsigned cannot turn a negative count
    // into a huge one. A count of 600 in a store of 500 entries is refused.
    if (count > MAX_FPO_RECORD_COUNT || static_cast<std::uint64_t>(count) > store.GetCount())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Число записей " << key << L" слишком велико: " << std::to_wstring(count)
                                    << L", записи не выгружены";
        return 0;
    }
    return count;
}

VFpoRecord::VFpoRecord(const VMultiData& store, std::wstring prefix, std::uint64_t index)
    : store(store), prefix(std::move(prefix)), index(index)
{
}

// Returns the record's one reused buffer, which the next call overwrites, so the reference must be
// used before another field is read.
const std::wstring& VFpoRecord::Key(std::wstring_view field) const
{
    MakeMultiDataKey(key, prefix, index, field);
    return key;
}

bool VFpoRecord::Has(std::wstring_view field) const
{
    return store.Has(Key(field));
}

std::int64_t VFpoRecord::Int(std::wstring_view field) const
{
    return store.GetInt(Key(field), 0);
}

double VFpoRecord::Double(std::wstring_view field) const
{
    return store.GetDouble(Key(field), 0);
}

std::wstring VFpoRecord::Text(std::wstring_view field) const
{
    return store.GetString(Key(field), L"");
}

const VSpeeds& VFpoRecord::Speeds(std::wstring_view field) const
{
    return store.GetSpeeds(Key(field));
}

const VPicture& VFpoRecord::Picture(std::wstring_view field) const
{
    return store.GetPicture(Key(field));
}
