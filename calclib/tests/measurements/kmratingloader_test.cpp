/*
 * Loads synthetic trips with chosen oversteps and checks through SQL what reaches
 * msr_count_oversteps, its speed rows in msr_speedlim_count_ovrst and the trip's own row in
 * msr_trail. A test builds its trip with OpenTrip, runs Load, expects an empty text as the sign of
 * success, and then reads rows that belong to tripId. Values come back as strings, so numbers are
 * compared as text and a database null reads "NULL". Where the exact figure does not matter, the
 * SQL reduces it to 0 or 1 with iif.
 */
#include "calclib/measurements/kmratingloader.h"

#include "baselib/core/version.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/measurements/overstepsloadtest.h"

#include <gtest/gtest.h>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// A kilometre number is not a key of its rows: a kilometre that lies in two track sections has two
// of them. The helpers therefore order by start_abs, and a test that needs both rows walks KmRows
// instead of calling KmRow.
class KmRatingLoaderTest : public VOverstepsLoadTest
{
protected:
    // The trip's kilometre rows: km and the given columns, in way order.
    VRows KmRows(const std::string& columns) const
    {
        // The km number goes in front, so the caller's first column is row[1] here, but index 0 in
        // what KmRow returns.
        return Rows("msr_count_oversteps", "km, " + columns, "start_abs");
    }

    // The row of the section of the km that starts first.
    std::vector<std::string> KmRow(int km, const std::string& columns) const
    {
        // Rows arrive in way order, so the first match is the earlier section: for km 12, split at
        // m 600, the part before the split.
        for (const auto& row : KmRows(columns))
            if (row[0] == std::to_string(km))
                return std::vector<std::string>(row.begin() + 1, row.end());
        // A fatal gtest assertion needs a function returning void, so the missing row is reported
        // with ADD_FAILURE and an empty row is returned.
        ADD_FAILURE() << "no row of km " << km;
        return {};
    }
};

// The amount columns of the table, as one sum: 0 when the kilometre counted nothing.
const std::string AMOUNT_SUM =
    "suzh1 + suzh2 + suzh3 + suzh4 + ush1 + ush2 + ush3 + ush4 + u1 + u2 + u3 + u4 + p1 + p2 + p3 + p4 + r1 + r2 + "
    "r3 + r4 + rnr1 + rnr2 + rnr3 + rnr4 + rst1 + rst2 + rst3 + rst4 + pr1_left + pr2_left + pr3_left + pr4_left + "
    "pr1_right + pr2_right + pr3_right + pr4_right + plu + ur_minus + npsh + ur + usk + usk_sk + oshk + olevel + "
    "three_pr_left + three_pr_right + three_pr + three_p + three_r_left + three_r_right + r_plus_pr + r_plus_p + "
    "k100 + k60 + sh10 + three_st + zaz + izn + pr_is + ner_prof + three_rp + oshp + vert_long_jag + gor_long_jag";

} // namespace

// Rows are written for the sections of the way, not for the oversteps: a trip with none still gets
// seven rows, with zero amounts and null overstep coordinates.
TEST_F(KmRatingLoaderTest, TripWithoutOverstepsGetsOneRowPerRatedSection)
{
    // From km 10 m 500 to km 15 m 401; km 12 lies in two track sections (split at m 600).
    const auto dataSet = OpenTrip(nullptr);
    ASSERT_EQ(Load(dataSet), L"");
    // A sum in SQL is null as soon as one term is null, so the expected "0" also proves that no
    // amount column was left null. The two columns for the score before correction stay null
    // because nothing was corrected.
    const VRows rows = KmRows(AMOUNT_SUM + ", first_overstep_coord, last_overstep_coord, "
                                           "iif(work_len > 0, 1, 0), iif(relative_len > 0, 1, 0), "
                                           "penalty_before_corr, enu_summ_mark_before_corr");
    std::vector<std::string> kms;
    for (const auto& row : rows)
    {
        kms.push_back(row[0]);
        EXPECT_EQ(std::vector<std::string>(row.begin() + 1, row.end()),
                  (std::vector<std::string>{"0", "NULL", "NULL", "1", "1", "NULL", "NULL"}))
            << row[0];
    }
    EXPECT_EQ(kms, (std::vector<std::string>{"10", "11", "12", "12", "13", "14", "15"}));
    // The first row starts at the trip's start, 10500, not at the kilometre's own start, and its
    // length is the difference of its ends: 11001 - 10500 = 501.
    EXPECT_EQ(Query("select count(*) from msr_count_oversteps where msr_trail_id = " + std::to_string(tripId) +
                    " and start_abs = 10500 and end_abs = 11001 and work_len = 501"),
              (VRows{{"1"}}));
}

