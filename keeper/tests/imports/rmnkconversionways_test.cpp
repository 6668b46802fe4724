/*
 * Checks how RmnkAdmWayProcessing turns a key such as "90001 - 2" into the id of an adm_way row.
 * The tests call it with the fixture's shared context and compare the returned id, the stored rows
 * and the captured log lines. A way that exists is looked up. A missing one is inserted, and its
 * direction too if that is missing and context.directionNames holds a name for the key. Without
 * such a name the call fails and both tables keep their row counts.
 */
#include "keeper/imports/rmnkconversionways.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/imports/rmnkconversionchoices.h"
#include "keeper/tests/imports/importdatabase.h"

#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <string>
#include <vector>

namespace
{

using VLines = std::vector<std::wstring>;

// The conversion's context over the base fixture's database and transaction.
class RmnkAdmWayProcessingTest : public VImportDatabaseTest
{
protected:
    RmnkAdmWayProcessingTest()
    {
        // The aliasing constructor used below pairs the transaction's address with an empty owner,
        // so the pointer is not null yet has no use count, and dropping it deletes nothing.
        context.database = database;
        // The fixture owns the transaction; the context only refers to it.
        context.transaction = std::shared_ptr<VIBTransaction>(std::shared_ptr<VIBTransaction>(), &transaction);
    }

    // Direction id, direction name, way id and way code of the rows of the codes.
    std::vector<std::vector<std::wstring>> Stored(const std::wstring& direction, const std::wstring& way)
    {
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction,
                                         "select d.id, d.name, w.id, w.code from adm_direction d "
                                         "join adm_way w on w.adm_direction_id = d.id where d.code = ? and w.code = ?",
                                         {VIBField::FromText(direction), VIBField::FromText(way)}, rows);
        // No match gives an empty outer vector, so a caller has to check the size before it
        // indexes the first row.
        std::vector<std::vector<std::wstring>> texts(rows.GetRowCount());
        for (std::size_t r = 0; r < rows.GetRowCount(); ++r)
            for (std::size_t c = 0; c < rows.GetColumnCount(); ++c)
                texts[r].push_back(rows.GetValue(r, c).ToString(std::locale::classic()));
        return texts;
    }

    std::wstring Count(const std::string& table) { return Rows("select count(*) from " + table).at(0).at(0); }

    VRmnkTablesChoices context;
};

} // namespace

TEST_F(RmnkAdmWayProcessingTest, AnExistingWayIsFoundByItsJoinedCodes)
{
    // A direction code that holds the separator itself.
    Run("insert into adm_direction (id, code, name) values (9701, '7 - 7', 'Разделитель')");
    // Direction "7 - 7" and way "1" join to "7 - 7 - 1". A split at the first separator would give
    // "7" and "7 - 1" instead, so row 9702 is found only by comparing the joined codes.
    Run("insert into adm_way (id, adm_direction_id, code) values (9702, 9701, '1')");
    const std::wstring ways = Count("adm_way");
    for (const auto& [key, expected] : {std::pair{L"90001 - 2", L"1002"}, std::pair{L"7 - 7 - 1", L"9702"}})
    {
        std::wstring id;
        ASSERT_TRUE(RmnkAdmWayProcessing(context, id, key)) << WStringToUtf8(key);
        EXPECT_EQ(id, expected);
    }
    // An unchanged count shows that both ids came from a lookup and not from an insert.
    EXPECT_EQ(Count("adm_way"), ways);
}

TEST_F(RmnkAdmWayProcessingTest, AMissingWayIsCreatedUnderItsDirection)
{
    struct VCase
    {
        std::wstring key;
        std::wstring direction;
        std::wstring way;
        // The name the export gives; empty for a direction the database holds.
        std::wstring name;
    };
    const VCase cases[] = {
        {L"90001 - 9", L"90001", L"9", L""},
        // The key splits at its first separator.
        {L"777 - 1 - 2", L"777", L"1 - 2", L"Новое направление"},
        {L"9'0 - 1'", L"9'0", L"1'", L"Имя с ' кавычкой"},
    };
    for (const VCase& c : cases)
    {
        // The name is filed under the whole key, not under the direction code, and it stays in the
        // context for the later cases.
        if (!c.name.empty())
            context.directionNames[c.key] = c.name;
        const VDebugLogCapture log;
        std::wstring id;
        ASSERT_TRUE(RmnkAdmWayProcessing(context, id, c.key)) << WStringToUtf8(c.key);
        const auto stored = Stored(c.direction, c.way);
        ASSERT_EQ(stored.size(), 1u) << WStringToUtf8(c.key);
        EXPECT_EQ(stored[0][2], id);
        EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
        if (c.name.empty())
        {
            // Direction 1001 is there before the call, so only the way is new and no creation of a
            // direction is logged.
            EXPECT_EQ(stored[0][0], L"1001");
            EXPECT_TRUE(log.LinesStartingWith(LOG_LEVEL_DEBUG, L"Создано").empty());
        }
        else
        {
            EXPECT_EQ(stored[0][1], c.name);
            EXPECT_EQ(log.LinesStartingWith(LOG_LEVEL_DEBUG, L"Создано"),
                      VLines{L"Создано новое направление: id = '" + stored[0][0] + L"', code = '" + c.direction +
                             L"', name = '" + c.name + L"'."});
        }
        // The second call has to find the row that the first one inserted, even where the way code
        // holds a separator or a quote.
        std::wstring again;
        ASSERT_TRUE(RmnkAdmWayProcessing(context, again, c.key));
        EXPECT_EQ(again, id);
    }
}

TEST_F(RmnkAdmWayProcessingTest, ADirectionTheExportDoesNotNameIsNotCreated)
{
    // Key "779 - 1" has an entry with an empty name and "778 - 1" has no entry. Both give the same
    // error, so an empty name counts as none.
    context.directionNames = {{L"779 - 1", L""}};
    const std::wstring ways = Count("adm_way");
    const std::wstring directions = Count("adm_direction");
    struct VCase
    {
        const wchar_t* key;
        const wchar_t* message;
    };
    const VCase cases[] = {
        {L"778 - 1", L"ADM_DIRECTION.CODE \"778\" не существует. Создать невозможно - нет имени в БД РМН-К."},
        {L"779 - 1", L"ADM_DIRECTION.CODE \"779\" не существует. Создать невозможно - нет имени в БД РМН-К."},
        {L"780", L"RmnkAdmWayProcessing(): в ключе \"780\" нет кода пути"},
    };
    for (const VCase& c : cases)
    {
        const VDebugLogCapture log;
        // The value set beforehand shows that a failed call clears the id.
        std::wstring id = L"stale";
        EXPECT_FALSE(RmnkAdmWayProcessing(context, id, c.key));
        EXPECT_EQ(id, L"");
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), VLines{c.message});
    }
    EXPECT_EQ(Count("adm_way"), ways);
    EXPECT_EQ(Count("adm_direction"), directions);
}
