#include "keeper/imports/vektonimportcontext.h"

#include "baselib/log/log.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/schematables.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "keeper/imports/vektonways.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <stdexcept>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using VPairs = std::vector<VWayPair>;

// The ways file of a package: its rows, each the attributes of one "way".
std::string WayFile(const std::vector<std::string>& rows)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WAY_result VersionDate=\"2024-05-17 10:42:05\">\n";
    for (const std::string& row : rows)
        text += "  <way " + row + "/>\n";
    return text + "</WAY_result>\n";
}

// A database of the schema's tables that the import dialog reads, and nothing in them.
class VektonImportContextTest : public ::testing::Test
{
protected:
    explicit VektonImportContextTest(const std::vector<std::string>& tables = {"srv_options", "adm_direction",
                                                                                "adm_way"})
    {
        schema.Run(SchemaTableStatements(tables));
    }

    std::shared_ptr<VIBDatabase> Connect() { return schema.Connect(); }

    std::unique_ptr<VVektonImportContext> MakeContext()
    {
        return std::make_unique<VVektonImportContext>(Connect(), std::make_shared<VIBTransaction>(),
                                                      folder.GetPath(), L"bpd_17_2024");
    }

    VTestDatabase schema;
    VPackageFolder folder;
};

// A database without the table of ways.
class VektonImportContextWithoutWayTableTest : public VektonImportContextTest
{
protected:
    VektonImportContextWithoutWayTableTest() : VektonImportContextTest({"srv_options", "adm_direction"}) {}
};

} // namespace

TEST_F(VektonImportContextWithoutWayTableTest, ADatabaseFailureIsShownAndThePackageWaysKept)
{
    folder.Write("Way.xml", WayFile({"UP_NOM=\"50\" NOM=\"1\""}));
    schema.Run({"insert into srv_options (default_km_length) values (0)"});
    const VDebugLogCapture log;
    const VMessageBoxRecorder boxes;
    const auto context = MakeContext();
    EXPECT_EQ(context->wayPairs, (VPairs{{"50", "1"}}));
    EXPECT_TRUE(context->directionTypes.empty());
    EXPECT_EQ(context->defaultKmLength, L"0");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(log.EntriesOf(LOG_LEVEL_ERROR).size(), 1u);
}

namespace {

// A database without the table of options.
class VektonKmLengthWithoutOptionsTest : public VektonImportContextTest
{
protected:
    VektonKmLengthWithoutOptionsTest() : VektonImportContextTest({"adm_direction", "adm_way"}) {}
};

} // namespace

TEST_F(VektonKmLengthWithoutOptionsTest, ADatabaseFailureIsShownAndTheLengthStays1000)
{
    schema.Run({"insert into adm_way (code) values ('7')"});
    const VDebugLogCapture log;
    const VMessageBoxRecorder boxes;
    const auto context = MakeContext();
    EXPECT_EQ(context->defaultKmLength, L"1000");
    EXPECT_EQ(context->wayPairs, (VPairs{{"", "7"}}));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(log.EntriesOf(LOG_LEVEL_ERROR).size(), 1u);
}

namespace {

struct VKmLengthCase
{
    std::string name;
    std::vector<std::string> statements;
    std::wstring length;
    bool logged;
};

const std::vector<VKmLengthCase> KM_LENGTH_CASES = {
    {"Stored1000", {"insert into srv_options (default_km_length) values (1000)"}, L"1000", false},
    {"StoredZero", {"insert into srv_options (default_km_length) values (0)"}, L"0", false},
    {"StoredOther", {"insert into srv_options (default_km_length) values (750)"}, L"750", false},
    {"NoRow", {}, L"1000", true},
    {"StoredNull", {"insert into srv_options (default_km_length) values (null)"}, L"1000", true},
};

void PrintTo(const VKmLengthCase& test, std::ostream* out)
{
    *out << test.name;
}

class VektonKmLengthTest : public VektonImportContextTest, public ::testing::WithParamInterface<VKmLengthCase>
{
};

} // namespace

TEST_P(VektonKmLengthTest, TheDefaultKilometreLength)
{
    schema.Run(GetParam().statements);
    const VDebugLogCapture log;
    const VMessageBoxRecorder boxes;
    const auto context = MakeContext();
    EXPECT_EQ(context->defaultKmLength, GetParam().length);
    const std::vector<std::wstring> missing = {
        L"В настройках БД отсутствует длина километра по-умолчанию. Установлено значение 1000 м."};
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), GetParam().logged ? missing : std::vector<std::wstring>{});
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

INSTANTIATE_TEST_SUITE_P(Cases, VektonKmLengthTest, ::testing::ValuesIn(KM_LENGTH_CASES),
                         [](const auto& info) { return info.param.name; });

