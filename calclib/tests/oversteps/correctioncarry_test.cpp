#include "calclib/oversteps/correctioncarry.h"

#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t PIT_LEFT = 5;   // "Пр.лв"
constexpr std::uint32_t PIT_RIGHT = 6;  // "Пр.пр"
constexpr std::uint32_t LEVEL_TYPE = 11; // "П"

// A detected overstep of the type at a way coordinate (the absolute one 1000 m per km).
class VDetected : public VBasicOverstep
{
public:
    VDetected(std::uint32_t code, std::int32_t km, float m, double amplitude, std::uint64_t rank)
    {
        type = code;
        wayCoord = VWayCoord(km, m);
        absCoord = km * 1000.0 + m;
        start = absCoord - 2;
        end = absCoord + 2;
        value = amplitude;
        length = 4;
        degree = rank;
    }
};

struct VPlace
{
    std::uint32_t type;
    std::int32_t km;
    float m;
    double value;
    std::uint64_t degree;
};

// The stored forms of a decoding, as a recalculation assigns them.
VOverstepAnalysisList Decoded(const std::vector<VPlace>& places)
{
    std::vector<boost::shared_ptr<VBasicOverstep>> detected;
    for (const VPlace& place : places)
        detected.push_back(boost::make_shared<VDetected>(place.type, place.km, place.m, place.value, place.degree));
    VOverstepAnalysisList list;
    list.Assign(detected);
    return list;
}

VOverstepAnalysisList::VEntry At(const VOverstepAnalysisList& list, double abs)
{
    for (const VOverstepAnalysisList::VEntry& entry : list.GetVisible())
        if (entry->GetAbsCoord() == abs)
            return entry;
    ADD_FAILURE() << "no overstep in force at " << abs;
    return nullptr;
}

// The three corrections of the operator, as his commands make them: the pit at 11 km 401 m
// deleted, the one at 28 km 202 m changed from 14 to 18, a level overstep inserted at 20 km 500 m.
void Correct(VOverstepAnalysisList& list)
{
    std::wstring log;
    ASSERT_EQ(list.ApplyCorrection(At(list, 11401)->GetHash(), log, CORRECTION_DELETE, 4, 1), L"");

    const VOverstepAnalysisList::VEntry original = At(list, 28202);
    const auto changed = boost::make_shared<VOverstepAnalysis>(*original);
    changed->SetValue(18);
    changed->SetCorrection(CORRECTION_CHANGE, 2, 3);
    changed->SetEdited();
    original->SetNumberInRow(-1);
    list.Add(changed);
    list.Sort();

    const auto inserted = boost::make_shared<VOverstepAnalysis>(
        boost::shared_ptr<VBasicOverstep>(boost::make_shared<VDetected>(LEVEL_TYPE, 20, 500, 30, 2)));
    inserted->SetCorrection(CORRECTION_INSERT, 1, 1);
    inserted->SetEdited();
    inserted->RecomputeHash();
    list.Add(inserted);
    list.Sort();
}

// The oversteps in force as the users and the database see them, with their correction marks.
std::vector<std::wstring> InForce(const VOverstepAnalysisList& list)
{
    std::vector<std::wstring> rows;
    for (const VOverstepAnalysisList::VEntry& entry : list.GetVisible())
        rows.push_back(entry->GetDescription() + L" | " + std::to_wstring(entry->GetCorrectionKind()) + L"/" +
                       std::to_wstring(entry->GetCorrectionReason()) + L"/" +
                       std::to_wstring(entry->GetCorrectionPoint()) + L" | " +
                       (entry->IsExcluded() ? entry->GetExclReason() : L"-") + L" | " +
                       std::to_wstring(entry->GetHash()));
    return rows;
}

const std::vector<VPlace> TRIP = {
    {PIT_LEFT, 11, 401, 20, 3},
    {PIT_RIGHT, 28, 202, 14, 2},
    {PIT_LEFT, 30, 10, 16, 2},
};

class CorrectionCarryTest : public ::testing::Test
{
protected:
    CorrectionCarryTest() { Correct(stored); }

    const VNormOptions options{L"ГН-515"};
    VOverstepAnalysisList stored = Decoded(TRIP);
};

TEST_F(CorrectionCarryTest, TheSameDecodingKeepsEveryCorrectionAsItWas)
{
    VOverstepAnalysisList detected = Decoded(TRIP);
    const VCarriedCorrections carried = CarryCorrections(stored, detected);
    EXPECT_EQ(carried.kept, (std::vector<std::wstring>{L"Вставка: 20 км 500 м П 2", L"Удаление: 11 км 401 м Пр.лв 3",
                                                       L"Изменение параметров отступления: 28 км 202 м Пр.пр 2"}));
    EXPECT_TRUE(carried.lost.empty());
    EXPECT_EQ(InForce(detected), InForce(stored));
    EXPECT_EQ(detected.GetEntries().size(), stored.GetEntries().size());
    // The originals stay behind their copies, so that the corrections can be cleared again.
    std::wstring log;
    detected.RemoveCorrection(At(detected, 11401)->GetHash(), log);
    EXPECT_FALSE(At(detected, 11401)->IsExcluded());
    EXPECT_EQ(At(detected, 28202)->GetValue(), 18);
}

