#include "keeper/tests/rmnk/conversion/conversionfixture.h"

#include "keeper/rmnk/conversion/simpleconverters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

const std::string JOINT_COLUMNS = "t.start_km, t.start_m, t.end_km, t.end_m, t.id";

} // namespace

class RmnkTableConversionTest : public VRmnkConversionTest
{
protected:
    // Only the equalising devices are converted.
    void OnlyJoints()
    {
        context.entities.assign(13, false);
        context.entities[6] = true;
    }
    VRows Joints() { return Stored("apr_cham_joint", JOINT_COLUMNS); }
    // The fixture's four equalising devices of the way alone.
    void ResetJoints()
    {
        copy.Run({"delete from apr_cham_joint",
                  "insert into apr_cham_joint (id, apr_cham_joint_period_id, start_km, start_m, end_km, end_m) "
                  "select 2001, 2001, 10, 301, 10, 311 from rdb$database union all "
                  "select 2002, 2001, 10, 305, 10, 315 from rdb$database union all "
                  "select 2003, 2001, 13, 1, 13, 11 from rdb$database union all "
                  "select 2004, 2001, 15, 495, 16, 1 from rdb$database"});
    }
};

// The export names the stored rows of the fixture way and a new one; run again, in another order
// too, nothing changes: every id stays.
TEST_F(RmnkTableConversionTest, ASecondRunOnTheSameExportsChangesNothing)
{
    std::vector<VRmnkExportRow> joints = {Section(L"11", 10, 301, 10, 311), Section(L"11", 13, 1, 13, 11),
                                          Section(L"11", 14, 20, 14, 30), Section(L"13", 1, 5, 1, 15)};
    Export("kv_ups.xml", joints);
    Export("kv_ku.xml", {With(With(With(With(Section(L"11", 11, 1, 11, 500), "MO_S", L"1520.5"), "MO_U", L"0.3"),
                                   "SKO_S", L"1.25"),
                              "SKO_U", L"2")});
    Export("kv_gb.xml", {With(Section(L"11", 10, 1, 11, 1), "GOD", L"1"), Section(L"11", 12, 1, 13, 1)});
    context.direction = L"Все направления";
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    const VRows converted = Joints();
    ASSERT_EQ(converted.size(), 3u);
    EXPECT_EQ(converted[0], (std::vector<std::wstring>{L"10", L"301", L"10", L"311", L"2001"}));
    EXPECT_EQ(converted[1], (std::vector<std::wstring>{L"13", L"1", L"13", L"11", L"2003"}));
    EXPECT_EQ(std::vector<std::wstring>(converted[2].begin(), converted[2].end() - 1),
              (std::vector<std::wstring>{L"14", L"20", L"14", L"30"}));
    const VMeasurementSnapshot first = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
    std::reverse(joints.begin(), joints.end());
    Export("kv_ups.xml", joints);
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
    EXPECT_EQ(boxes.GetBoxes().back().caption, L"Информация");
    EXPECT_EQ(boxes.GetBoxes().back().text.rfind(L"Конвертация выполнена", 0), 0u);
}

TEST_F(RmnkTableConversionTest, StoredRowsStayWhenTheyAreStillExportedAndGoOtherwise)
{
    struct VCase
    {
        const char* what;
        std::vector<VRmnkExportRow> rows;
        // The stored rows afterwards; "new" for an id the run made.
        VRows after;
    };
    const std::vector<VCase> cases = {
        {"no rows", {},
         {{L"10", L"301", L"10", L"311", L"2001"},
          {L"10", L"305", L"10", L"315", L"2002"},
          {L"13", L"1", L"13", L"11", L"2003"},
          {L"15", L"495", L"16", L"1", L"2004"}}},
        {"rows of the other direction alone", {Section(L"13", 10, 301, 10, 311)}, {}},
        {"the direction's id in other letters", {Section(L"11 ", 10, 301, 10, 311)}, {}},
        {"one compared value changed",
         {Section(L"11", 10, 301, 10, 311), Section(L"11", 10, 305, 10, 316)},
         {{L"10", L"301", L"10", L"311", L"2001"}, {L"10", L"305", L"10", L"316", L"new"}}},
        {"a column missing", {{{"PUTGL_ID", L"11"}, {"KMN", L"10"}, {"MN", L"301"}, {"KMK", L"10"}}},
         {{L"10", L"301", L"10", L"NULL", L"new"}}},
    };
    for (const VCase& c : cases)
    {
        ResetJoints();
        OnlyJoints();
        Export("kv_ups.xml", c.rows);
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << c.what << boxes.Texts();
        VRows after = Joints();
        // A new row has an id none of the fixture's rows had.
        for (std::size_t r = 0; r < after.size() && r < c.after.size(); ++r)
            if (c.after[r].back() == L"new")
            {
                EXPECT_TRUE(std::stoll(after[r].back()) < 2001 || std::stoll(after[r].back()) > 2004) << c.what;
                after[r].back() = L"new";
            }
        EXPECT_EQ(after, c.after) << c.what;
        // A second run keeps what the first left, ids and all.
        const VRows first = Joints();
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << c.what << boxes.Texts();
        EXPECT_EQ(Joints(), first) << c.what;
    }
}
