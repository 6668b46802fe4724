/*
 * Checks the texts and button states that a verification check turns into, without opening a
 * window. Build writes a trip, opens it and runs the quick computation, which gives the
 * coefficient at zero shift. A test may then run the full search on single checks and apply the
 * shift found. The resulting state is read as a grid row, as a CSV row, or from a saved table that
 * is parsed again.
 */
#include "uilib/corrections/verifyrows.h"

#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/csvreadback.h"
#include "t6flib/files/filename.h"
#include "uilib/corrections/verifyfilelist.h"
#include "uilib/tests/corrections/verifytrip.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// The check names of a forward trip under WIDTH_SOURCE "авто" and PLAN_TRUSTED_DATA "кривизна".
const std::vector<std::wstring> FORWARD_NAMES = {
    L"Фазировка параметра 'ШК (стандарт)' относительно 'ШК (сзади/дизель)'",
    L"Фазировка параметра 'ШК (спереди/салон)' относительно 'ШК (сзади/дизель)'",
    L"Фазировка параметра 'ППР: ШК' относительно 'ШК (сзади/дизель)'",
    L"Фазировка параметра 'Возвышение' относительно 'Кривизна'",
    L"Фазировка параметра 'Рихтовка левая' относительно 'Кривизна'",
    L"Фазировка параметра 'Рихтовка правая' относительно 'Кривизна'",
};

// Matches the text from its first to its last character, so a line too many or too few fails. The
// comparison is made on UTF-8 bytes.
bool Matches(const std::wstring& text, const wchar_t* pattern)
{
    return std::regex_match(WStringToUtf8(text), std::regex(WStringToUtf8(pattern)));
}

// Each test calls Build itself, since some need a trip with other channels than the default one.
class VerifyRowsTest : public ::testing::Test
{
protected:
    // The checks of a written trip after the dialog's first quick computation.
    void Build(const VVerifyTripSpec& verify = {})
    {
        const std::wstring path = (folder / "A.t6f").wstring();
        WriteVerifyTrip(path, verify);
        dataSet = boost::make_shared<VDataSet>();
        ASSERT_TRUE(dataSet->Open(VFileName(path), 1));
        checks.Build(dataSet, nullptr);
        // With false only the coefficient at zero shift is computed. The search for a better shift
        // needs true, as in the tests that call Compute on one check.
        checks.ComputeMarked(nullptr, false);
        // Six checks are expected even when the trip lacks a channel. This keeps the indices 0 to
        // 5 valid for Check and in step with FORWARD_NAMES.
        ASSERT_EQ(checks.GetCount(), 6u);
    }
    VVerifyFile& Check(std::size_t i) { return *checks.GetItem(i); }

    const VScratchFolder folder;
    boost::shared_ptr<VDataSet> dataSet;
    VVerifyFileList checks;
};

// Statuses 0 to 4 have a text; 5 and -1, just outside the range on either side, give an empty one.
TEST(VerifyStatusTextTest, EachStatusHasItsText)
{
    const std::pair<int, std::wstring> cases[] = {
        {0, L"Тест успешно пройден"}, {1, L"Предупреждение"},       {2, L"Ошибка"}, {3, L"Данные не загружены"},
        {4, L"Расчёт не проводился"}, {5, L""}, {-1, L""},
    };
    for (const auto& [status, text] : cases)
        EXPECT_EQ(GetVerifyStatusText(status), text) << status;
}

