#pragma once

#include "grlib/elements/constantlineyelement.h"
#include "grlib/providers/yconstantdata.h"
#include "grlib/tapes/livegraph.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

inline constexpr const wchar_t* UNDER_436 = L"УТН-436/р";
inline constexpr const wchar_t* UNDER_617 = L"ГН-617";

// The tape test way as the process-wide situation, with the narrow left margin, for the tests of
// one tape.
template <class Tape>
class VTapeTest : public ::testing::Test
{
protected:
    VTapeTest() : situation(VTapeTestWay::MakeSituation()), current(situation) {}

    static std::unique_ptr<Tape> MakeTape() { return std::make_unique<Tape>(L"out", L"", L"B"); }

    VSituation situation;
    VScopedCurrentSituation current;
    VScopedDetectOption margin{L"LARGE_LEFT_MARGIN", L"Нет"};
};

// A record of a few frames of km 12 from 100 m on, with the oversteps given.
inline boost::shared_ptr<VLiveKmData> ShortKm(const VSituation& situation,
                                              const std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps = {})
{
    VKmRecordSpec spec;
    spec.frames.start = situation.GetKmRecord(12).base + 100;
    spec.frames.length = 10;
    spec.oversteps = oversteps;
    return MakeKmRecord(situation, spec);
}

// The file names of a tape and the options of its policies.
struct VTapeFiles
{
    // Of number 0 and km "Км-5".
    std::wstring pdf, kmPdf;
    // Of number 2 and km "Км-5".
    std::wstring kmPng;
    // Of number 0 and km "5".
    std::wstring temp;
    std::wstring printOption, saveOption;
    // Another tape's options, set the other way, which must not count.
    std::vector<std::wstring> otherOptions;
};

// The tape's file names, and its print and save policies following "все" and "нет" of its own
// options for the kilometre.
inline void ExpectFilesAndPolicies(const VLiveGraph& tape, const VLiveKmData& km, const VTapeFiles& expected)
{
    EXPECT_EQ(tape.GetPdfFileName(), expected.pdf);
    EXPECT_EQ(tape.GetKmPdfFileName(0, L"Км-5"), expected.kmPdf);
    EXPECT_EQ(tape.GetKmPngFileName(2, L"Км-5"), expected.kmPng);
    EXPECT_EQ(tape.GetTempFileName(0, L"5"), expected.temp);
    for (const auto& [value, needed] : {std::pair{L"все", true}, std::pair{L"нет", false}})
    {
        SCOPED_TRACE(needed);
        const VScopedDetectOption print(expected.printOption, value);
        const VScopedDetectOption save(expected.saveOption, value);
        std::vector<std::unique_ptr<VScopedDetectOption>> others;
        for (const auto& other : expected.otherOptions)
            others.push_back(std::make_unique<VScopedDetectOption>(other, needed ? L"нет" : L"все"));
        EXPECT_EQ(tape.IsPrintNeeded(km), needed);
        EXPECT_EQ(tape.IsSaveNeeded(km), needed);
    }
}

// The values of a tape's norm line, with the colour, label place and width every tape gives its
// norm lines checked.
inline const VYConstantData* NormLineValues(const VConstantLineYElement& line)
{
    const auto* constant = dynamic_cast<const VYConstantData*>(line.GetProvider().get());
    EXPECT_NE(constant, nullptr);
    EXPECT_EQ(line.GetColor(), 0x0000ffffu);
    EXPECT_EQ(line.GetLabelMode(), VConstantLineYElement::labelRight);
    EXPECT_EQ(line.GetWidth(), 0);
    return constant;
}
