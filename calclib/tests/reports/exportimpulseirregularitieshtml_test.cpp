/*
 * Fills the impulse overstep lists of a small synthetic trip by hand, exports them as an HTML page
 * and reads its one table back to compare the texts cell by cell. A test first puts the lists it
 * needs and then exports; the two steps meet in the data set they share. That data set is opened
 * on a newly written trip before each test, so no list carries over.
 */
#include "calclib/reports/exportimpulseirregularitieshtml.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A 1000 m trip whose impulse lists hold the oversteps given, as a section that loaded them left
// them; the others are loaded by the page itself.
class ExportImpulseIrregularitiesHtmlTest : public VSectionTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec;
        spec.length = 1000;
        spec.aprinfoBlocks = {10};
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
    }

    // Unloading first leaves the list with the given specs alone, in the order given. The loaded
    // state is then set in two places, on the list itself and in the data set under the code.
    void Put(std::int32_t code, const std::vector<VStoredOverstepSpec>& specs)
    {
        VOverstepList& list = dataSet.GetOverstepList(code);
        list.Unload();
        for (const VStoredOverstepSpec& spec : specs)
            list.Add(MakeStoredOverstep(spec));
        list.SetLoaded();
        dataSet.SetLoaded(code);
    }

    static VStoredOverstepSpec Overstep(std::int32_t km, double m, double value, double norma, double length,
                                        std::vector<std::wstring> comments = {})
    {
        VStoredOverstepSpec spec;
        spec.way = VWayCoord(km, m);
        spec.value = value;
        spec.norma = norma;
        spec.length = length;
        spec.comments = std::move(comments);
        return spec;
    }

    VHtmlTable Export()
    {
        const std::wstring output = Path("impulse.html");
        return OnlyTable(ExportImpulseIrregularitiesHtml(dataSet, VFileName(output), nullptr), output);
    }

    VDataSet dataSet;
};

TEST_F(ExportImpulseIrregularitiesHtmlTest, WithoutOverstepsThePageHoldsAnEmptyTable)
{
    EXPECT_TRUE(Export().empty());
}

TEST_F(ExportImpulseIrregularitiesHtmlTest, GroupsComeInTheirOrderLeftRailFirstWithTheirOwnHeaders)
{
    Put(IMPULSE_LEFT_OVERSTEP10, {Overstep(101, 300, 3, 2.5, 0.75, {L"стык", L"<b>"})});
    Put(IMPULSE_RIGHT_OVERSTEP10, {Overstep(101, 310, 2.75, 2.5, 1)});
    Put(IMPULSE_RIGHT_OVERSTEP02, {Overstep(101, 20, 0.5, 0.3, 0.25)});
    // The overstep at 40 m is put before the one at 10 m and its row is expected first, so the
    // page keeps the order of the list and does not sort by coordinate.
    Put(IMPULSE_LEFT_OVERSTEP02, {Overstep(101, 40, 0.45, 0.3, 0.5), Overstep(101, 10, 0.6, 0.3, 0.25)});
    Put(IMPULSE_RIGHT_OVERSTEP07, {Overstep(101, 500, 1.25, 1, 12)});
    const VHtmlTable table = Export();
    const std::vector<std::wstring> header{L"Координата", L"Величина (мм)", L"Порог (мм)", L"Длина (м)", L"Нить"};
    // One commented overstep is enough to give its block the sixth column, and the right rail's
    // row there gets an empty cell. Several comments are joined with a space.
    std::vector<std::wstring> commented = header;
    commented.push_back(L"Комментарий");
    const std::vector<std::vector<std::wstring>> expected = {
        {L"Короткие волны"},
        header,
        {L"101 км 40 м", L"0.45", L"0.3", L"0.5", L"левая"},
        {L"101 км 10 м", L"0.6", L"0.3", L"0.25", L"левая"},
        {L"101 км 20 м", L"0.5", L"0.3", L"0.25", L"правая"},
        {L"Средние волны"},
        header,
        {L"101 км 500 м", L"1.25", L"1", L"12", L"правая"},
        commented,
        {L"101 км 300 м", L"3", L"2.5", L"0.75", L"левая", L"стык <b>"},
        {L"101 км 310 м", L"2.75", L"2.5", L"1", L"правая", L""},
    };
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(table[i].Texts(), expected[i]) << i;
    EXPECT_EQ(table[0].cells[0].columnSpan, 4u);
    // Row 8 is the commented heading: the short waves take rows 0 to 4, and the medium title,
    // heading and first row take 5 to 7.
    EXPECT_TRUE(table[8].cells[5].header);
}

} // namespace