// Tells two cases apart: a kilometre that is left out has no row at all, while an unrated one
// keeps its row with both lengths at zero.
TEST_F(KmRatingLoaderTest, ExcludedAndUnratedKilometres)
{
    // A crossover over the whole of km 11; km 13 holds a "отказ ГРК", km 14 a kilometre without
    // set speeds.
    VSyntheticTripSpec trip = MeasurementTripSpec(5000);
    // The crossover reaches 10 m past km 11 on both sides, yet the expected list drops km 11
    // alone: its neighbours 10 and 12 keep their rows.
    AddCrossover(trip, 10990, 12010);
    const auto dataSet = OpenTrip({At(10035, 13500, 0), At(10080, 14500, 0), At(1, 15200)}, trip);
    ASSERT_EQ(Load(dataSet), L"");
    std::vector<std::string> kms;
    for (const auto& row : KmRows("work_len, relative_len"))
    {
        kms.push_back(row[0]);
        // The comparisons below work both ways: km 13 and 14 must have zero lengths, and the other
        // kilometres must not.
        const bool unrated = row[0] == "13" || row[0] == "14";
        EXPECT_EQ(row[1] == "0", unrated) << row[0];
        EXPECT_EQ(row[2] == "0", unrated) << row[0];
    }
    EXPECT_EQ(kms, (std::vector<std::string>{"10", "12", "12", "13", "14", "15"}));
}

// Puts all the oversteps into km 11 so that one row shows how they are sorted into columns. One
// overstep was given degree 4, yet u4 is expected to be 3, so oversteps of a lower degree are
// counted there too.
TEST_F(KmRatingLoaderTest, AmountsCountByCodeDegreeAndRestriction)
{
    // Sets both the restricting speeds and the flag; the plain At(85, 11400, 2) further on differs
    // from its restricting twin in these alone, apart from its place.
    const auto restricting = [](std::uint32_t type, double x, std::uint64_t degree) {
        VStoredOverstepSpec spec = At(type, x, degree);
        spec.restriction = VSpeeds(60, 60, 60);
        spec.restricts = true;
        return spec;
    };
    // Two oversteps of code 90 are built with this, alike but for place and comment text, so the
    // comment is what can make the loader treat them differently.
    const auto rough = [](double x, const wchar_t* comment) {
        VStoredOverstepSpec spec = At(90, x, 0);
        spec.comments = {comment};
        return spec;
    };
    // Same code and degree as the overstep at 11800, but with an exclusion text. The expected
    // suzh1 is 1, not 2, so this one is not counted.
    VStoredOverstepSpec excluded = At(2, 11900, 1);
    excluded.exclusion = L"Съезд";
    const auto dataSet = OpenTrip({At(9, 11100, 4), restricting(85, 11200, 2), restricting(84, 11300, 3),
                                   At(85, 11400, 2), At(9, 11500, 3), rough(11600, L"П"), rough(11700, L"Пх"),
                                   At(2, 11800, 1), excluded, At(22, 11850, 0), At(21, 11870, 0)});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(KmRow(11, "u3, u4, ner_prof, suzh1, zaz, iif(first_overstep_coord <= 11100, 1, 0), "
                        "iif(last_overstep_coord >= 11500, 1, 0)"),
              (std::vector<std::string>{"1", "3", "1", "1", "2", "1", "1"}));
    // Km 10 must stay at zero: the oversteps of km 11 may not leak into the row next to it.
    EXPECT_EQ(KmRow(10, AMOUNT_SUM), (std::vector<std::string>{"0"}));
}

