/*
 * Checks the lookup that turns a direction code and a way code into the id of an adm_way row, and
 * makes the way, with its direction if need be, when the database has none. The tests run it on
 * the fixture's database and compare the id it hands back with a separate read of the tables. A
 * new direction takes its name and type from two maps of the context, while the id of a made way
 * goes into context.wayIds. That store has to follow the savepoints of the transaction, or it
 * would hand out ids of rows that were rolled back.
 */
#include "keeper/vekton/admwayprocessing.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/vekton/vektoncontextfixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using VLines = std::vector<std::wstring>;
using VRows = std::vector<std::vector<std::wstring>>;

class AdmWayProcessingTest : public VVektonContextTest
{
protected:
    // The way's id as the database holds it, "" when there is none.
    std::wstring StoredWayId(const std::wstring& direction, const std::wstring& way)
    {
        // The codes are bound as parameters, so a code such as 1' needs no escaping here.
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction,
                                         "select w.id from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                                         "where d.code = ? and w.code = ?",
                                         {VIBField::FromText(direction), VIBField::FromText(way)}, rows);
        // Two rows give "" just as none does, so a way stored twice also fails the comparison with
        // a made id. The classic locale groups no digits, which keeps the text comparable with the
        // id returned.
        return rows.GetRowCount() == 1 ? rows.GetValue(0, 0).ToString(std::locale::classic()) : L"";
    }
};

} // namespace

TEST_F(AdmWayProcessingTest, AnEmptyCodeIsRefusedBeforeAnyStatement)
{
    struct VCase
    {
        const wchar_t* direction;
        const wchar_t* way;
        const wchar_t* message;
    };
    // With both codes empty the message is about the direction, so the direction is tested before
    // the way.
    const VCase cases[] = {
        {L"", L"", L"AdmWayProcessing(): пустое направление"},
        {L"", L"1", L"AdmWayProcessing(): пустое направление"},
        {L"90001", L"", L"AdmWayProcessing(): пустой путь"},
    };
    for (const VCase& c : cases)
    {
        const VDebugLogCapture log;
        // A statement in a transaction never started would throw.
        VIBTransaction none;
        // A leftover value shows that a refusal clears the id and does not merely leave it
        // untouched.
        std::wstring id = L"stale";
        EXPECT_FALSE(AdmWayProcessing(context, id, c.direction, c.way, none));
        EXPECT_EQ(id, L"");
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), VLines{c.message});
    }
    EXPECT_TRUE(context.wayCache.empty());
}

TEST_F(AdmWayProcessingTest, AnExistingWayIsFoundAndTheWayMapLeftAlone)
{
    // Counted beforehand, so that an insert by a call that should just find the way shows as a
    // difference.
    const std::wstring ways = Count("adm_way");
    const VDebugLogCapture log;
    std::wstring id;
    ASSERT_TRUE(AdmWayProcessing(context, id, L"90001", L"2", transaction));
    EXPECT_EQ(id, L"1002");
    EXPECT_TRUE(context.wayCache.empty());
    EXPECT_EQ(Count("adm_way"), ways);
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    EXPECT_TRUE(log.LinesStartingWith(LOG_LEVEL_DEBUG, L"Создано").empty());
}

TEST_F(AdmWayProcessingTest, AMissingWayOfAKnownDirectionIsCreatedAndMapped)
{
    const std::wstring ways = Count("adm_way");
    const std::wstring directions = Count("adm_direction");
    const VDebugLogCapture log;
    std::wstring id;
    ASSERT_TRUE(AdmWayProcessing(context, id, L"90001", L"7", transaction));
    EXPECT_EQ(id, StoredWayId(L"90001", L"7"));
    EXPECT_NE(id, L"");
    // The way hangs on the existing row of direction 90001, id 1001; the count below confirms that
    // no second direction was made.
    EXPECT_EQ(Rows("select adm_direction_id from adm_way where code = '7'"), (VRows{{L"1001"}}));
    EXPECT_EQ(Count("adm_direction"), directions);
    // Count gives text, hence the conversion before one is added.
    EXPECT_EQ(WStringToInt(Count("adm_way")), WStringToInt(ways) + 1);
    // The key is the two codes with a spaced hyphen between them.
    EXPECT_EQ(context.wayIds.KeptWay(L"90001 - 7"), std::stoll(id));
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    // The "Создано" line announces a new direction; a new way under a known one writes none.
    EXPECT_TRUE(log.LinesStartingWith(LOG_LEVEL_DEBUG, L"Создано").empty());

    // Found the second time, the map as it was.
    std::wstring again;
    ASSERT_TRUE(AdmWayProcessing(context, again, L"90001", L"7", transaction));
    EXPECT_EQ(again, id);
    EXPECT_EQ(WStringToInt(Count("adm_way")), WStringToInt(ways) + 1);
}

