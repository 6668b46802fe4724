/*
 * Checks a parameter chart without running its build: the tests put areas, axes, trips, way data
 * and a database straight into the drawing and read back what it derives from them. The first
 * group covers the description, the layers, the layout in pixels and the X range, including moves
 * of the current X. The second group gives the drawing a started transaction on a private database
 * copy and checks what counts as a change, what SaveChanges commits and what is lost with the
 * drawing. Committed state is read there over a separate connection.
 */
#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/synthetic/synthetictrip.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/layer.h"
#include "grlib/tests/drawing/loggingelement.h"
#include "grlib/tests/paramdrawing/opendrawing.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Works in a scratch folder that holds the trips and description files written by the helpers, so
// a test can also make them unwritable by removing that folder.
class ParameterDrawingTest : public VTestFolder
{
protected:
    // A station trip of the frames from `start` over `length` metres, opened; the coordinates come
    // with the opening.
    boost::shared_ptr<VDataSet> Trip(const std::string& name, double start, double length) const
    {
        // Direction code 0 together with a non-zero station code makes this a station trip. Only
        // the coordinate and speed channels are written.
        VSyntheticTripSpec spec;
        spec.startCoordinate = start;
        spec.length = length;
        spec.codes = {ABS_COORD, SPEED};
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        WriteSyntheticTrip(Path(name), spec);
        auto dataSet = boost::make_shared<VDataSet>();
        // A station trip opens without a stored a-priori block.
        dataSet->Open(VFileName(Path(name)), 1);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed opening is
        // reported here and the test goes on with the closed data set.
        EXPECT_TRUE(dataSet->IsOpen()) << dataSet->GetLastError();
        return dataSet;
    }

    // An axes over a framed area of the drawing.
    static std::shared_ptr<VAxes> AddAxes(VOpenParameterDrawing& drawing)
    {
        // Both the sizer and the axes share the area. Each call uses the same placement, so the
        // areas of two calls coincide, which does not matter to a test that reads only X origins.
        auto area = std::make_shared<VArea>();
        drawing.areaPlacements.push_back(std::make_shared<VAreaSizer>(area, 0, 0, 100, 100));
        drawing.axes.push_back(std::make_shared<VAxes>(area, drawing.GetDevice()));
        return drawing.axes.back();
    }

    std::wstring WriteLayout(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the bytes as given.
        std::ofstream(folder / name, std::ios::binary) << text;
        return Path(name);
    }
};

} // namespace

TEST_F(ParameterDrawingTest, ANewDrawingHoldsTheDefaultDescriptionAndNoTransaction)
{
    const VParameterDrawing drawing;
    const VChartLayout& layout = drawing.GetLayout();
    EXPECT_EQ(layout.filter, L"main");
    // LayoutPutsTheBandsInTheMarginsAndTheAreasInside sets no margins of its own, so its pixel
    // numbers depend on the 15 and 10 mm checked here.
    EXPECT_EQ(layout.leftMargin, 15);
    EXPECT_EQ(layout.topMargin, 10);
    EXPECT_EQ(layout.rightMargin, 0);
    EXPECT_EQ(layout.bottomMargin, 0);
    EXPECT_EQ(layout.scaleX, L"100");
    EXPECT_EQ(layout.actualDate, 1u);
    EXPECT_EQ(layout.aprinfoSource, 0u);
    EXPECT_EQ(layout.pathBounds, 0u);
    EXPECT_TRUE(layout.areas.empty());
    ASSERT_NE(drawing.GetTransaction(), nullptr);
    // A new drawing has a transaction object, but handle 0 means that it has not been started; the
    // database tests start it themselves.
    EXPECT_EQ(drawing.GetTransaction()->handle, 0u);
    EXPECT_FALSE(drawing.GetTransaction()->executed);
    EXPECT_EQ(drawing.GetGroupName(), L"Прочие");
    EXPECT_EQ(drawing.GetName(), L"");
    EXPECT_EQ(drawing.GetFilter(), L"main");
    EXPECT_EQ(drawing.GetWaySection().section.size, 20u);
    EXPECT_FALSE(drawing.IsChanged());
    EXPECT_EQ(drawing.GetCurrentX(), 0);
}

TEST_F(ParameterDrawingTest, TheDescriptionFileGivesNameGroupAndFilter)
{
    VParameterDrawing drawing;
    drawing.SetLayoutFile(WriteLayout("a.xml", "<graphics name=\"Ширина\" group=\"Колея\" filter=\"main;station\"/>"));
    EXPECT_EQ(drawing.GetName(), L"Ширина");
    EXPECT_EQ(drawing.GetGroupName(), L"Колея");
    EXPECT_EQ(drawing.GetFilter(), L"main;station");
    EXPECT_EQ(drawing.GetLayoutFile(), Path("a.xml"));
}