TEST_F(VerifyRowsTest, AfterTheFirstQuickComputationEveryRowShowsItsZeroShiftCoefficient)
{
    Build();
    for (std::size_t i = 0; i < checks.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        const VVerifyGridRow row = MakeVerifyGridRow(Check(i));
        EXPECT_EQ(row.name, FORWARD_NAMES[i]);
        // Three lines are present from the start, and the two that depend on a search say that
        // nothing was calculated. Only the first has a number, for example -0.1234.
        EXPECT_TRUE(Matches(row.comment, L"Первоначальный коэффициент корреляции = -?[01]\\.[0-9]{4}\n"
                                         L"Рекомендуемый сдвиг: не посчитан\n"
                                         L"Потенциальный коэффициент корреляции: не посчитан\n"))
            << WStringToUtf8(row.comment);
        EXPECT_EQ(row.status, L"Расчёт не проводился");
        EXPECT_TRUE(row.computeEnabled);
        EXPECT_FALSE(row.applyEnabled);
    }
}

// The delayed front gauge: the search recommends -7 frames (1.75 m, shown as 2), applying it
// asks for the search again and the quick computation adds the new coefficient.
TEST_F(VerifyRowsTest, SearchAndCorrectionChangeTheRowOfTheCheck)
{
    Build();
    VVerifyFile& front = Check(1);
    // Searches this check alone, so the others keep the state they had after Build.
    front.Compute(nullptr, true);
    VVerifyGridRow row = MakeVerifyGridRow(front);
    EXPECT_EQ(row.status, L"Предупреждение");
    EXPECT_TRUE(Matches(row.comment, L"Первоначальный коэффициент корреляции = 0\\.[0-9]{4}\n"
                                     L"Рекомендуемый сдвиг: -7 кадров \\(-2 м\\)\n"
                                     L"Потенциальный коэффициент корреляции = 0\\.[0-9]{4}\n"))
        << WStringToUtf8(row.comment);
    // With a shift on offer the search is closed and the correction open.
    EXPECT_FALSE(row.computeEnabled);
    EXPECT_TRUE(row.applyEnabled);

    ASSERT_TRUE(front.Apply(nullptr));
    // Has to follow Apply: it measures the pair again after the shift, and that value becomes the
    // fourth line of the comment.
    checks.ComputeMarked(nullptr, false);
    checks.MarkAffected();
    row = MakeVerifyGridRow(front);
    EXPECT_EQ(row.status, L"Расчёт не проводился");
    // The recommendation is replaced by the note that the phasing was made, and the new
    // coefficient gets a line of its own below the potential one.
    EXPECT_TRUE(Matches(row.comment, L"Первоначальный коэффициент корреляции = 0\\.[0-9]{4}\n"
                                     L"Проведена фазировка\n"
                                     L"Потенциальный коэффициент корреляции макс\\.\n"
                                     L"Новый коэффициент корреляции = 0\\.[0-9]{4}\n"))
        << WStringToUtf8(row.comment);
    EXPECT_TRUE(row.computeEnabled);
    EXPECT_FALSE(row.applyEnabled);
    // The other gauge checks did not move.
    EXPECT_FALSE(MakeVerifyGridRow(Check(0)).applyEnabled);
    // Check 0 compares another gauge with the same reference. Only the front gauge was shifted, so
    // its row still waits for a search.
    EXPECT_EQ(MakeVerifyGridRow(Check(0)).status, L"Расчёт не проводился");
}

TEST_F(VerifyRowsTest, CsvRowsFollowTheStatus)
{
    VVerifyTripSpec verify;
    // The check at index 2 loses its channel but keeps its place and its name, so the row says
    // that the data is not loaded instead of disappearing.
    verify.pprGauge = false;
    Build(verify);
    // Without a search: no comment; a channel the trip lacks: no data.
    EXPECT_EQ(MakeVerifyCsvRow(Check(0)),
              (std::vector<std::wstring>{FORWARD_NAMES[0], L"Расчёт сдвигов не проводился", L""}));
    EXPECT_EQ(MakeVerifyCsvRow(Check(2)), (std::vector<std::wstring>{FORWARD_NAMES[2], L"Данные не загружены", L""}));
    EXPECT_EQ(GetVerifyCsvHeader(), (std::vector<std::wstring>{L"Название теста", L"Результат", L"Комментарий"}));
}