// Loads the same overstep under two instructions. Both cut the comment to 2000 characters, but
// grk_comment and extra_comment are filled under УТН-436/р and stay null under ГН-515.
TEST_F(KmRatingLoaderTest, CommentsFollowTheInstruction)
{
    // A restricting narrowing with a long comment in km 11: its note in the restriction text
    // holds the comment.
    int trip = 0;
    for (const wchar_t* instruction : {L"ГН-515", L"УТН-436/р"})
    {
        // The object is passed to nothing, so the instruction takes effect through its
        // construction, which has to come before OpenTrip and Load.
        const VNormOptions chosen(instruction);
        VStoredOverstepSpec spec = At(2, 11500, 4);
        spec.restriction = VSpeeds(40, 40, 40);
        spec.restricts = true;
        // 2500 characters are more than the 2000 expected in the column, so the load has to
        // shorten the text instead of failing on it.
        spec.comments = {std::wstring(2500, L'к')};
        const auto dataSet = OpenTrip({spec}, MeasurementTripSpec(5000), "trip" + std::to_string(++trip) + ".t6f");
        ASSERT_EQ(Load(dataSet), L"");
        const std::vector<std::string> row =
            KmRow(11, "char_length(comment), iif(comment starting with 'пк', 1, 0), iif(grk_comment is null, 0, 1), "
                      "iif(extra_comment is null, 0, 1), char_length(coalesce(extra_comment, ''))");
        const bool full = std::wstring(instruction) == L"УТН-436/р";
        EXPECT_EQ(row[0], "2000") << WStringToUtf8(instruction);
        EXPECT_EQ(row[2], full ? "1" : "0");
        EXPECT_EQ(row[3], full ? "1" : "0");
        // The start with 'пк' is checked for ГН-515 alone; for the other instruction the test
        // makes no claim about how the text begins.
        if (!full)
        {
            EXPECT_EQ(row[1], "1");
        }
        // A kilometre without notes has an empty text.
        EXPECT_EQ(KmRow(10, "comment"), (std::vector<std::string>{""}));
    }
}

TEST_F(KmRatingLoaderTest, CorrectedKilometreKeepsItsScoreBeforeCorrection)
{
    // A narrowing of degree 4 that restricts speed, removed by the correction.
    VStoredOverstepSpec removed = At(2, 11500, 4);
    removed.restriction = VSpeeds(40, 40, 40);
    removed.restricts = true;
    VOverstepAnalysisList list = MakeStoredOverstepList({removed, At(1, 11700, 2), At(1, 12500, 2)});
    std::wstring log;
    // The correction addresses the overstep by its hash and must be applied before OpenTrip, which
    // takes the finished list.
    ASSERT_EQ(list.ApplyCorrection(list.GetVisible()[0]->GetHash(), log, CORRECTION_DELETE, 1, 1), L"");
    const auto dataSet = OpenTrip(&list);
    ASSERT_EQ(Load(dataSet), L"");
    // After the km number, row[1] is the score in force, summed from three penalties, row[2] the
    // score before correction, row[3] the mark in force and row[4] the mark before.
    const VRows rows = KmRows("penalty + crv_penalty + extra_penalty, penalty_before_corr, enu_summ_mark_id, "
                              "enu_summ_mark_before_corr");
    // Counts the visits to km 11; without it the loop would pass unnoticed if that row were
    // missing.
    std::size_t corrected = 0;
    for (const auto& row : rows)
    {
        if (row[0] != "11")
        {
            EXPECT_EQ(row[2], "NULL") << row[0];
            EXPECT_EQ(row[4], "NULL") << row[0];
            continue;
        }
        ++corrected;
        EXPECT_NE(row[2], "NULL");
        EXPECT_NE(row[4], "NULL");
        // The pairs are compared as a whole: it is enough that either the score or the mark
        // changed, since a correction may leave one of them as it was.
        EXPECT_NE(std::make_pair(row[2], row[4]), std::make_pair(row[1], row[3]));
        EXPECT_TRUE(Logged(L"Занесены данные о балловой оценке до корректировки для км 11: было " +
                           Utf8ToWString(row[2]) + L", стало " + Utf8ToWString(row[1])));
    }
    EXPECT_EQ(corrected, 1u);
    // The corrected copy and its original share the columns of UNQ_OVRSTPS: the copy in force is
    // written, the original left out without an error.
    EXPECT_EQ(CountLogged(L"Не удалось добавить отступление "), 0u);
    // The two untouched oversteps and the corrected copy make 3; had the original been written as
    // well, the count would be 4.
    EXPECT_EQ(db.SelectOne("select otst_count from msr_trail where id = " + std::to_string(tripId)), "3");
    EXPECT_EQ(db.SelectOne("select count(*) from msr_oversteps where manual_exclude = 1 and num_in_corr = 0 and "
                           "exclude = 1 and msr_trail_id = " + std::to_string(tripId)),
              "1");
}