TEST_F(AdmWayProcessingTest, AMissingDirectionIsCreatedWithTheNameAndTypeOfThePackage)
{
    struct VCase
    {
        std::wstring direction;
        std::wstring name;
        // -1 for none in the type map.
        int type;
    };
    const VCase cases[] = {
        {L"555", L"Новая станция", 1},
        {L"556", L"Новое направление", -1},
        // Quotes are characters of the codes and names, stored as typed.
        {L"9'0", L"Имя с ' кавычкой", 2},
    };
    for (const VCase& c : cases)
    {
        // The maps of the package hold UTF-8 while the lookup takes wide codes, so both the key
        // and the name are converted.
        context.directionNames[WStringToUtf8(c.direction)] = WStringToUtf8(c.name);
        if (c.type != -1)
            context.directionTypes[WStringToUtf8(c.direction)] = static_cast<std::int16_t>(c.type);
        const VDebugLogCapture log;
        std::wstring id;
        ASSERT_TRUE(AdmWayProcessing(context, id, c.direction, L"1'", transaction)) << WStringToUtf8(c.direction);
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction,
                                         "select d.id, d.name, d.enu_dir_type_id, w.id, w.code from adm_direction d "
                                         "join adm_way w on w.adm_direction_id = d.id where d.code = ?",
                                         {VIBField::FromText(c.direction)}, rows);
        // The join yields a row for each way of the direction, so a single row means one direction
        // of this code with one way under it.
        ASSERT_EQ(rows.GetRowCount(), 1u) << WStringToUtf8(c.direction);
        const auto text = [&](std::size_t column) { return rows.GetValue(0, column).ToString(std::locale::classic()); };
        EXPECT_EQ(text(1), c.name);
        // Without an entry in the type map the column holds -1, the same number that marks such a
        // case, so one comparison serves both kinds.
        EXPECT_EQ(text(2), std::to_wstring(c.type));
        EXPECT_EQ(text(3), id);
        EXPECT_EQ(text(4), L"1'");
        EXPECT_EQ(context.wayIds.KeptWay(c.direction + L" - 1'"), std::stoll(id));
        // One call makes one announcement, with quotes left as they are: for the third case the
        // line contains code ='9'0'.
        EXPECT_EQ(log.LinesStartingWith(LOG_LEVEL_DEBUG, L"Создано"),
                  VLines{L"Создано новое направление: id = '" + text(0) + L"', code ='" + c.direction + L"', name ='" +
                         c.name + L"'."});
        EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());

        // The quoted codes find what they made.
        std::wstring again;
        ASSERT_TRUE(AdmWayProcessing(context, again, c.direction, L"1'", transaction));
        EXPECT_EQ(again, id);
    }
}

TEST_F(AdmWayProcessingTest, ADirectionThePackageDoesNotNameIsNotCreated)
{
    // The two directions lack a name in different ways: 557 is missing from the map, 558 is there
    // with an empty text. Both have a type, which does not suffice to make them.
    context.directionNames = {{"558", ""}};
    context.directionTypes = {{"557", 0}, {"558", 0}};
    const std::wstring ways = Count("adm_way");
    const std::wstring directions = Count("adm_direction");
    for (const wchar_t* direction : {L"557", L"558"})
    {
        const VDebugLogCapture log;
        std::wstring id = L"stale";
        EXPECT_FALSE(AdmWayProcessing(context, id, direction, L"1", transaction));
        EXPECT_EQ(id, L"");
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                  VLines{L"ADM_DIRECTION.CODE " + std::wstring(direction) +
                         L" не существует. Создать невозможно - нет имени в ВЕКТОН."});
        EXPECT_TRUE(log.LinesStartingWith(LOG_LEVEL_DEBUG, L"Создано").empty());
    }
    // A refusal leaves neither a direction nor a way behind.
    EXPECT_EQ(Count("adm_way"), ways);
    EXPECT_EQ(Count("adm_direction"), directions);
    EXPECT_TRUE(context.wayCache.empty());
}

TEST_F(AdmWayProcessingTest, TheJournalsWayCacheIsLeftAlone)
{
    // The entry sits under the key form used for this way, so an id taken from the cache would be
    // 77, and a write to the cache would replace it.
    context.wayCache[L"90001 - 8"] = 77;
    std::wstring id;
    ASSERT_TRUE(AdmWayProcessing(context, id, L"90001", L"8", transaction));
    EXPECT_EQ(id, StoredWayId(L"90001", L"8"));
    EXPECT_EQ(context.wayCache.at(L"90001 - 8"), 77);
}

