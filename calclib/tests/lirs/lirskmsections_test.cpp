/*
 * Checks how CutKmSections splits the frames of a trip into runs that lie on one kilometre. Cut
 * writes the fixture trip, loads it through a processor and cuts it, in either direction and with
 * or without repair bounds; ExpectSections compares the result field by field. Frame ranges are
 * half open, so the end of one section is the first frame of the next.
 */
#include "calclib/lirs/lirskmsections.h"

#include "baselib/text/strlib.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

namespace {

struct ExpectedSection
{
    std::int32_t km;
    float m;
    std::size_t first;
    std::size_t end;
};

// The fixture trip runs over [100, 2100) of the way in 8000 frames of 0.25 m: kms 12 [0, 999.9),
// 13 [999.9, 2000.6), 14 [2000.6, 3000).
class LirsKmSectionsTest : public ::testing::Test
{
protected:
    std::vector<VLIRS_KmSection> Cut(bool descending, const std::optional<VLIRS_Section>& repair)
    {
        VLirsTripSpec spec;
        spec.trip.descending = descending;
        const std::wstring path = Utf8ToWString((folder / "trip.t6f").string());
        WriteLirsTrip(path, spec);
        VLIRS_Processor processor(path, Utf8ToWString(folder.GetPath().string()));
        return CutKmSections(*processor.dataSet, repair);
    }

    static void ExpectSections(const std::vector<VLIRS_KmSection>& sections,
                               const std::vector<ExpectedSection>& expected)
    {
        // A mismatch returns from the helper here, so the loop cannot index past the shorter list.
        ASSERT_EQ(sections.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(sections[i].start.km, expected[i].km);
            EXPECT_NEAR(sections[i].start.m, expected[i].m, 1e-3);
            EXPECT_EQ(sections[i].first, expected[i].first);
            EXPECT_EQ(sections[i].end, expected[i].end);
        }
    }

    VScratchFolder folder;
};

// Frame 3600 lies at 1000, the first one at or past 999.9, so km 13 starts at metre 0.1; frame
// 7603 lies at 2000.75, metre 0.15 of km 14.
TEST_F(LirsKmSectionsTest, ASectionPerKilometreAlongTheKilometres)
{
    // Frame i lies at 100 + 0.25 i.
    ExpectSections(Cut(false, std::nullopt), {{12, 100, 0, 3600}, {13, 0.1f, 3600, 7603}, {14, 0.15f, 7603, 8000}});
}

TEST_F(LirsKmSectionsTest, ASectionPerKilometreTowardsFallingKilometres)
{
    // Frame i lies at 2100 - 0.25 i.
    ExpectSections(Cut(true, std::nullopt), {{14, 99.4f, 0, 398}, {13, 1000.6f, 398, 4401}, {12, 999.75f, 4401, 8000}});
}

TEST_F(LirsKmSectionsTest, FramesOutsideTheRepairKilometresBelongToNoSection)
{
    // The start metre 500 lies past the end metre 20, yet the whole of km 13 is kept: the metres
    // of the bounds play no part.
    const VLIRS_Section repair{13, 500, 13, 20};
    ExpectSections(Cut(false, repair), {{13, 0.1f, 3600, 7603}});
    // Towards falling kilometres the frames above the end kilometre come first.
    ExpectSections(Cut(true, repair), {{13, 1000.6f, 398, 4401}});
    ExpectSections(Cut(true, VLIRS_Section{12, 0, 13, 0}), {{13, 1000.6f, 398, 4401}, {12, 999.75f, 4401, 8000}});
}

} // namespace
