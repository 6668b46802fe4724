/*
 * Loads trip files for correction and saves the corrections back, checking the error texts, the
 * data set and the file on disk. The tests work on small synthetic trips in scratch folders; those
 * that save first correct an overstep in the list of the loaded data set and then look at the file
 * again. An empty text from a load, a correction or a save means success, so the tests that
 * correct assert on it before they go on.
 */
#include "uilib/corrections/correctionfile.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/fixtures/triphistory.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A 200 m trip with its a-priori block, and with two stored oversteps unless told otherwise.
std::wstring WriteTrip(const VScratchFolder& folder, bool withOversteps)
{
    VSyntheticTripSpec spec;
    spec.length = 200;
    spec.codes = {ABS_COORD};
    spec.aprinfoBlocks = {10};
    const std::wstring path = (folder / "trip.t6f").wstring();
    WriteSyntheticTrip(path, spec);
    if (withOversteps)
    {
        VStoredOverstepSpec first;
        first.coordinate = 100050;
        VStoredOverstepSpec second;
        second.coordinate = 100120;
        SaveStoredOversteps(path, MakeStoredOverstepList({first, second}));
    }
    return path;
}

} // namespace

TEST(CorrectionFileTest, WhatCannotBeLoadedIsNamed)
{
    const VScratchFolder folder;
    // This trip has its a-priori block but no oversteps, so the oversteps are what the error
    // names.
    const std::wstring path = WriteTrip(folder, false);
    {
        VDataSet dataSet;
        EXPECT_EQ(LoadCorrectionData(dataSet, path), L"Не удалось загрузить отступления (расшифровка версии 3) из файла");
    }
    // A file that does not exist gives the same text as a file without oversteps.
    VDataSet missing;
    EXPECT_EQ(LoadCorrectionData(missing, (folder / "missing.t6f").wstring()),
              L"Не удалось загрузить отступления (расшифровка версии 3) из файла");
    const VScratchFolder other;
    const std::wstring damaged = WriteTrip(other, true);
    // Here the oversteps are stored, so the load gets as far as the a-priori block, whose checksum
    // no longer matches.
    DamageTripBlock(damaged, 10, VBlockDamage::Checksum);
    VDataSet noAprinfo;
    EXPECT_EQ(LoadCorrectionData(noAprinfo, damaged), L"Не удалось загрузить априорную информацию из файла");
}

// Neither GPS nor DPP in the file: the list loads and those channels stay empty.
TEST(CorrectionFileTest, ATripWithoutGpsOrDppLoads)
{
    const VScratchFolder folder;
    const std::wstring path = WriteTrip(folder, true);
    const auto dataSet = boost::make_shared<VDataSet>();
    EXPECT_EQ(LoadCorrectionData(*dataSet, path), L"");
    EXPECT_EQ(dataSet->GetOverstepAnalysis().GetEntries().size(), 2u);
    // The 200 m of the trip give 800 samples, four to the metre.
    EXPECT_EQ(dataSet->GetAbsCoord().GetCount(), 800u);
    EXPECT_EQ(dataSet->GetUlongParameter(DPP).GetCount(), 0u);
    EXPECT_EQ(dataSet->GetDoubleParameter(GPS_LATITUDE).GetCount(), 0u);
    // A data set that holds the file already keeps it.
    EXPECT_EQ(LoadCorrectionData(*dataSet, path), L"");
    EXPECT_EQ(dataSet->GetOverstepAnalysis().GetEntries().size(), 2u);
}

TEST(CorrectionFileTest, EachCorrectionBecomesAHistoryRecordInOrder)
{
    const VScratchFolder folder;
    const std::wstring path = WriteTrip(folder, true);
    // The trip may have history records before any correction, so the new ones are counted from
    // this number.
    const std::size_t before = StoredHistoryTexts(path).size();
    {
        // The data set lives in an inner scope and is gone before the file is read again, so the
        // checks below see what reached the disk.
        VDataSet dataSet;
        ASSERT_EQ(LoadCorrectionData(dataSet, path), L"");
        std::wstring log;
        VOverstepAnalysisList& list = dataSet.GetOverstepAnalysis();
        // Kind 1, reason 4, point 1 on the first of two oversteps. The correction adds a copy
        // behind the original, which is why three entries are read back: the original with number
        // -1, then the copy with kind 1.
        ASSERT_EQ(list.ApplyCorrection(list.GetEntries()[0]->GetHash(), log, 1, 4, 1), L"");
        // The records come from the lines passed here and not from log: three lines give three
        // records although one overstep was corrected. The lines are passed bare, and the stored
        // texts carry the added prefix.
        EXPECT_EQ(SaveCorrections(dataSet, {L"первая", L"вторая", L"третья"}), L"");
    }
    const std::vector<std::wstring> history = StoredHistoryTexts(path);
    ASSERT_EQ(history.size(), before + 3);
    EXPECT_EQ(std::vector<std::wstring>(history.end() - 3, history.end()),
              (std::vector<std::wstring>{L"Коррекция отступления: первая", L"Коррекция отступления: вторая",
                                         L"Коррекция отступления: третья"}));
    VDataSet reread;
    ASSERT_EQ(LoadCorrectionData(reread, path), L"");
    const auto& entries = reread.GetOverstepAnalysis().GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->GetNumberInRow(), -1);
    EXPECT_EQ(entries[1]->GetCorrectionKind(), 1);
}

// A disk too full for the copy of the file: the data set's error comes back and the file stays
// byte for byte as it was.
TEST(CorrectionFileTest, AFailedSaveGivesTheDataSetsErrorAndLeavesTheFile)
{
    const VScratchFolder folder;
    const std::wstring path = WriteTrip(folder, true);
    // Taken before the load, so that a load that wrote to the file would be noticed as well.
    const std::string original = ReadBytes(path);
    VDataSet dataSet;
    ASSERT_EQ(LoadCorrectionData(dataSet, path), L"");
    std::wstring log;
    VOverstepAnalysisList& list = dataSet.GetOverstepAnalysis();
    ASSERT_EQ(list.ApplyCorrection(list.GetEntries()[1]->GetHash(), log, 1, 4, 1), L"");
    std::wstring error;
    {
        // Half the size of the file lets the writing of a full copy start but not finish. The
        // limit ends with this scope, before the checks.
        const VFileSizeLimit limit(original.size() / 2);
        error = SaveCorrections(dataSet, {log});
    }
    EXPECT_NE(error, L"");
    EXPECT_EQ(error, dataSet.GetLastError());
    EXPECT_EQ(ReadBytes(path), original);
}
