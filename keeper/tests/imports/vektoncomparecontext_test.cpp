/*
 * Builds the context of a comparison from a database, a transaction, a package folder and a
 * registration function, and checks the comparator and the way choice it holds. The databases here
 * are never connected, since no comparison is started.
 */
#include "keeper/imports/vektoncomparecontext.h"

#include "dblib/connection/database.h"
#include "dblib/connection/transaction.h"
#include "keeper/imports/vektoncomparator.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

// Both pointers are required, and the constructor throws when either is null. The empty
// registration function is no reason for refusal, as the next case shows.
TEST(VektonCompareContextTest, RefusesAMissingDatabaseOrTransaction)
{
    const auto database = std::make_shared<VIBDatabase>();
    const auto transaction = std::make_shared<VIBTransaction>();
    EXPECT_ANY_THROW(VVektonCompareContext(nullptr, transaction, L"/tmp", {}));
    EXPECT_ANY_THROW(VVektonCompareContext(database, nullptr, L"/tmp", {}));
}

TEST(VektonCompareContextTest, TheComparatorHasTheRegisteredEntitiesAndThePackage)
{
    const auto database = std::make_shared<VIBDatabase>();
    const auto transaction = std::make_shared<VIBTransaction>();
    int registrations = 0;
    const VVektonCompareContext context(database, transaction, L"/data/package", [&](VVEKTON_Comparator& comparator) {
        ++registrations;
        // An empty comparison will do, because only the list of entities is looked at.
        comparator.Register(0, L"Нестандартные километры", {});
    });
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(context.comparator->GetEntities(),
              (std::map<std::int32_t, std::wstring>{{0, L"Нестандартные километры"}}));
    EXPECT_EQ(context.comparator->GetPackageFolder(), L"/data/package");
    EXPECT_EQ(context.database, database);
    EXPECT_EQ(context.transaction, transaction);
    EXPECT_EQ(context.dataFolder, L"/data/package");
    EXPECT_EQ(context.WayFilter, 0);
    EXPECT_TRUE(context.chosenEntities.empty());

    // An empty registration function is skipped; calling it would throw.
    const VVektonCompareContext bare(database, transaction, L"/data/package", {});
    EXPECT_TRUE(bare.comparator->GetEntities().empty());
}

// Items 0 to 2 are fixed choices and the pairs follow, so item 4 is the pair at index 4 - 3 = 1,
// way 2. A pair sets the filter to 3 and fills both codes.
TEST(VektonCompareContextTest, AChoiceReplacesTheEarlierOne)
{
    VVektonCompareContext context(std::make_shared<VIBDatabase>(), std::make_shared<VIBTransaction>(), L"/tmp", {});
    context.ways.pairs = {{"90001", "1"}, {"90001", "2"}};
    context.ChooseWay(4);
    EXPECT_EQ(context.WayFilter, 3);
    EXPECT_EQ(context.chosenDirectionCode, L"90001");
    EXPECT_EQ(context.chosenWayCode, L"2");
    // Going back to a fixed choice must also clear the codes of the earlier pair.
    context.ChooseWay(2);
    EXPECT_EQ(context.WayFilter, 2);
    EXPECT_EQ(context.chosenDirectionCode, L"");
    EXPECT_EQ(context.chosenWayCode, L"");
}