TEST_F(VektonImportContextTest, AFreshContextChecksEveryEntityAndKeepsTheCaller)
{
    schema.Run({"insert into srv_options (default_km_length) values (1000)"});
    const auto transaction = std::make_shared<VIBTransaction>();
    const auto database = Connect();
    const VVektonImportContext context(database, transaction, folder.GetPath(), L"bpd_17_2024");
    for (std::size_t entity = 0; entity < VEKTON_ENTITY_COUNT; ++entity)
        EXPECT_TRUE(context.IsChecked(static_cast<VVektonEntity>(entity))) << entity;
    EXPECT_EQ(context.database, database);
    EXPECT_EQ(context.transaction, transaction);
    EXPECT_EQ(context.dataFolder, folder.GetPath());
    EXPECT_EQ(context.sourceName, L"bpd_17_2024");
    EXPECT_EQ(context.pollPeriod, 50ms);
    EXPECT_EQ(context.startWait, 500ms);
    EXPECT_FALSE(context.updateMode);
    EXPECT_FALSE(context.ignoreDates);
    EXPECT_EQ(context.WayFilter, 0);
}

TEST_F(VektonImportContextTest, WithoutADatabaseOrTransactionNothingIsRead)
{
    const VMessageBoxRecorder boxes;
    EXPECT_THROW(VVektonImportContext(nullptr, std::make_shared<VIBTransaction>(), folder.GetPath(), L""),
                 std::runtime_error);
    EXPECT_THROW(VVektonImportContext(Connect(), nullptr, folder.GetPath(), L""), std::runtime_error);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(VektonImportContextTest, TheStepAndTheGuiThreadWaitForEachOther)
{
    const VMessageBoxRecorder boxes;
    const auto context = MakeContext();
    EXPECT_FALSE(context->WaitRunning(true, 20ms));
    EXPECT_FALSE(context->WaitAcknowledged(20ms));
    for (const std::wstring summary : {L"Станции: 3 из 3", L"Стрелки: 2 из 3"})
    {
        bool acknowledged = false;
        std::thread step([&] {
            context->SetRunning(true);
            acknowledged = context->WaitAcknowledged(10s);
            context->SetStepPhase(257);
            for (std::uint32_t row = 1; row <= 3; ++row)
                context->SetRows(row, 3);
            context->AppendResult(summary);
            context->SetRunning(false);
        });
        EXPECT_TRUE(context->WaitRunning(true, 10s));
        context->SetAcknowledged(true);
        EXPECT_TRUE(context->WaitRunning(false, 10s));
        step.join();
        EXPECT_TRUE(acknowledged);
        const VVektonStepRows rows = context->GetRows();
        EXPECT_EQ(rows.done, 3u);
        EXPECT_EQ(rows.total, 3u);
        EXPECT_EQ(rows.phase, 257);
        context->ResetStep();
        EXPECT_FALSE(context->IsRunning());
        EXPECT_FALSE(context->IsAcknowledged());
        EXPECT_EQ(context->GetRows().done, 0u);
        EXPECT_EQ(context->GetRows().phase, 0);
    }
    EXPECT_EQ(context->GetResultsText(), L" • Станции: 3 из 3\n • Стрелки: 2 из 3\n");
}

// A new phase of a step starts its rows afresh and marks a new range until the run takes the rows;
// the lines of a step's parts are indented under its own.
TEST_F(VektonImportContextTest, APhaseIsANewRangeTakenOnce)
{
    const VMessageBoxRecorder boxes;
    const auto context = MakeContext();
    context->SetRows(40, 50);
    context->BeginStepPhase(2, true, 300);
    VVektonStepRows rows = context->GetRows();
    EXPECT_EQ(rows.phase, 2);
    EXPECT_TRUE(rows.phaseChanged);
    EXPECT_EQ(rows.done, 0u);
    EXPECT_EQ(rows.total, 300u);
    EXPECT_TRUE(context->TakeRows().phaseChanged);
    rows = context->TakeRows();
    EXPECT_FALSE(rows.phaseChanged);
    EXPECT_EQ(rows.phase, 2);
    EXPECT_EQ(rows.total, 300u);
    context->BeginStepPhase(0, false, 7);
    EXPECT_FALSE(context->TakeRows().phaseChanged);
    context->BeginStepPhase(3, true, 7);
    context->ResetStep();
    rows = context->GetRows();
    EXPECT_EQ(rows.phase, 0);
    EXPECT_FALSE(rows.phaseChanged);
    EXPECT_EQ(rows.total, 0u);

    context->AppendResult(L"парков: 1 из 1");
    context->AppendSubResult(L"путей: 2 из 3");
    EXPECT_EQ(context->GetResultsText(), L" • парков: 1 из 1\n     • путей: 2 из 3\n");
}
