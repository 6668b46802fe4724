/*
 * Writes file and frame codes into a synthetic trip and checks how the provider groups its frames
 * into named stretches. Neighbouring frames with the same file code form one point, which starts
 * at the first frame's coordinate and is labelled with the date decoded from the code and the
 * range of frame codes. The codes have to be in the data set before the provider is built, as it
 * is given nothing else to read. A trip without codes gives no points, and a null data set is an
 * error.
 */
#include "grlib/providers/lsfnamesdata.h"

#include "grlib/tests/providers/tripdataset.h"

#include <stdexcept>

namespace {

class LsfNamesDataTest : public VTripDataSetTest
{
protected:
    // File code of each frame, frame codes 100 + frame.
    void SetCodes(const std::function<std::uint32_t(std::size_t)>& fileCode, std::size_t count)
    {
        VTemplateParameter<unsigned int>& files = dataSet->GetUlongParameter(PPR_FILE_CODE);
        VTemplateParameter<unsigned int>& frames = dataSet->GetUlongParameter(PPR_KADR_CODE);
        // Create gives both parameters their length, so it has to come before the writes through
        // GetItem. The ASSERT macros also require this helper to return void.
        ASSERT_TRUE(files.Create(count, 0, 0u));
        ASSERT_TRUE(frames.Create(count, 0, 0u));
        for (std::size_t i = 0; i < count; ++i)
        {
            files.GetItem(i) = fileCode(i);
            frames.GetItem(i) = static_cast<unsigned>(100 + i);
        }
        dataSet->SetLoaded(PPR_FILE_CODE);
        dataSet->SetLoaded(PPR_KADR_CODE);
    }

    // 17 May 2023 10:42 and 11:05.
    static constexpr std::uint32_t A = (2023u << 20) | (5u << 16) | (17u << 11) | (10u << 6) | 42u;
    static constexpr std::uint32_t B = (2023u << 20) | (5u << 16) | (17u << 11) | (11u << 6) | 5u;
};

TEST_F(LsfNamesDataTest, OnePointPerRunOfEqualFileCodes)
{
    Open(Spec(20));
    const auto& coordinate = dataSet->GetAbsCoord();
    const std::size_t n = coordinate.GetCount();
    ASSERT_GE(n, 5u);
    SetCodes([](std::size_t i) { return i < 2 ? A : B; }, n);

    const VLsfNamesData names(dataSet);
    ASSERT_EQ(names.GetCount(), 2u);
    EXPECT_EQ(names.GetX(0), coordinate.GetItem(0));
    // The width ends at the last frame of the same run, not at the first frame of the next, so a
    // gap of one frame step stays between the two points.
    EXPECT_EQ(names.GetSizeX(0), coordinate.GetItem(1) - coordinate.GetItem(0));
    EXPECT_EQ(names.GetLabel(0), L"2023_05_17_10_42 [100-101]");
    EXPECT_EQ(names.GetX(1), coordinate.GetItem(2));
    EXPECT_EQ(names.GetSizeX(1), coordinate.GetItem(n - 1) - coordinate.GetItem(2));
    EXPECT_EQ(names.GetLabel(1), L"2023_05_17_11_05 [102-" + std::to_wstring(100 + n - 1) + L"]");
    EXPECT_EQ(names.GetY(1), 0);
    EXPECT_EQ(names.GetFlags(1), 0u);
    EXPECT_EQ(names.GetMinX(), coordinate.GetItem(0));
    EXPECT_EQ(names.GetMaxX(), coordinate.GetItem(n - 1));
}

TEST_F(LsfNamesDataTest, ARunReturningLaterIsANewPoint)
{
    Open(Spec(20));
    const auto& coordinate = dataSet->GetAbsCoord();
    const std::size_t n = coordinate.GetCount();
    // Makes three runs: frames 0 to 1, frame 2 alone, and 3 to the end. The first and third share
    // a code but must not be merged, and the single frame gives width 0 and the label range
    // 102-102.
    SetCodes([](std::size_t i) { return i == 2 ? B : A; }, n);

    const VLsfNamesData names(dataSet);
    ASSERT_EQ(names.GetCount(), 3u);
    EXPECT_EQ(names.GetLabel(0), L"2023_05_17_10_42 [100-101]");
    EXPECT_EQ(names.GetLabel(1), L"2023_05_17_11_05 [102-102]");
    EXPECT_EQ(names.GetSizeX(1), 0);
    EXPECT_EQ(names.GetLabel(2), L"2023_05_17_10_42 [103-" + std::to_wstring(100 + n - 1) + L"]");
    EXPECT_EQ(names.GetX(2), coordinate.GetItem(3));
}

TEST_F(LsfNamesDataTest, ATripWithoutFileCodesGivesAnEmptyProvider)
{
    Open(Spec(20));
    // SetCodes is not called here, so the data set holds no codes to group.
    const VLsfNamesData names(dataSet);
    EXPECT_EQ(names.GetCount(), 0u);
    EXPECT_EQ(names.GetMinX(), 0);
    EXPECT_EQ(names.GetMaxX(), 0);
    EXPECT_THROW(names.GetLabel(0), std::out_of_range);
}

// Needs no trip and so uses a plain TEST. Its suite name differs from the fixture's because
// GoogleTest does not allow TEST and TEST_F in one suite.
TEST(LsfNamesData, AnEmptyDataSetIsANullPointerError)
{
    try
    {
        VLsfNamesData names{boost::shared_ptr<VDataSet>()};
        ADD_FAILURE() << "no error";
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << e.what();
    }
}

} // namespace
