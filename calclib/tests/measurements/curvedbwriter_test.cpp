/*
 * Checks the layer that curve loading uses to reach the database: which table and reference column
 * belong to a role in each family of curves, how the kind of a plan element is looked up, and what
 * error text a failed statement leaves. A writer is made for a family over a data set, a database
 * and a transaction. The naming tests need no running transaction, while the failure test starts
 * one, fills the statement builder, executes and reads the error, in that order.
 */
#include "calclib/measurements/curvedbwriter.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/database.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The table of each role for the main-way, station-way, model and planned-speed families; "-"
// where the family has none.
const std::array<std::array<const char*, 4>, CURVE_TABLE_KIND_COUNT> TABLES = {{
    {"msr_trail", "stw_trail", "msr_trail", "speed_sections"},
    {"msr_plan_elem", "stw_plan_elem", "msr_plan_elem_model", "-"},
    {"msr_curve", "stw_curve", "msr_curve_model", "speed_curve_estim"},
    {"msr_curve_mark", "stw_curve_mark", "msr_curve_mark_model", "speed_curve_mark"},
    {"msr_elcurve", "stw_elcurve", "msr_elcurve_model", "speed_elcurve_estim"},
    {"msr_curve_anp_tr", "-", "msr_curve_model_anp_tr", "-"},
    {"msr_elcurve_anp_tr", "-", "msr_elcurve_model_anp_tr", "-"},
    {"msr_curve_spdarea_prk", "stw_curve_spdarea_prk", "msr_curve_model_spdarea", "speed_curve_spdarea"},
    {"msr_curve_spdarea_tr", "-", "msr_curve_model_spdarea_tr", "-"},
    {"msr_elcurve_spdarea_prk", "stw_elcurve_spdarea_prk", "msr_elcurve_model_spdarea", "speed_elcurve_spdarea"},
    {"msr_elcurve_spdarea_tr", "-", "msr_elcurve_model_spdarea_tr", "-"},
    {"msr_curve_picket_spd_prk", "stw_curve_picket_spd_prk", "-", "speed_curve_picket_spd"},
    {"msr_curve_picket_wear", "-", "-", "-"},
    {"msr_rails_length", "-", "-", "-"},
    {"msr_wear_density", "-", "-", "-"},
    {"msr_wear_oversteps", "-", "-", "-"},
    {"msr_wear_unload_oversteps", "-", "-", "-"},
    {"msr_ext_wear_oversteps", "-", "-", "-"},
    {"msr_spd_vspr", "-", "-", "-"},
    {"-", "-", "msr_line_elem_model", "-"},
    {"msr_wear_len", "-", "-", "-"},
}};

// The database is declared before the transaction, and members are destroyed in reverse order, so
// the transaction goes first.
class CurveDbWriterTest : public testing::Test
{
protected:
    VCurveDbWriter MakeWriter(std::int32_t kind) const
    {
        // The trip number 17 stands for no row; no test here writes anything that refers to it.
        return VCurveDbWriter(kind, dataSet, db.GetDatabase(), transaction, 17, true);
    }

    VMeasurementDatabase db;
    boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    // Mutable because MakeWriter is const and still has to hand the writer a transaction it can
    // work with.
    mutable VIBTransaction transaction;
};

// A role that a family lacks gives the family's own error text and not an empty name, so a
// statement built with it fails and shows which family was asked. A kind that is no family gives
// one common text for every role.
TEST_F(CurveDbWriterTest, TableMapOfEveryFamily)
{
    const struct
    {
        std::int32_t kind;
        // The position of the family in each row of TABLES.
        std::size_t column;
        std::string missing;
    } families[] = {
        {CURVE_DB_MAIN, 0, "(BAD TABLE FOR MAGISTRAL CURVES)"},
        {CURVE_DB_STATION, 1, "(BAD TABLE FOR STATION CURVES)"},
        {CURVE_DB_MODEL, 2, "(BAD TABLE FOR MODEL CURVES)"},
        {CURVE_DB_PLANNED, 3, "(BAD TABLE FOR SPEED CURVES)"},
    };
    for (const auto& family : families)
    {
        const VCurveDbWriter writer = MakeWriter(family.kind);
        for (int table = 0; table < CURVE_TABLE_KIND_COUNT; ++table)
        {
            const std::string expected = TABLES[static_cast<std::size_t>(table)][family.column];
            EXPECT_EQ(writer.GetTableName(table), expected == "-" ? family.missing : expected)
                << family.kind << " " << table;
        }
        // The first number past the roles and a negative one must be caught like a missing table,
        // not looked up outside the map.
        EXPECT_EQ(writer.GetTableName(CURVE_TABLE_KIND_COUNT), family.missing);
        EXPECT_EQ(writer.GetTableName(-1), family.missing);
    }
    // The column that refers to a table is the table's name in that family with _id added, so the
    // model curves have msr_curve_model_id.
    EXPECT_EQ(MakeWriter(CURVE_DB_MAIN).GetReferenceColumn(CURVE_TABLE_OWNER), "msr_trail_id");
    EXPECT_EQ(MakeWriter(CURVE_DB_MODEL).GetReferenceColumn(CURVE_TABLE_CURVE), "msr_curve_model_id");
    for (std::int32_t kind : {3, 5, -1})
    {
        const VCurveDbWriter writer = MakeWriter(kind);
        for (int table = 0; table < CURVE_TABLE_KIND_COUNT; ++table)
            EXPECT_EQ(writer.GetTableName(table), "(BAD CURVE TYPE)") << kind << " " << table;
    }
}