TEST_F(AdmWayProcessingTest, AnIdBeyondThirtyTwoBitsIsKeptAsMade)
{
    // The next id is above INT32_MAX, 2147483647; cut to 32 bits it would come back as
    // -1294967296.
    copy.Run({"alter table adm_way alter column id restart with 3000000000"});
    std::wstring id;
    ASSERT_TRUE(AdmWayProcessing(context, id, L"90001", L"9", transaction));
    EXPECT_EQ(id, StoredWayId(L"90001", L"9"));
    // Shows that the restart took effect; with a small id the other comparisons would prove
    // nothing about the width.
    EXPECT_GT(std::stoll(id), std::int64_t{INT32_MAX});
    EXPECT_EQ(context.wayIds.KeptWay(L"90001 - 9"), std::stoll(id));
}

TEST_F(AdmWayProcessingTest, AFailureOfTheDatabaseLayerPassesToTheCaller)
{
    VIBTransaction other;
    // A connection of its own, so that dropping it leaves the fixture's database usable.
    const std::shared_ptr<VIBDatabase> lost = copy.Connect();
    // Started while the connection is still up, so the exception below comes from the lost
    // connection and not from a transaction that never began.
    lost->StartTransaction(other);
    VVektonImportContext onLost(lost, std::make_shared<VIBTransaction>(), folder.GetPath(), L"bpd_17_2024");
    lost->Disconnect();
    std::wstring id;
    // The exception is not turned into a false result, which would look like a refused code.
    EXPECT_THROW(AdmWayProcessing(onLost, id, L"90001", L"1", other), VException);
    EXPECT_TRUE(onLost.wayCache.empty());
}

TEST_F(AdmWayProcessingTest, AWayMadeAfterASavepointRolledBackToIsMadeAgain)
{
    // The savepoints around the making of the way: opened in order, then each ended, innermost
    // first, rolled back (true) or released (false).
    struct VCase
    {
        const char* name;
        std::vector<bool> rolledBack;
        bool madeAgain;
    };
    const VCase cases[] = {
        {"rolled back", {true}, true},
        {"released", {false}, false},
        {"inner released, outer rolled back", {false, true}, true},
        {"inner rolled back, outer released", {true, false}, true},
        {"both released", {false, false}, false},
    };
    // A way of the fixture's direction, and one whose direction is made with it.
    context.directionNames["555"] = "Новая станция";
    const std::vector<std::wstring> directions = {L"90001", L"555"};
    // Index 0 is the outer savepoint; a case of depth 1 uses WAY_OUTER alone.
    const std::vector<std::string> names = {"WAY_OUTER", "WAY_INNER"};
    for (const std::wstring& direction : directions)
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(c.name + (" on " + WStringToUtf8(direction)));
            const std::size_t depth = c.rolledBack.size();
            for (std::size_t i = 0; i < depth; ++i)
                context.wayIds.Savepoint(*database, transaction, names[i]);
            std::wstring made;
            ASSERT_TRUE(AdmWayProcessing(context, made, direction, L"7", transaction));
            // Names are walked from the last opened to the first, flags from the front. For
            // {false, true}, WAY_INNER is released, then WAY_OUTER is rolled back, which also
            // undoes what the inner one had passed on.
            for (std::size_t i = depth; i > 0; --i)
            {
                if (c.rolledBack[depth - i])
                    context.wayIds.RollbackToSavepoint(*database, transaction, names[i - 1]);
                // Rolling back to a savepoint leaves the savepoint itself in place, so it is
                // released in both cases.
                context.wayIds.ReleaseSavepoint(*database, transaction, names[i - 1]);
            }
            EXPECT_EQ(StoredWayId(direction, L"7"), c.madeAgain ? L"" : made);

            std::wstring again;
            ASSERT_TRUE(AdmWayProcessing(context, again, direction, L"7", transaction));
            EXPECT_EQ(again, StoredWayId(direction, L"7"));
            // A rollback does not give identity values back, so a way made again has a new id.
            EXPECT_EQ(again != made, c.madeAgain);
            // The way goes before the direction it refers to.
            Run("delete from adm_way where code = '7'");
            Run("delete from adm_direction where code = '555'");
            // A way deleted past the lookup is still the kept one: the map is what spares the
            // statement.
            std::wstring kept;
            ASSERT_TRUE(AdmWayProcessing(context, kept, direction, L"7", transaction));
            EXPECT_EQ(kept, again);
            // Without this the next case would be handed the id of the deleted way and make
            // nothing.
            context.wayIds.Clear();
        }
}
