#include "admin/startup.h"

#include "admin/tests/mainframedatabase.h"
#include "calclib/measurements/curvedbwriter.h"
#include "calclib/tests/measurements/scopedcurvepicture.h"

#include <gtest/gtest.h>

namespace {

class AdminFrameStartupTest : public VAdminFrameDatabaseTest
{
};

// The start of the program gives the trip loading the curve card painter: the curves that
// "Занесение или обновление поездки в БД" enters keep a PNG picture each.
TEST_F(AdminFrameStartupTest, AfterTheStartupEveryEnteredCurveKeepsItsPicture)
{
    // The painter of the process is put back whatever the case did.
    const VScopedCurvePicture kept(GetCurvePictureFunction());
    SetCurvePictureFunction({});
    PrepareAdminStartup();
    ASSERT_TRUE(GetCurvePictureFunction());

    WriteMeasurementTrip(Path("trips/curves.t6f"), MeasurementWearTripSpec());
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    kindsAnswer = VTripDataKinds{1};
    Select(*f.GetFileList(), {"curves.t6f"});
    Command(80);
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.caption) << ": " << WStringToUtf8(box.text);

    // Two marked curves; a PNG begins with its signature of 8 bytes and the length of its first
    // chunk, so "IHDR" stands at byte 13.
    const auto rows = db.Select("select c.picture_mime_type, position('IHDR' in c.picture), "
                                "octet_length(c.picture) from msr_curve c join msr_plan_elem p on "
                                "c.msr_plan_elem_id = p.id join msr_trail t on t.id = p.msr_trail_id where "
                                "t.filename = 'curves.t6f' order by c.number_in_trail");
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.at(0), "image/png");
        EXPECT_EQ(row.at(1), "13");
        EXPECT_GT(std::stoul(row.at(2)), 1000u);
    }
}

} // namespace
