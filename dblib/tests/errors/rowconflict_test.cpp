#include "dblib/errors/enginefailure.h"
#include "dblib/errors/rowconflict.h"

#include <gtest/gtest.h>

#include <vector>

// The engine's failures that another transaction causes, in the chains the engine reports them:
// a lock code anywhere in the chain outweighs a key code; nothing else is a conflict.
TEST(RowConflictTest, TheCodesOfTheChainTellTheConflict)
{
    struct Case
    {
        std::vector<ISC_STATUS> codes;
        VRowConflict conflict;
    };
    const Case cases[] = {
        {{isc_lock_conflict, isc_update_conflict, isc_concurrent_transaction}, VRowConflict::Lock},
        {{isc_deadlock, isc_update_conflict, isc_concurrent_transaction}, VRowConflict::Lock},
        {{isc_lock_timeout, isc_update_conflict}, VRowConflict::Lock},
        {{isc_update_conflict}, VRowConflict::Lock},
        {{isc_unique_key_violation}, VRowConflict::Key},
        {{isc_unique_key_violation, isc_lock_timeout}, VRowConflict::Lock},
        {{isc_no_dup}, VRowConflict::None},
        {{isc_check_constraint}, VRowConflict::None},
        {{isc_network_error, isc_net_read_err}, VRowConflict::None},
        {{}, VRowConflict::None},
    };
    for (const Case& c : cases)
    {
        std::vector<ISC_STATUS> status;
        for (const ISC_STATUS code : c.codes)
            status.insert(status.end(), {isc_arg_gds, code});
        status.push_back(isc_arg_end);
        const bool failure = !c.codes.empty();
        EXPECT_EQ(c.conflict, FindRowConflict(c.codes)) << (failure ? c.codes.front() : 0);
        if (failure)
        {
            EXPECT_EQ(c.conflict, FindRowConflict(status.data())) << c.codes.front();
            const VEngineException thrown(L"Не удалось выполнить запрос.", status.data(), V_SOURCE);
            EXPECT_EQ(c.conflict, FindRowConflict(static_cast<const VException&>(thrown))) << c.codes.front();
        }
    }
    // A failure that never reached the engine carries no codes.
    EXPECT_EQ(VRowConflict::None, FindRowConflict(VSimpleException(L"Нет активной транзакции.", L"", V_SOURCE)));
}

// The key of a unique key violation is the constraint the engine names first.
TEST(RowConflictTest, TheKeyIsTheConstraintOfTheViolation)
{
    const ISC_STATUS violation[] = {isc_arg_gds, isc_unique_key_violation, isc_arg_string,
                                    reinterpret_cast<ISC_STATUS>("UNQ_TRAIL"), isc_arg_string,
                                    reinterpret_cast<ISC_STATUS>("MSR_TRAIL"), isc_arg_end};
    EXPECT_EQ(FindConflictKey(violation), "UNQ_TRAIL");
    const ISC_STATUS deadlock[] = {isc_arg_gds, isc_deadlock, isc_arg_gds, isc_update_conflict, isc_arg_end};
    EXPECT_EQ(FindConflictKey(deadlock), "");
    const ISC_STATUS success[] = {isc_arg_gds, 0, isc_arg_end};
    EXPECT_EQ(FindConflictKey(success), "");
}
