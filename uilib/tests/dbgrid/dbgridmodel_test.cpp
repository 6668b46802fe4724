/*
 * Loads selects from a test database into the grid's model and compares the texts, columns and
 * rows it then holds. The fixture connects the database and leaves the transaction unstarted, so a
 * test can tell from its handle whether a load began reading. Loads that are refused, skipped or
 * find no rows are checked for what they leave in the model. The last test needs no database.
 */
#include "uilib/dbgrid/dbgridmodel.h"

#include "uilib/tests/dbgrid/gridtables.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>

namespace
{

class DBGridModelTest : public ::testing::Test
{
protected:
    VGridTables tables;
    // Initialised from the tables, so it must stay declared after them; the transaction and the
    // model are then destroyed before the connection.
    std::shared_ptr<VIBDatabase> database = tables.Connect();
    VIBTransaction transaction;
    // Russian dates with classic numbers: a day shows as 16.12.2026, while an amount keeps its
    // point, 12.50. Constructing the locale throws where ru_RU.utf8 is not installed.
    VDBGridModel model{std::locale(std::locale("ru_RU.utf8"), std::locale::classic(), std::locale::numeric)};
};

TEST_F(DBGridModelTest, EveryColumnTypeShowsItsText)
{
    model.Load(*database, transaction, L"select ID, NAME, AMOUNT, RATIO, BIG as LARGE, DAY_, MOMENT, NOTE "
                                       L"from GRID_T order by ID", false);
    EXPECT_NE(0u, transaction.handle) << "the load starts the reading transaction";
    ASSERT_EQ(8u, model.GetColumnCount());
    // The label follows the alias of the select, while the qualified name keeps the table and the
    // real column.
    EXPECT_EQ(L"LARGE", model.GetColumns()[4].label);
    EXPECT_EQ(L"GRID_T.BIG", model.GetColumns()[4].qualifiedName);
    // The low bit of a Firebird type code marks a column that may be NULL, hence the added 1.
    EXPECT_EQ(SQL_TYPE_DATE + 1, model.GetColumns()[5].type);
    ASSERT_EQ(3u, model.GetRowCount());

    const std::vector<std::wstring> first = {L"1", L"Первый", L"12.50", L"3", L"1234567890123",
                                             L"16.12.2026", L"16.12.2026 10:20:30", L"короткий"};
    EXPECT_EQ(first, model.GetRow(0));
    const std::vector<std::wstring> second = {L"2", L"", L"", L"2.5", L"-7", L"", L"", L""};
    EXPECT_EQ(second, model.GetRow(1));
    EXPECT_EQ(L"O'Brien", model.GetText(2, 1));
    EXPECT_EQ(std::wstring(DBGridBlobLimit, L'x'), model.GetText(2, 7));
}

TEST_F(DBGridModelTest, AnUnsupportedTypeEndsTheLoadWithTheRowsBefore)
{
    try
    {
        model.Load(*database, transaction, L"select ID, FLAG from GRID_B order by ID", false);
        FAIL() << "a BOOLEAN column is refused";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(L"Тип данных не поддерживается.", error.GetMessage());
    }
    ASSERT_EQ(2u, model.GetColumnCount());
    // The first row's flag is NULL, which every type shows as empty.
    ASSERT_EQ(1u, model.GetRowCount());
    EXPECT_EQ(L"1", model.GetText(0, 0));
}

TEST_F(DBGridModelTest, NothingIsReadWithoutASelectOrAConnection)
{
    model.Load(*database, transaction, L"", false);
    EXPECT_EQ(0u, model.GetColumnCount());
    EXPECT_EQ(0u, transaction.handle);

    VIBDatabase detached;
    model.Load(detached, transaction, L"select ID from GRID_K", false);
    EXPECT_EQ(0u, model.GetColumnCount());
}

TEST_F(DBGridModelTest, AQueryWithoutRowsGivesItsColumns)
{
    model.Load(*database, transaction, L"select ID, NAME from GRID_K where ID < 0", true);
    EXPECT_EQ(2u, model.GetColumnCount());
    EXPECT_EQ(0u, model.GetRowCount());
}

TEST_F(DBGridModelTest, TheSelectReadsTheRowsOfItsKeys)
{
    struct VKeyCase
    {
        std::vector<std::wstring> keys;
        std::vector<std::wstring> names;
    };
    // Key n stands for '$KEY_#n'. Pasted into the statement, the last key would give NAME='' or
    // ''='', which holds for every row; bound as a value it finds none.
    const std::vector<VKeyCase> cases = {
        {{L"2", L"три"}, {L"два", L"три"}},
        {{L"4", L"O'Brien"}, {L"четыре"}},
        // An empty key matches nothing; a quote in a key is a value, not text of the statement.
        {{L"", L"' or ''='"}, {}},
    };
    for (const VKeyCase& test : cases)
    {
        // The keys must be set before the load that uses them. One model serves all cases, so rows
        // left from an earlier load would show up in the names.
        model.SetKeys(test.keys);
        model.Load(*database, transaction, L"select NAME from GRID_K where ID='$KEY_#0' or NAME='$KEY_#1' order by ID",
                   false);
        std::vector<std::wstring> names;
        for (std::size_t row = 0; row < model.GetRowCount(); ++row)
            names.push_back(model.GetText(row, 0));
        EXPECT_EQ(test.names, names) << test.keys[1];
    }
}

TEST(DBGridRowLoaderTest, ALoaderWithoutAModelRefusesRows)
{
    // The row pointers are null too, so the loader has to refuse before it looks at the row.
    VIBDataHandlerGRID loader(nullptr);
    XSQLDA descriptor{};
    try
    {
        loader.AddRow(&descriptor, nullptr, nullptr);
        FAIL() << "a loader without a model must refuse";
    }
    catch (const std::exception& error)
    {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("Null pointer ["));
    }
}

} // namespace