TEST_F(ParameterDrawingTest, AnUnreadableDescriptionRaisesAndKeepsTheDefaults)
{
    const struct
    {
        const char* what;
        std::wstring path;
    } cases[] = {
        {"missing", Path("none.xml")},
        {"malformed", WriteLayout("bad.xml", "<graphics name=\"x\"")},
    };
    for (const auto& c : cases)
    {
        // A new drawing for each case keeps one failed load from hiding what another left behind.
        // Comparing the whole layout also catches a description that was taken over halfway.
        VParameterDrawing drawing;
        EXPECT_THROW(drawing.SetLayoutFile(c.path), VException) << c.what;
        EXPECT_EQ(drawing.GetLayout(), VChartLayout()) << c.what;
        EXPECT_EQ(drawing.GetGroupName(), L"Прочие") << c.what;
    }
}

TEST_F(ParameterDrawingTest, LayersComeInPaintingOrderWithPageNumbersAndDynamicHidden)
{
    VParameterDrawing drawing;
    // The second call must change nothing: the count below stays at nine instead of growing to
    // eighteen.
    drawing.CreateLayers();
    drawing.CreateLayers();
    const std::vector<std::wstring> names = {L"Background", L"PageNumbers", L"GridLines", L"Frames", L"Legend",
                                             L"Graph",      L"Active",      L"Dynamic",   L"Selecting"};
    ASSERT_EQ(drawing.GetLayerCount(), names.size());
    for (const auto& name : names)
        EXPECT_EQ(drawing.GetLayer(name)->IsVisible(), name != L"PageNumbers" && name != L"Dynamic")
            << std::string(name.begin(), name.end());
    // Each element logs the name of its layer when painted, so the log gives the painting order.
    // All layers are made visible first, as PageNumbers and Dynamic start hidden.
    std::vector<std::string> log;
    for (const auto& name : names)
    {
        drawing.GetLayer(name)->SetVisible(true);
        drawing.GetLayer(name)->AddElement(std::make_shared<VLoggingElement>(log, std::string(name.begin(), name.end())));
    }
    // Four by four pixels are enough, since the test checks only the log and not the picture.
    const VCairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4));
    const VCairoContext context(cairo_create(surface.get()));
    drawing.Paint(context.get());
    EXPECT_EQ(log, (std::vector<std::string>{"Background", "PageNumbers", "GridLines", "Frames", "Legend", "Graph",
                                             "Active", "Dynamic", "Selecting"}));
}

TEST_F(ParameterDrawingTest, LayoutPutsTheBandsInTheMarginsAndTheAreasInside)
{
    VOpenParameterDrawing drawing;
    drawing.headerArea = std::make_shared<VArea>();
    drawing.footerArea = std::make_shared<VArea>();
    auto area = std::make_shared<VArea>();
    drawing.areaPlacements.push_back(std::make_shared<VAreaSizer>(area, 0, 0, 100, 100));
    // The margins are in millimetres, so the resolution decides their size in pixels: 15 / 25.4 *
    // 96 = 56.69.
    drawing.SetResolution(96, 96);
    drawing.SetSize(1000, 600);

    // 15 mm and 10 mm at 96 dpi: 56.69 and 37.80 pixels, floored by the area.
    EXPECT_EQ(drawing.GetHeaderArea()->GetLeft(), 56);
    // The band's width is floored by itself: 1000 - 56.69 = 943.31 gives 943.
    EXPECT_EQ(drawing.GetHeaderArea()->GetTop(), 0);
    EXPECT_EQ(drawing.GetHeaderArea()->GetWidth(), 943);
    EXPECT_EQ(drawing.GetHeaderArea()->GetHeight(), 37);
    EXPECT_EQ(drawing.GetFooterArea()->GetLeft(), 56);
    // The bottom margin is 0, so the footer is an empty band on the lower edge of the page.
    EXPECT_EQ(drawing.GetFooterArea()->GetTop(), 600);
    EXPECT_EQ(drawing.GetFooterArea()->GetWidth(), 943);
    EXPECT_EQ(drawing.GetFooterArea()->GetHeight(), 0);
    EXPECT_EQ(area->GetLeft(), 56);
    EXPECT_EQ(area->GetTop(), 37);
    // Unlike the bands, the area reaches the page edge exactly: from 56 it is 944 pixels wide, one
    // more than the header.
    EXPECT_EQ(area->GetWidth() + area->GetLeft(), 1000);
    EXPECT_EQ(area->GetHeight() + area->GetTop(), 600);
}