TEST_F(VerifyRowsTest, ASearchedCheckHasItsCommentInTheCsvRow)
{
    Build();
    Check(1).Compute(nullptr, true);
    const std::vector<std::wstring> row = MakeVerifyCsvRow(Check(1));
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], FORWARD_NAMES[1]);
    EXPECT_EQ(row[1], L"Предупреждение");
    // The CSV comment is a single line: old and new coefficient with two decimals, where the grid
    // shows four, then the recommendation in brackets.
    EXPECT_TRUE(Matches(row[2], L"стар\\. корр\\.:0\\.[0-9]{2}/нов\\. корр\\.:0\\.[0-9]{2}"
                                L"\\(Рекомендуемый сдвиг: -7 кадров \\(-2 м\\)\\)"))
        << WStringToUtf8(row[2]);
    // The unshifted pair agrees: no phasing needed.
    Check(0).Compute(nullptr, true);
    // This gauge was recorded without a delay, so the search has no shift to recommend and the
    // test counts as passed. Its coefficients may round to 1.00, which is why the pattern allows a
    // 1 before the point.
    EXPECT_EQ(MakeVerifyCsvRow(Check(0))[1], L"Тест успешно пройден");
    EXPECT_TRUE(Matches(MakeVerifyCsvRow(Check(0))[2], L"стар\\. корр\\.:[01]\\.[0-9]{2}/нов\\. корр\\.:[01]\\.[0-9]{2}"
                                                       L"\\(Фазировка не требуется\\)"));
}

TEST_F(VerifyRowsTest, TheCsvTableReadsBackWithPythonsCsvModule)
{
    Build();
    const std::filesystem::path csv = folder / "verification.csv";
    ASSERT_TRUE(SaveVerifyCsv(checks, csv.wstring(), 1));
    // Reading needs the same separator the table was written with, and that comes from the
    // system's settings.
    const auto rows = ReadCsvRows(csv.wstring(), WStringToUtf8(GetListSeparator()));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Название теста", "Результат", "Комментарий"}));
    // The header shifts the checks by one: check 0 is rows[1] and check 5 is rows[6].
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(rows[i + 1],
                  (std::vector<std::string>{WStringToUtf8(FORWARD_NAMES[i]), "Расчёт сдвигов не проводился", ""}))
            << i;
}

// A searched check's comment, with its blanks, brackets and colons, reads back as one cell.
TEST_F(VerifyRowsTest, ASearchedRowReadsBackWhole)
{
    Build();
    Check(1).Compute(nullptr, true);
    const std::filesystem::path csv = folder / "verification.csv";
    ASSERT_TRUE(SaveVerifyCsv(checks, csv.wstring(), 1));
    const auto rows = ReadCsvRows(csv.wstring(), WStringToUtf8(GetListSeparator()));
    ASSERT_EQ(rows.size(), 7u);
    // A comment cut at a separator inside it would give more than three cells.
    ASSERT_EQ(rows[2].size(), 3u);
    EXPECT_EQ(rows[2][1], "Предупреждение");
    EXPECT_TRUE(Matches(Utf8ToWString(rows[2][2]), L"стар\\. корр\\.:0\\.[0-9]{2}/нов\\. корр\\.:0\\.[0-9]{2}"
                                                   L"\\(Рекомендуемый сдвиг: -7 кадров \\(-2 м\\)\\)"))
        << rows[2][2];
}

TEST_F(VerifyRowsTest, ATableThatCannotBeWrittenIsFalseAndLeavesNoFile)
{
    Build();
    // The parent folder does not exist, so the table cannot be created. The caller learns of it
    // from the return value.
    const std::filesystem::path csv = folder / "missing" / "verification.csv";
    EXPECT_FALSE(SaveVerifyCsv(checks, csv.wstring(), 1));
    EXPECT_FALSE(std::filesystem::exists(csv));
}

} // namespace
