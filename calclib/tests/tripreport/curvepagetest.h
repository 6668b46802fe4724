#pragma once

// What the tests of the curves report's table writers share: a synthetic trip opened as a data
// set with hand-entered channels (VProcessingTest), and a table written by the writers of a
// mode as the report frame calls them, read back.

#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"
#include "calclib/tests/tripreport/curvereporttest.h"
#include "baselib/text/utf8stream.h"
#include "calclib/tripreport/curvereportpages.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class VCurvePageTest : public VProcessingTest
{
protected:
    // The curve report trip with its curve lists and straight marks stored, opened with the
    // a-priori information of the file.
    void OpenReportTrip()
    {
        trip = WriteCurveReportTrip(Path("trip.t6f"));
        dataSet = boost::make_shared<VDataSet>();
        ASSERT_TRUE(dataSet->Open(VFileName(trip.fileName), 1)) << dataSet->GetLastError();
        ASSERT_TRUE(dataSet->Load(APRINFO));
        ASSERT_TRUE(dataSet->Load(ABS_COORD));
    }
    // The curve trip of one curve (1200-1520 m, frames 800-2080) with the a-priori information
    // and the coordinates loaded; channels are entered by the tests.
    void OpenCurveTrip()
    {
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        spec.curveMarkBlocks.clear();
        spec.kmPickets = true;
        spec.speedZones = {{1000, 1800, 120, 80}};
        OpenTrip(spec);
        ASSERT_TRUE(dataSet->Load(ABS_COORD));
    }
    // The wear of both rails by coordinate, the standard gauge (1520 mm) as the active one, and
    // the trip's corrupt flags, all clear.
    void EnterWear(const std::function<double(double)>& loaded, const std::function<double(double)>& unloaded)
    {
        ASSERT_TRUE(dataSet->Load(CORRUPT));
        dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"стандарт");
        ASSERT_EQ(dataSet->GetWidthSourceCode(), VParameterCode::WIDTH);
        Enter(UNI_WEAR, [&](std::size_t f) { return loaded(trip.CoordinateOf(f)); });
        Enter(UNI_WEAR_UNLOADED, [&](std::size_t f) { return unloaded(trip.CoordinateOf(f)); });
        Enter(VParameterCode::WIDTH, [](std::size_t) { return 1520.0; });
    }
    // The value over [from, to] of the coordinates, 0 elsewhere.
    static std::function<double(double)> Step(double from, double to, double value)
    {
        return [=](double x) { return x >= from && x <= to ? value : 0.0; };
    }

    // A curve of plan and level marks on the same frames, of one circular part of the radius and
    // the elevation (signed like the radius) between its transitions of the length (m) from the
    // coordinate.
    VCurve Curve(double from, double transition, double body, double radius, double level) const
    {
        const double at[] = {from, from + transition, from + transition + body, from + 2 * transition + body};
        const double plan[] = {0, 50000 / radius, 50000 / radius, 0};
        const double levels[] = {0, radius < 0 ? -level : level, radius < 0 ? -level : level, 0};
        VCurve curve;
        for (std::size_t i = 0; i < 4; ++i)
        {
            curve.AddPlanMark(trip.FrameAt(at[i]), plan[i]);
            curve.AddLevelMark(trip.FrameAt(at[i]), levels[i]);
        }
        curve.instruction = 0;
        return curve;
    }

    // The table of the mode over the curves as the frame writes it: "<table>", the header, then
    // each curve that passes its mark check (in mode 13 only one with wear runs) in a row group of
    // its own, numbered by its place in the list; modes 9 and 12 write their whole table at the
    // header. The written bytes stay in `page`; the failure of mode 12 in `failure`.
    VHtmlTable Table(int mode, const std::vector<VCurve>& curves)
    {
        VCurveList list;
        list.Assign(curves, trip.frameCount);
        return Table(mode, list);
    }
    VHtmlTable Table(int mode, VCurveList& list)
    {
        VUtf8Stream writer;
        writer << std::fixed;
        const VSpeedCategorySet kinds;
        const VCurvePage curvePage{*dataSet, writer, mode, list, kinds, 0};
        writer << L"<table>";
        failure.clear();
        if (mode == 9)
            WriteCurvePairingTable(curvePage);
        else if (mode == 12)
            failure = WriteLinesTable(curvePage);
        else
        {
            WriteHeader(curvePage);
            for (std::size_t i = 0; i < list.GetCount(); ++i)
            {
                const VCurve& curve = list.GetItem(i);
                if (!curve.CheckMarks(true))
                    continue;
                const std::deque<VCurveWearSection> runs =
                    mode == 13 ? curve.GetPicketWear(*dataSet) : std::deque<VCurveWearSection>();
                if (mode == 13 && runs.empty())
                    continue;
                writer << L"<tbody>";
                WriteRows(curvePage, curve, i + 1, runs);
                writer << L"</tbody>";
            }
        }
        writer << L"</table>";
        writer.Flush();
        page = writer.GetBuffer();
        const std::vector<VHtmlTable> tables = ReadHtmlTables(page);
        EXPECT_EQ(tables.size(), 1u) << page;
        return tables.empty() ? VHtmlTable() : tables[0];
    }

    // Every row of the table fills exactly the columns of its header.
    static void ExpectWellFormed(const VHtmlTable& table) { EXPECT_EQ(CheckTableGrid(table), L""); }

    // The option sets the evaluation reads, loaded.
    const VNormOptions options{L"УТН-436/р"};
    std::string page;
    std::wstring failure;

private:
    static void WriteHeader(const VCurvePage& curvePage)
    {
        switch (curvePage.mode)
        {
        case 2:
        case 3:
            WriteCurveWearHeader(curvePage);
            break;
        case 4:
        case 14:
            WriteCurveSpeedAreasHeader(curvePage);
            break;
        case 10:
        case 11:
            WriteCurveMarksHeader(curvePage);
            break;
        default:
            WriteCurveWearExcessHeader(curvePage);
            break;
        }
    }
    static void WriteRows(const VCurvePage& curvePage, const VCurve& curve, std::size_t number,
                          const std::deque<VCurveWearSection>& runs)
    {
        switch (curvePage.mode)
        {
        case 2:
        case 3:
            WriteCurveWearRows(curvePage, curve, number);
            break;
        case 4:
        case 14:
            WriteCurveSpeedAreasRows(curvePage, curve, number);
            break;
        case 10:
        case 11:
            WriteCurveMarksRows(curvePage, curve, number);
            break;
        default:
            WriteCurveWearExcessRows(curvePage, curve, number, runs);
            break;
        }
    }
};