TEST_F(CorrectionCarryTest, AnOverstepFoundNearWithOtherValuesTakesItsCorrection)
{
    // Both pits detected 3 m on with other amplitudes: their descriptions, so their hashes, differ.
    VOverstepAnalysisList detected = Decoded({{PIT_LEFT, 11, 404, 21, 3}, {PIT_RIGHT, 28, 199, 15, 2}, TRIP[2]});
    const VCarriedCorrections carried = CarryCorrections(stored, detected);
    EXPECT_EQ(carried.kept.size(), 3u);
    EXPECT_TRUE(carried.lost.empty());
    const VOverstepAnalysisList::VEntry deleted = At(detected, 11404);
    EXPECT_EQ(deleted->GetCorrectionKind(), CORRECTION_DELETE);
    EXPECT_TRUE(deleted->IsExcluded());
    // The copy of a deletion is the overstep as it was measured now.
    EXPECT_EQ(deleted->GetValue(), 21);
    EXPECT_EQ(detected.CountOfHash(deleted->GetHash()), 2u);
    // A change keeps the operator's values, linked to the new original.
    const VOverstepAnalysisList::VEntry changed = At(detected, 28202);
    EXPECT_EQ(changed->GetValue(), 18);
    EXPECT_EQ(changed->GetCorrectionKind(), CORRECTION_CHANGE);
    const std::vector<VOverstepAnalysisList::VEntry> group = detected.FindByHash(changed->GetHash());
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0]->GetNumberInRow(), -1);
    EXPECT_EQ(group[0]->GetValue(), 15);
}

// What becomes of the deletion at 11 km 401 m when its pit is detected otherwise.
struct VMovedCase
{
    const char* name;
    VPlace pit;
    bool kept;
};

class CorrectionCarryMovedTest : public CorrectionCarryTest, public ::testing::WithParamInterface<VMovedCase>
{
};

TEST_P(CorrectionCarryMovedTest, TheDeletionIsKeptOnlyOnTheSameOverstep)
{
    VOverstepAnalysisList detected = Decoded({GetParam().pit, TRIP[1], TRIP[2]});
    const VCarriedCorrections carried = CarryCorrections(stored, detected);
    if (GetParam().kept)
    {
        EXPECT_TRUE(carried.lost.empty());
        return;
    }
    EXPECT_EQ(carried.lost, std::vector<std::wstring>{L"Удаление: 11 км 401 м Пр.лв 3"});
    EXPECT_EQ(carried.kept.size(), 2u);
    // The overstep detected now stays in force, uncorrected.
    for (const VOverstepAnalysisList::VEntry& entry : detected.GetVisible())
        if (entry->GetType() == GetParam().pit.type && entry->GetWayCoord().km == 11)
            EXPECT_FALSE(entry->IsCorrected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorrectionCarryMovedTest,
    ::testing::Values(VMovedCase{"FourMetresOn", {PIT_LEFT, 11, 405, 20, 3}, true},
                      VMovedCase{"FiveMetresOn", {PIT_LEFT, 11, 406, 20, 3}, false},
                      VMovedCase{"OtherDegree", {PIT_LEFT, 11, 401, 20, 2}, false},
                      VMovedCase{"OtherSide", {PIT_RIGHT, 11, 401, 20, 3}, false},
                      VMovedCase{"OtherType", {LEVEL_TYPE, 11, 401, 20, 3}, false}),
    [](const ::testing::TestParamInfo<VMovedCase>& info) { return std::string(info.param.name); });

TEST_F(CorrectionCarryTest, AnUnchangedOverstepIsNeverTakenByANeighboursCorrection)
{
    // Two deleted pits 3 m apart; the new decoding finds only the second, as it was. The first
    // deletion would take it as its nearest, but it belongs to the second.
    const std::vector<VPlace> pits = {{PIT_LEFT, 11, 401, 20, 3}, {PIT_LEFT, 11, 404, 22, 3}};
    VOverstepAnalysisList twice = Decoded(pits);
    std::wstring log;
    for (const double abs : {11401.0, 11404.0})
        ASSERT_EQ(twice.ApplyCorrection(At(twice, abs)->GetHash(), log, CORRECTION_DELETE, 4, 1), L"");
    VOverstepAnalysisList detected = Decoded({pits[1]});
    const VCarriedCorrections carried = CarryCorrections(twice, detected);
    EXPECT_EQ(carried.kept, std::vector<std::wstring>{L"Удаление: 11 км 404 м Пр.лв 3"});
    EXPECT_EQ(carried.lost, std::vector<std::wstring>{L"Удаление: 11 км 401 м Пр.лв 3"});
    EXPECT_TRUE(At(detected, 11404)->IsExcluded());
}

// A deletion of an overstep the operator inserted or changed takes it out of the rating as the
// deletion of a detected one does, and a new decoding keeps it so.
TEST_F(CorrectionCarryTest, ADeletedInsertionOrChangeLeavesTheRating)
{
    for (const double abs : {20500.0, 28202.0})
    {
        SCOPED_TRACE(abs);
        VOverstepAnalysisList list = Decoded(TRIP);
        Correct(list);
        std::wstring log;
        ASSERT_EQ(list.ApplyCorrection(At(list, abs)->GetHash(), log, CORRECTION_DELETE, 4, 1), L"");
        const VOverstepAnalysisList::VEntry deleted = At(list, abs);
        EXPECT_EQ(deleted->GetCorrectionKind(), CORRECTION_DELETE);
        EXPECT_TRUE(deleted->IsExcluded());
        EXPECT_EQ(deleted->GetExclReason(), L"Произведена коррекция");
        VOverstepAnalysisList detected = Decoded(TRIP);
        EXPECT_TRUE(CarryCorrections(list, detected).lost.empty());
        EXPECT_TRUE(At(detected, abs)->IsExcluded());
    }
}

TEST_F(CorrectionCarryTest, AListWithoutCorrectionsCarriesNothing)
{
    VOverstepAnalysisList detected = Decoded(TRIP);
    const VCarriedCorrections carried = CarryCorrections(Decoded(TRIP), detected);
    EXPECT_TRUE(carried.kept.empty());
    EXPECT_TRUE(carried.lost.empty());
    EXPECT_EQ(InForce(detected), InForce(Decoded(TRIP)));
}

} // namespace