TEST_F(ParameterDrawingTest, TheXRangeComesFromTheTripsOrTheStationWay)
{
    VOpenParameterDrawing drawing;
    drawing.aprinfo = std::make_shared<VAprinfo>();
    drawing.aprinfo->absCoordBase = 5000;
    drawing.aprinfo->absCoordEnd = 9000;
    // Without trips the range is that of the way, widened by 100 at each end: 5000 - 100 and 9000
    // + 100.
    EXPECT_EQ(drawing.GetMinX(), 4900);
    EXPECT_EQ(drawing.GetMaxX(), 9100);

    // The frames of a trip lie 0.25 m apart: 20 m give 1000 ... 1019.75.
    // A data set without coordinates has no say.
    drawing.dataSets = {Trip("a.t6f", 1000, 20), Trip("b.t6f", 500, 20), boost::make_shared<VDataSet>()};
    // The range spans all trips: the lower end comes from the second one, 500 - 100, and the upper
    // end from the first, 1019.75 + 100.
    EXPECT_EQ(drawing.GetMinX(), 400);
    EXPECT_EQ(drawing.GetMaxX(), 1119.75);

    // With pathBounds set the way's bounds win even though trips are loaded.
    drawing.layout.pathBounds = 1;
    EXPECT_EQ(drawing.GetMinX(), 4900);
    EXPECT_EQ(drawing.GetMaxX(), 9100);
}

TEST_F(ParameterDrawingTest, TheXRangeOfAMainWayIsItsSection)
{
    auto database = VAprinfoTestDatabase::Get().Connect();
    VDetectOptions options;
    options.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    options.GetOption(L"USE_PDB").SetValue(L"Нет");
    auto aprinfo = std::make_shared<VAprinfo>();
    ASSERT_TRUE(aprinfo->LoadFromDB(*database, L"90001", L"1", FixtureWaySection(), FixtureRideDate(),
                                    VAprinfo::FromDatabaseRideDate, options))
        << aprinfo->message;

    VOpenParameterDrawing drawing;
    drawing.aprinfo = aprinfo;
    // The direction and way codes are what this test adds to the station case above; with them the
    // range follows the section from 11 to 12 and not the bounds of the whole way.
    drawing.waySection.dirCode = L"90001";
    drawing.waySection.wayCode = L"1";
    drawing.waySection.section.start = VWayCoord(11, 0);
    drawing.waySection.section.end = VWayCoord(12, 0);
    EXPECT_DOUBLE_EQ(drawing.GetMinX(), aprinfo->GetAbsCoord(VWayCoord(11, 0)) - 100);
    EXPECT_DOUBLE_EQ(drawing.GetMaxX(), aprinfo->GetAbsCoord(VWayCoord(12, 0)) + 100);
    // Tells the two sources apart: a range taken from the way's bounds would begin 100 below
    // absCoordBase, not above it.
    EXPECT_LT(aprinfo->absCoordBase, drawing.GetMinX());
}

TEST_F(ParameterDrawingTest, SetCurrentXMovesEveryAxesOnlyInsideTheRange)
{
    VOpenParameterDrawing drawing;
    drawing.aprinfo = std::make_shared<VAprinfo>();
    drawing.aprinfo->absCoordBase = 5000;
    drawing.aprinfo->absCoordEnd = 9000;
    const auto first = AddAxes(drawing);
    const auto second = AddAxes(drawing);
    // The starting origin equals none of the expected values, so an axes that was not moved shows
    // up.
    first->SetOriginValueX(6000);
    second->SetOriginValueX(6000);

    const struct
    {
        double x;
        double expected;
        bool refresh;
    } cases[] = {
        {4900, 4900, true}, {9100, 9100, true}, {4899, 9100, false}, {9101, 9100, false}, {7000, 7000, true},
    };
    // The cases share one drawing and their order matters: 4899 and 9101 are refused and must
    // leave the 9100 set by the second case. Both ends of the range are themselves accepted.
    for (const auto& c : cases)
    {
        drawing.SetCurrentX(c.x);
        EXPECT_EQ(drawing.GetCurrentX(), c.expected) << c.x;
        EXPECT_EQ(second->GetOriginValueX(), c.expected) << c.x;
        // A refused move must also report that no refresh is needed, although the accepted move
        // before it reported one.
        EXPECT_EQ(drawing.NeedsRefresh(), c.refresh) << c.x;
    }
}

namespace {

// A database with a table of three marks, which the drawing's transaction edits.
class ParameterDrawingDatabaseTest : public ParameterDrawingTest
{
protected:
    void SetUp() override
    {
        ParameterDrawingTest::SetUp();
        copy.Run({"create table pd_marks (id integer)", "insert into pd_marks values (1)",
                  "insert into pd_marks values (2)", "insert into pd_marks values (3)"});
    }

    // Counts over its own connection and transaction, so it sees only what a drawing has committed
    // and not its pending deletes.
    std::int64_t Count() const
    {
        auto database = copy.Connect();
        VIBTransaction look;
        database->StartTransaction(look);
        VIBDataHandlerParameter rows;
        database->ExecuteQuery(look, "select count(*) from pd_marks", rows);
        // The result already sits in the row handler, so it can still be read after the
        // transaction has ended.
        database->Rollback(look);
        return rows.GetValue(0, 0).GetInt64();
    }

