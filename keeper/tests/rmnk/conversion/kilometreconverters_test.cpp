#include "keeper/rmnk/conversion/kilometreconverters.h"

#include "baselib/log/log.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/rmnk/conversion/conversionfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

const wchar_t NONEXISTENT_124[] = L"Несуществующий километр 124 не загружен: длина 0 не допускается схемой БД";

} // namespace

// A kilometre of length L is written in the schema's form, from metre 1 to L + 1.
TEST(RmnkKilometreRuleTest, KilometresTakeTheSchemasForm)
{
    struct VCase
    {
        std::map<std::wstring, std::wstring> fields;
        // km, len, start_m, end_m; none for a skip.
        std::optional<std::vector<std::wstring>> values;
        std::wstring reason;
        bool refused;
    };
    const std::vector<VCase> cases = {
        {{{L"KM", L"123"}, {L"L", L"1100"}}, std::vector<std::wstring>{L"123", L"1100", L"1", L"1101"}, L"", false},
        {{{L"KM", L"7"}, {L"L", L"+999"}}, std::vector<std::wstring>{L"7", L"999", L"1", L"1000"}, L"", false},
        {{{L"KM", L"124"}, {L"L", L"0"}}, std::nullopt, NONEXISTENT_124, true},
        {{{L"KM", L"125"}, {L"L", L"1100.5"}}, std::nullopt, L"Километр 125 не загружен: L \"1100.5\" не целое число", false},
        {{{L"KM", L"x"}, {L"L", L"1"}}, std::nullopt, L"Километр x не загружен: KM \"x\" не целое число", false},
        {{{L"KM", L"126"}}, std::nullopt, L"Километр 126 не загружен: L \"NULL\" не целое число", false},
    };
    for (const VCase& c : cases)
    {
        const VRmnkMappedRow row = MapRmnkExportRow(RmnkNonStandardKmConverter(), RmnkTestFields(c.fields));
        EXPECT_EQ(row.skipped, !c.values) << row.reason;
        EXPECT_EQ(row.reason, c.reason);
        EXPECT_EQ(row.refused, c.refused) << row.reason;
        if (c.values)
        {
            std::vector<std::wstring> values;
            for (std::size_t i = 1; i < row.values.size(); ++i)
                values.push_back(row.values[i].text.value_or(L"NULL"));
            EXPECT_EQ(values, *c.values);
        }
    }
    const VRmnkMappedRow nonexistent = MapRmnkNonexistentKm(RmnkTestFields({{L"KM", L"124"}}));
    EXPECT_TRUE(nonexistent.skipped && nonexistent.refused);
    EXPECT_EQ(nonexistent.reason, NONEXISTENT_124);
}

class RmnkKilometreConvertersTest : public VRmnkConversionTest
{
protected:
    RmnkKilometreConvertersTest()
    {
        context.entities.assign(13, false);
        context.entities[0] = true;
    }
    static VRmnkExportRow Km(const std::wstring& km, const std::wstring& length)
    {
        return {{"PUTGL_ID", L"11"}, {"KM", km}, {"L", length}};
    }
    VRows Kilometres() { return Stored("tpl_nst_km", "t.km, t.len, t.start_m, t.end_m"); }
};

TEST_F(RmnkKilometreConvertersTest, TheNonexistentKilometresNeverTakeTheOthersAlong)
{
    struct VCase
    {
        const char* what;
        // The nonexistent kilometres' export; none: the file is missing.
        std::optional<std::vector<VRmnkExportRow>> nonexistent;
        std::vector<std::wstring> errors;
        // The question of the refused statements, when asked.
        std::wstring question;
    };
    const std::vector<VCase> cases = {
        {"present but empty", std::vector<VRmnkExportRow>{}, {}, L""},
        {"missing", std::nullopt, {L"Не найден файл " + folder.Path("kv_nesykm.xml")}, L""},
        {"one of the direction and one of another",
         std::vector<VRmnkExportRow>{{{"PUTGL_ID", L"11"}, {"KM", L"124"}}, {{"PUTGL_ID", L"13"}, {"KM", L"9"}}},
         {NONEXISTENT_124},
         L"При занесении данных неудачей закончилась 1 операция из 3 [33%]. Сохранить результат конвертации?"},
    };
    for (const VCase& c : cases)
    {
        copy.Run({"delete from tpl_nst_km"});
        boxes.Clear();
        std::filesystem::remove(std::filesystem::path(folder.Path("kv_nesykm.xml")));
        Export("kv_kmnest.xml", {Km(L"123", L"1100"), Km(L"13", L"900")});
        if (c.nonexistent)
            Export("kv_nesykm.xml", *c.nonexistent);
        const VDebugLogCapture log;
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << c.what << boxes.Texts();
        EXPECT_EQ(Kilometres(), (VRows{{L"13", L"900", L"1", L"901"}, {L"123", L"1100", L"1", L"1101"}})) << c.what;
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), c.errors) << c.what;
        ASSERT_FALSE(boxes.GetBoxes().empty()) << c.what;
        EXPECT_EQ(boxes.GetBoxes().size() == 2 ? boxes.GetBoxes()[0].text : L"", c.question) << c.what;
    }
}

// The fixture's km 13 stays, km 12 goes; the new kilometre, and a second run changes nothing.
TEST_F(RmnkKilometreConvertersTest, AKilometreIsKeptByASecondRun)
{
    Export("kv_kmnest.xml", {Km(L"123", L"1100"), Km(L"13", L"900"), Km(L"124", L"0"), Km(L"125", L"x")});
    Export("kv_nesykm.xml", {});
    const VRows before = Stored("tpl_nst_km", "t.id, t.km");
    ASSERT_EQ(before, (VRows{{L"1001", L"12"}, {L"1002", L"13"}}));
    const double km13Before = std::stod(Stored("tpl_nst_km", "t.abs_start").at(1).at(0));
    const VDebugLogCapture log;
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Kilometres(), (VRows{{L"13", L"900", L"1", L"901"}, {L"123", L"1100", L"1", L"1101"}}));
    // The cached kilometre starts follow the kilometres written: km 13 moves back by the 199 m
    // that km 12 of 1199 m no longer adds, and km 123 lies km 13's 900 m and 109 kilometres of
    // 1000 m after it.
    const VRows starts = Stored("tpl_nst_km", "t.abs_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_DOUBLE_EQ(std::stod(starts[0][0]), km13Before - 199);
    EXPECT_DOUBLE_EQ(std::stod(starts[1][0]) - std::stod(starts[0][0]), 109900);
    EXPECT_EQ(Stored("tpl_nst_km", "t.km, t.id").at(0), (std::vector<std::wstring>{L"13", L"1002"}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{NONEXISTENT_124, L"Километр 125 не загружен: L \"x\" не целое число"}));
    const VMeasurementSnapshot first = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
}

// Without the non-standard kilometres' export, or with one of no rows, nothing changes and the
// nonexistent kilometres are not read.
TEST_F(RmnkKilometreConvertersTest, NoNonStandardKilometresChangeNothing)
{
    Export("kv_nesykm.xml", {{{"PUTGL_ID", L"11"}, {"KM", L"124"}}});
    const VMeasurementSnapshot before = Snapshot();
    for (const bool present : {false, true})
    {
        if (present)
            Export("kv_kmnest.xml", {});
        const VDebugLogCapture log;
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
        EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Stored("tpl_nst_km", "t.id"), (VRows{{L"1001"}, {L"1002"}}));
    }
}