TEST_F(KmRatingLoaderTest, TripRowGetsTheInstructionAndCount)
{
    // The ids do not follow one another for all four instructions: ЦП-774 is expected to store 0,
    // and not a null. The number goes into enu_gn_515_id whichever instruction is chosen.
    const struct
    {
        const wchar_t* instruction;
        const char* id;
    } cases[] = {{L"ГН-515", "1"}, {L"УТН-436/р", "2"}, {L"ГН-617", "3"}, {L"ЦП-774", "0"}};
    int trip = 0;
    for (const auto& c : cases)
    {
        const VNormOptions chosen(c.instruction);
        const auto dataSet = OpenTrip({At(1, 11200), At(2, 11400)}, MeasurementTripSpec(5000),
                                      "trip" + std::to_string(++trip) + ".t6f");
        ASSERT_EQ(Load(dataSet), L"");
        EXPECT_EQ(Query("select enu_gn_515_id, otst_count, iif(otst_date is null, 0, 1) from msr_trail where id = " +
                            std::to_string(tripId)),
                  (VRows{{c.id, "2", "1"}}))
            << c.id;
    }
}

// Expects exactly one speed row for the whole trip, so neither the other kilometres nor the
// ordinary speeds of km 14 may produce one.
TEST_F(KmRatingLoaderTest, HighSpeedKilometreGetsItsSpeedRows)
{
    // Km 14 has the experimental kind (13) at 200 km/h; the restriction of a restricting overstep
    // there is its speed row's limit.
    VStoredOverstepSpec spec = At(2, 14500, 4);
    spec.speeds = VSpeeds(100, 70, 70);
    spec.speeds.SetSpeed(SPEED_EXPERIMENTAL, 200);
    // The restriction starts as a copy of the set speeds and is lowered for the experimental kind
    // alone, from 200 to 120, so the limit found in the row can come from nowhere else.
    spec.restriction = spec.speeds;
    spec.restriction.SetSpeed(SPEED_EXPERIMENTAL, 120);
    spec.restricts = true;
    const auto dataSet = OpenTrip({spec});
    ASSERT_EQ(Load(dataSet), L"");
    // The version is compared inside the query with the one the program reports at run time, so
    // the test needs no change when the version does.
    const VRows rows = Query("select k.km, s.enu_type_train_id, s.speed, s.speedlim, iif(s.prog_version = '" +
                             WStringToUtf8(GetVersionWithDate()) + "', 1, 0) from "
                                 "msr_speedlim_count_ovrst s join msr_count_oversteps k on k.id = "
                                 "s.msr_count_oversteps_id where k.msr_trail_id = " + std::to_string(tripId));
    EXPECT_EQ(rows, (VRows{{"14", "13", "200", "120", "1"}}));
}

TEST_F(KmRatingLoaderTest, TapePicturesGoToTheirKilometreAndKind)
{
    // Tape pictures carry the km number as their id and the tape kind as their type: 3 the
    // geometry tape, 4 the extra one; kind 5 belongs to neither column.
    VSyntheticTripSpec trip = MeasurementTripSpec(5000);
    // The sizes 10, 12, 14 and 16 all differ, so octet_length alone tells which picture landed in
    // a column.
    const auto tape = [](std::int32_t km, std::int32_t kind, std::size_t size) {
        VPicture picture;
        const std::vector<std::uint8_t> bytes(size, static_cast<std::uint8_t>(kind));
        picture.Set(bytes.data(), bytes.size(), L"image/png", 0, 0, VTime(), kind);
        picture.id = km;
        return picture;
    };
    trip.pictureBlocks[246] = {tape(11, 3, 10), tape(11, 4, 12), tape(12, 4, 14), tape(13, 5, 16)};
    const auto dataSet = OpenTrip(nullptr, trip);
    ASSERT_EQ(Load(dataSet), L"");
    const std::string columns = "octet_length(picture_grk), octet_length(picture_dop)";
    EXPECT_EQ(KmRow(11, columns), (std::vector<std::string>{"10", "12"}));
    // Km 12 has an extra tape but no geometry tape: the missing picture leaves its column null and
    // does not move the other one. KmRow looks at the first of the two sections of this kilometre.
    EXPECT_EQ(KmRow(12, columns), (std::vector<std::string>{"NULL", "14"}));
    EXPECT_EQ(KmRow(13, columns), (std::vector<std::string>{"NULL", "NULL"}));
    EXPECT_TRUE(Logged(L"В таблицу отступлений загружено "));
}