    std::unique_ptr<VOpenParameterDrawing> Drawing() const
    {
        auto drawing = std::make_unique<VOpenParameterDrawing>();
        drawing->database = copy.Connect();
        // The transaction belongs to the drawing, so statements run in it are the ones that
        // IsChanged, SaveChanges and the drawing's end act on.
        drawing->database->StartTransaction(*drawing->transaction);
        return drawing;
    }

    // GoogleTest makes a new fixture object for each test, so a commit in one test does not alter
    // the three marks of the next, nor the shared test database.
    VAprinfoTestDatabaseCopy copy;
};

} // namespace

TEST_F(ParameterDrawingDatabaseTest, ChangesAreTheTripEditsAndTheStatementsThatWrite)
{
    auto drawing = Drawing();
    VIBDataHandlerParameter rows;
    drawing->database->ExecuteQuery(*drawing->transaction, "select count(*) from pd_marks", rows);
    EXPECT_FALSE(drawing->IsChanged());
    // No mark has the id 99, so this update touches no row. It counts as a change all the same:
    // the kind of statement decides, not the number of rows.
    drawing->database->ExecuteQuery(*drawing->transaction, "update pd_marks set id = id where id = 99", rows);
    EXPECT_TRUE(drawing->IsChanged());

    auto other = Drawing();
    // This drawing has run no statement of its own, so the change seen below can come only from
    // the trip.
    other->dataSets = {Trip("a.t6f", 1000, 20)};
    EXPECT_FALSE(other->IsChanged());
    other->dataSets.front()->MarkChanged(ABS_COORD);
    EXPECT_TRUE(other->IsChanged());
}

TEST_F(ParameterDrawingDatabaseTest, WhatSaveChangesDidNotCommitIsRolledBackWithTheDrawing)
{
    {
        // The inner block ends the drawing's life before the count, which is the moment when its
        // pending delete must be rolled back.
        auto drawing = Drawing();
        VIBDataHandlerParameter rows;
        drawing->database->ExecuteQuery(*drawing->transaction, "delete from pd_marks where id = 1", rows);
    }
    EXPECT_EQ(Count(), 3);
    {
        auto drawing = Drawing();
        VIBDataHandlerParameter rows;
        drawing->database->ExecuteQuery(*drawing->transaction, "delete from pd_marks where id = 1", rows);
        drawing->SaveChanges();
        EXPECT_FALSE(drawing->IsChanged());
        // The drawing must hold a live transaction after saving too, since the user of the drawing
        // may go on editing, as the next delete does.
        EXPECT_NE(drawing->GetTransaction()->handle, 0u);
        // The drawing still exists here, so the missing mark proves that SaveChanges itself
        // committed.
        EXPECT_EQ(Count(), 2);
        drawing->database->ExecuteQuery(*drawing->transaction, "delete from pd_marks where id = 2", rows);
    }
    // Mark 1 is gone for good, while the delete of mark 2 came after the save and was lost: two
    // are left, not one.
    EXPECT_EQ(Count(), 2);
}

TEST_F(ParameterDrawingDatabaseTest, ADrawingNeverBuiltCommitsNothing)
{
    {
        // There is a connection but no started transaction, so the drawing's end has nothing to
        // commit or roll back and must cope with handle 0.
        VOpenParameterDrawing drawing;
        drawing.database = copy.Connect();
    }
    EXPECT_EQ(Count(), 3);
}

TEST_F(ParameterDrawingDatabaseTest, ATripThatCannotBeWrittenStopsTheSaveNamingItsFile)
{
    auto drawing = Drawing();
    drawing->dataSets = {Trip("a.t6f", 1000, 20)};
    drawing->dataSets.front()->MarkChanged(ABS_COORD);
    VIBDataHandlerParameter rows;
    drawing->database->ExecuteQuery(*drawing->transaction, "delete from pd_marks where id = 1", rows);
    // The trip has been read and marked by now; removing its folder leaves SaveChanges no place to
    // write it.
    std::filesystem::remove_all(folder);
    try
    {
        drawing->SaveChanges();
        // This records a failure without throwing, so the checks after the try block still run.
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        EXPECT_NE(text.find("a.t6f"), std::string::npos) << text;
        EXPECT_NE(text.find(" ["), std::string::npos) << text;
    }
    // The edits stay pending after the failed save, so the drawing still reports them.
    EXPECT_TRUE(drawing->IsChanged());
    // The delete of mark 1 must not be committed when a trip cannot be written; otherwise database
    // and trip files would disagree.
    EXPECT_EQ(Count(), 3);
}
