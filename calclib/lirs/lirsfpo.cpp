#include "calclib/lirs/lirsfpo.h"

#include "baselib/log/log.h"
#include "t6flib/multidata/multidata.h"

#include <string>

std::int64_t GetFpoRecordCount(const VMultiData& store, const std::wstring& key)
{
    const std::int64_t count = store.GetInt(key, 0);
    if (count < 1)
        return 0;
    if (count > MAX_FPO_RECORD_COUNT || static_cast<std::uint64_t>(count) > store.GetCount())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Число записей " << key << L" слишком велико: " << std::to_wstring(count)
                                    << L", записи не выгружены";
        return 0;
    }
    return count;
}
