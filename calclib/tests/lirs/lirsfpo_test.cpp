/*
 * Feeds GetFpoRecordCount small stores built in memory and checks both the number it returns and
 * what it logs. The cases fall into accepted counts, values that are missing or of another type,
 * and counts too large for the store. A captured debug log separates a quiet zero from a refusal,
 * since both return 0.
 */
#include "calclib/lirs/lirsfpo.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

const wchar_t* const KEY = L"grkfpo.deviations.recCount";

// The count under KEY and `records` records of one key each.
VMultiData Store(std::int64_t count, int records)
{
    VMultiData store;
    store.SetInt(KEY, count);
    // Every record adds one entry, so with the count itself the store holds records + 1 entries,
    // the figure the large counts are measured against.
    for (int i = 0; i < records; ++i)
        store.SetInt(L"grkfpo.deviations." + std::to_wstring(i) + L".dcode", 1);
    return store;
}

TEST(LirsFpoRecordCount, CountsBelowOneGiveNoRecordsAndOthersTheirNumber)
{
    struct Case
    {
        std::int64_t stored;
        int records;
        std::int64_t count;
    };
    const Case cases[] = {
        {0, 0, 0},
        {-1, 2, 0},
        {-5, 0, 0},
        {std::numeric_limits<std::int64_t>::min(), 0, 0},
        {1, 1, 1},
        {3, 3, 3},
        // The count key is an entry too: two records and the count hold three entries.
        {3, 2, 3},
    };
    for (const Case& c : cases)
    {
        const VMultiData store = Store(c.stored, c.records);
        const VDebugLogCapture log;
        EXPECT_EQ(c.count, GetFpoRecordCount(store, KEY)) << c.stored;
        EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty()) << c.stored;
    }
}

TEST(LirsFpoRecordCount, AbsentOrNotAnIntegerIsNone)
{
    VMultiData store;
    EXPECT_EQ(0, GetFpoRecordCount(store, KEY));
    // The text holds a plain number and the double below is whole, yet neither is converted: the
    // value must be stored as an integer.
    store.SetString(KEY, L"12");
    EXPECT_EQ(0, GetFpoRecordCount(store, KEY));
    store.SetDouble(KEY, 12);
    EXPECT_EQ(0, GetFpoRecordCount(store, KEY));
}

TEST(LirsFpoRecordCount, AbsurdCountIsRefusedWithAnErrorNamingKeyAndCount)
{
    struct Case
    {
        std::int64_t stored;
        int records;
        std::wstring error;
    };
    // Each count exceeds the entries of its store, which are 4, 1, 3 and 11 in this order.
    const Case cases[] = {
        {1000001, 3, L"Число записей grkfpo.deviations.recCount слишком велико: 1000001, записи не выгружены"},
        {std::numeric_limits<std::int64_t>::max(), 0,
         L"Число записей grkfpo.deviations.recCount слишком велико: 9223372036854775807, записи не выгружены"},
        // More records than the store has entries.
        {4, 2, L"Число записей grkfpo.deviations.recCount слишком велико: 4, записи не выгружены"},
        {500000, 10, L"Число записей grkfpo.deviations.recCount слишком велико: 500000, записи не выгружены"},
    };
    for (const Case& c : cases)
    {
        const VMultiData store = Store(c.stored, c.records);
        const VDebugLogCapture log;
        EXPECT_EQ(0, GetFpoRecordCount(store, KEY)) << c.stored;
        // Comparing the whole list also proves that a refusal logs exactly one error line.
        EXPECT_EQ(std::vector<std::wstring>{c.error}, log.LinesOf(LOG_LEVEL_ERROR)) << c.stored;
    }
}

} // namespace
