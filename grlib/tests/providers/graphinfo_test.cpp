/*
 * Checks the texts and the current trip index that VGraphInfo builds from a list of open data
 * sets. The fixture writes three synthetic trips into a test folder and opens them in list order;
 * the tests then pass that list with a current data set, or null, and the direction, track and
 * date texts. The current trip is matched by its file, so a separate data set over the same file
 * counts as the same trip.
 */
#include "grlib/providers/graphinfo.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Three short station trips of 14.05.2024 10:00:00 named 1.t6f, 2.t6f and 3.t6f.
class GraphInfoTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        VTestFolder::SetUp();
        for (const std::string name : {"1.t6f", "2.t6f", "3.t6f"})
        {
            VSyntheticTripSpec spec;
            spec.length = 20;
            spec.codes = {ABS_COORD, SPEED};
            spec.header.directionCode = 0;
            spec.header.stationCode = 77;
            WriteSyntheticTrip(Path(name), spec);
            trips.push_back(Open(name));
        }
    }

    boost::shared_ptr<VDataSet> Open(const std::string& name) const
    {
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(Path(name)), 1);
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function that
        // returns void.
        EXPECT_TRUE(dataSet->IsOpen());
        return dataSet;
    }

    std::vector<boost::shared_ptr<VDataSet>> trips;
};
} // namespace

TEST_F(GraphInfoTest, ListsTheTripsAndFindsTheCurrentOneByItsFile)
{
    // Another data set over the second file is the current trip all the same.
    const VGraphInfo info(L"Уровень", trips, Open("2.t6f"), L"Москва - Тверь", L"1", L"14.05.2024");
    // The number in brackets follows the list from 1, whereas GetCurrentIndex counts from 0, so
    // line [2] is index 1.
    EXPECT_EQ(info.GetTripLines(), (std::vector<std::wstring>{L" 1.t6f 14.05.2024 10:00:00 [1]",
                                                               L" 2.t6f 14.05.2024 10:00:00 [2]",
                                                               L" 3.t6f 14.05.2024 10:00:00 [3]"}));
    EXPECT_EQ(info.GetCurrentIndex(), 1);
    EXPECT_EQ(info.GetTitle(), L"Уровень");
    EXPECT_EQ(info.GetDirectionLine(), L"Направление: Москва - Тверь путь: 1 [на 14.05.2024]");
    EXPECT_EQ(info.GetHeader(), L"Уровень. Направление: Москва - Тверь путь: 1 [на 14.05.2024]");
}

TEST_F(GraphInfoTest, WithoutACurrentTripNoneIsCurrent)
{
    const VGraphInfo none(L"Уровень", trips, nullptr, L"Москва - Тверь", L"1", L"14.05.2024");
    EXPECT_EQ(none.GetTripLines().size(), 3u);
    EXPECT_EQ(none.GetCurrentIndex(), -1);

    // A current trip that is not among them marks none either.
    std::filesystem::copy_file(std::filesystem::path(Path("1.t6f")), std::filesystem::path(Path("4.t6f")));
    // The copy has the same contents as 1.t6f and still does not match, so equal data under
    // another file name is not enough.
    const VGraphInfo other(L"Уровень", trips, Open("4.t6f"), L"", L"", L"");
    EXPECT_EQ(other.GetCurrentIndex(), -1);
    // Empty texts leave the fixed words and their spaces in place, hence the double spaces.
    EXPECT_EQ(other.GetDirectionLine(), L"Направление:  путь:  [на ]");
    EXPECT_EQ(other.GetHeader(), L"Уровень. Направление:  путь:  [на ]");
}

TEST_F(GraphInfoTest, NoTripsGiveNoLines)
{
    // The current data set is a valid one, but with an empty list there is no position to report.
    // The empty title still leaves its ". " at the start of the header.
    const VGraphInfo info(L"", {}, trips[0], L"Москва - Тверь", L"1", L"14.05.2024");
    EXPECT_TRUE(info.GetTripLines().empty());
    EXPECT_EQ(info.GetCurrentIndex(), -1);
    EXPECT_EQ(info.GetHeader(), L". Направление: Москва - Тверь путь: 1 [на 14.05.2024]");
}

TEST_F(GraphInfoTest, NullDataSetInTheListIsRefused)
{
    // Emptying the middle entry means that checking the first one alone would not be enough.
    trips[1].reset();
    try
    {
        // A null current trip is accepted elsewhere, so the exception must come from the list
        // entry.
        VGraphInfo(L"Уровень", trips, nullptr, L"", L"", L"");
        ADD_FAILURE() << "built";
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        // rfind with position 0 matches at the very start alone, which makes it a prefix test; the
        // text after the bracket is left open.
        EXPECT_EQ(message.rfind("Null pointer [", 0), 0u) << message;
    }
}