// The names of the element kinds are program text (UTF-8) and find the rows of the schema's
// reference table, stored in the database's own character set.
TEST_F(CurveDbWriterTest, ElementTypeSelectsFindTheirRows)
{
    EXPECT_EQ(VCurveDbWriter::GetElemTypeSelect(3), "select id from enu_elem_type where name = 'Полная кривая'");
    // Each select is run for real: the ids of the reference table equal the kinds 0 to 5, which a
    // name damaged by a change of character set would not find.
    for (std::int32_t kind = 0; kind <= 5; ++kind)
        EXPECT_EQ(db.SelectOne(VCurveDbWriter::GetElemTypeSelect(kind)), std::to_string(kind)) << kind;
    // A kind outside the range gives no statement at all.
    for (std::int32_t kind : {-1, 6, 7})
        EXPECT_EQ(VCurveDbWriter::GetElemTypeSelect(kind), "") << kind;
}

// A failed statement leaves the layer's message, the server's text of that failure and the
// statement; the next failure replaces it; the rows before stay in the open transaction.
TEST_F(CurveDbWriterTest, FailureTextNamesTheStatement)
{
    db.GetDatabase()->StartTransaction(transaction);
    VCurveDbWriter writer = MakeWriter(CURVE_DB_MAIN);
    EXPECT_EQ(writer.GetError(), L"");

    writer.GetBuilder().Reset("msr_trail");
    writer.GetBuilder().AddString("filename", "curves.t6f");
    std::int64_t id = 0;
    // A successful insert returns the id of the new row, which the last query uses to find it
    // again.
    ASSERT_TRUE(writer.InsertRow(id)) << writer.GetError();
    EXPECT_GT(id, 0);

    writer.GetBuilder().Reset("no_such_table");
    writer.GetBuilder().AddInt("x", 1);
    EXPECT_FALSE(writer.InsertRow());
    const std::wstring first = writer.GetError();
    const std::wstring insert = L"\n\ninsert into no_such_table (x) values ((1));";
    // Checked before the subtraction below: the sizes are unsigned, so a shorter text would wrap
    // to a huge position and make substr throw.
    ASSERT_GT(first.size(), insert.size());
    EXPECT_EQ(first.substr(first.size() - insert.size()), insert);
    // The system's line, then the engine's words on a line of their own.
    EXPECT_EQ(first.rfind(L"Не удалось выполнить запрос.\n", 0), 0u) << WStringToUtf8(first);
    // The engine writes the name in capitals, so this match comes from the server's message and
    // not from the statement at the end, which has it in small letters.
    EXPECT_NE(first.find(L"NO_SUCH_TABLE"), std::wstring::npos) << first;

    EXPECT_FALSE(writer.Execute("select nothing from nowhere"));
    const std::wstring second = writer.GetError();
    const std::wstring select = L"\n\nselect nothing from nowhere";
    // The small letters appeared only in the first statement, so their absence shows that the old
    // text was replaced and not added to.
    EXPECT_EQ(second.find(L"no_such_table"), std::wstring::npos);
    ASSERT_GT(second.size(), select.size());
    EXPECT_EQ(second.substr(second.size() - select.size()), select);

    // The row inserted before both failures is still visible, so a failed statement undoes itself
    // alone and leaves the transaction usable.
    ASSERT_TRUE(writer.Execute("select filename from msr_trail where id = " + std::to_string(id)));
    ASSERT_EQ(writer.GetResult().GetRowCount(), 1u);
    db.GetDatabase()->Rollback(transaction);
}

} // namespace
