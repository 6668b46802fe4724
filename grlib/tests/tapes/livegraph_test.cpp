/*
 * Checks the base of the live tapes apart from real drawing: page size, margin layout, file names,
 * print and save policies, the print queue, number formats and symbol sizes. A small tape class
 * with empty drawing stands in for the concrete ones and routes names and policies through a
 * profile, or through the base when it has none. MakeKm builds kilometres of a known grade or
 * overstep kind, whose grades are checked first because the policy table leans on them. Options
 * and font sizes are process-wide, so the tests change them through scoped objects that put them
 * back.
 */
#include "grlib/tapes/livegraph.h"

#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontsizes.h"
#include "grlib/paramdrawing/buttstrapglyph.h"
#include "grlib/providers/textprovider.h"
#include "grlib/tests/drawing/imagecontext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A tape with the files and policies of a profile (the base's own without one) and the four
// margin areas, so that the base's layout places them.
class VProfileTape : public VLiveGraph
{
public:
    // Without a profile the tape answers with the base's file names. The base name is what the
    // trip's and the kilometres' file names start with.
    explicit VProfileTape(const VTapeProfile* profile = nullptr, const std::wstring& baseName = L"B")
        : VLiveGraph(L"out", L"tmp", baseName), profile(profile)
    {
        // The areas have to exist before Layout() places them. As that happens in the constructor,
        // an option that affects the layout must be set before the tape is created.
        headerArea = std::make_shared<VArea>();
        pageNumberArea = std::make_shared<VArea>();
        summaryArea = std::make_shared<VArea>();
        marginRuleArea = std::make_shared<VArea>();
        Layout();
    }

    void DrawKm(const VLiveKmData&, const VSituation&) override {}
    void ClearKm() override {}
    std::wstring GetPdfFileName() const override
    {
        // The qualified call goes straight to the base's version; an unqualified one would call
        // this override again without end.
        return profile ? ProfilePdfFileName(*profile) : VLiveGraph::GetPdfFileName();
    }
    std::wstring GetKmPdfFileName(int number, const std::wstring& km) const override
    {
        return profile ? ProfileKmPdfFileName(*profile, number, km) : VLiveGraph::GetKmPdfFileName(number, km);
    }
    std::wstring GetKmPngFileName(int number, const std::wstring& km) const override
    {
        return profile ? ProfileKmPngFileName(*profile, number, km) : VLiveGraph::GetKmPngFileName(number, km);
    }
    std::wstring GetTempFileName(int number, const std::wstring& km) const override
    {
        return profile ? ProfileTempFileName(*profile, number, km) : VLiveGraph::GetTempFileName(number, km);
    }
    // Unlike the file names, the two policies have no fallback to the base: they dereference the
    // profile, so they may be asked only of a tape built with one.
    bool IsPrintNeeded(const VLiveKmData& km) const override { return IsProfilePrintNeeded(*profile, km); }
    bool IsSaveNeeded(const VLiveKmData& km) const override { return IsProfileSaveNeeded(*profile, km); }

    // Puts a page straight at the end of the base's queue, so the queue can be tested without
    // drawing or switching printing on.
    void QueuePage(VImageBuffer page) { printQueue.push_back(std::move(page)); }
    std::shared_ptr<VAxes> MakeAxes()
    {
        // Each call replaces the strip area with a new one, while the axes made earlier stay in
        // the tape's list. That is how a test gets several axes on one tape.
        kmStripArea = std::make_shared<VArea>();
        return AddAxes(kmStripArea);
    }

private:
    const VTapeProfile* profile;
};

struct VAreaBox
{
    double left, top, width, height;
    // The comparison is exact, with no tolerance, so the whole numbers expected by the tests also
    // require the layout to place areas on whole pixels.
    bool operator==(const VAreaBox&) const = default;
};

VAreaBox Box(const std::shared_ptr<VArea>& area)
{
    return {area->GetLeft(), area->GetTop(), area->GetWidth(), area->GetHeight()};
}

// Lets GoogleTest print a box in a failure message; without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const VAreaBox& box)
{
    return out << "(" << box.left << ", " << box.top << ", " << box.width << ", " << box.height << ")";
}

// Puts the process-wide text and symbol sizes back.
class VScopedFontSizes
{
public:
    // The initialisers save the sizes in force before the body changes them. Inside the body font
    // and glyph mean the parameters, the new sizes, while in the destructor they mean the members,
    // the saved ones.
    VScopedFontSizes(double font, double glyph)
        : font(VFontSizes::Instance().GetFontSize()), glyph(VFontSizes::Instance().GetGlyphSize())
    {
        VFontSizes::Instance().Set(font, glyph);
    }
    ~VScopedFontSizes() { VFontSizes::Instance().Set(font, glyph); }
    // A copy would put the sizes back a second time, at the end of its own life.
    VScopedFontSizes(const VScopedFontSizes&) = delete;
    VScopedFontSizes& operator=(const VScopedFontSizes&) = delete;

private:
    double font;
    double glyph;
};

} // namespace

TEST(LiveGraph, NewTapeIsAnA4LandscapePageAt300DpiWithNothingToPrint)
{
    const VProfileTape tape;
    // A4 lies on its side here: 29.7 cm * 300 / 2.54 = 3507.87 pixels wide and 21 cm * 300 / 2.54
    // = 2480.31 high. The size is kept as a fraction, not rounded to whole pixels.
    EXPECT_NEAR(tape.GetWidth(), 3507.87, 0.005);
    EXPECT_NEAR(tape.GetHeight(), 2480.31, 0.005);
    EXPECT_DOUBLE_EQ(tape.GetDevice()->GetPixelsPerCmX(), 300 / 2.54);
    EXPECT_DOUBLE_EQ(tape.GetDevice()->GetPixelsPerCmY(), 300 / 2.54);
    EXPECT_EQ(tape.GetPageCount(), 0u);
    EXPECT_EQ(tape.GetPageCounter(), 0u);
    EXPECT_FALSE(tape.GetPrint());
    EXPECT_EQ(tape.GetOutputFolder(), L"out");
    EXPECT_EQ(tape.GetTempFolder(), L"tmp");
    EXPECT_EQ(tape.GetBaseName(), L"B");
}

TEST(LiveGraph, PrintQueueHandsOutItsPagesOldestFirst)
{
    VProfileTape tape;
    // The widths 2 and 3 serve to tell the two pages apart when they come out.
    tape.QueuePage(VImageBuffer(2, 1));
    tape.QueuePage(VImageBuffer(3, 1));
    EXPECT_EQ(tape.GetPageCount(), 2u);
    EXPECT_EQ(tape.TakePrintPage().GetWidth(), 2);
    EXPECT_EQ(tape.TakePrintPage().GetWidth(), 3);
    EXPECT_EQ(tape.GetPageCount(), 0u);
    // Taking from an empty queue throws and does not return an empty page, so callers have to look
    // at the page count first.
    EXPECT_THROW(tape.TakePrintPage(), std::out_of_range);
}

TEST(LiveGraph, LaysTheMarginAreasOutByTheLeftMarginOption)
{
    struct VCase
    {
        const wchar_t* largeLeftMargin;
        VAreaBox header, pageNumber, summary, marginRule;
    };
    // The large margin moves the left edge by 59 pixels, half a centimetre: the header goes from
    // 118 to 177 and the summary and margin rule from 11 to 70. The header narrows by the same
    // amount, 3212 to 3153, so its right edge stays at 3330, where the page number area begins.
    const std::vector<VCase> cases{
        {L"Нет", {118, 0, 3212, 47}, {3330, 0, 177, 47}, {11, 47, 82, 1712}, {11, 47, 82, 2185}},
        {L"Да", {177, 0, 3153, 47}, {3330, 0, 177, 47}, {70, 47, 82, 1712}, {70, 47, 82, 2185}},
    };
    for (const VCase& c : cases)
    {
        // Has to come before the tape, which is laid out while it is constructed.
        const VScopedDetectOption margin(L"LARGE_LEFT_MARGIN", c.largeLeftMargin);
        const VProfileTape tape;
        const auto& areas = tape;
        EXPECT_EQ(Box(areas.GetHeaderArea()), c.header);
        EXPECT_EQ(Box(areas.GetPageNumberArea()), c.pageNumber);
        EXPECT_EQ(Box(areas.GetSummaryArea()), c.summary);
        EXPECT_EQ(Box(areas.GetMarginRuleArea()), c.marginRule);
    }
}

TEST(LiveGraph, FileNamesOfEachTape)
{
    struct VCase
    {
        const VTapeProfile* profile;
        const wchar_t* pdf;
        const wchar_t* kmPdf;
        const wchar_t* kmPng;
        const wchar_t* temp;
    };
    // A null profile stands for the base's own names. They differ in form as well as in the tape's
    // suffix: the base ends a kilometre's name with _0, the profiles with _(0). In the temporary
    // names the kilometre comes before the number, the reverse of the argument order, so number 3
    // of kilometre 5 gives G_5_3.tmp.
    const std::vector<VCase> cases{
        {nullptr, L"B.pdf", L"B_Км-5_0.pdf", L"B_Км-5_0.png", L"T_5_3.tmp"},
        {&GEOMETRY_TAPE, L"B_ГРК.pdf", L"B_ГРК_Км-5_(0).pdf", L"B_ГРК_Км-5_(0).png", L"G_5_3.tmp"},
        {&EXTRA_TAPE_436, L"B_ДОП_436р.pdf", L"B_ДОП_436р_Км-5_(0).pdf", L"B_ДОП_436р_Км-5_(0).png", L"X_5_3.tmp"},
        {&EXTRA_TAPE_2230, L"B_ДОП_2230.pdf", L"B_ДОП_2230_Км-5_(0).pdf", L"B_ДОП_2230_Км-5_(0).png",
         L"\u0422_5_3.tmp"},
        {&EXPERIMENT_TAPE, L"B_ДОП_Эксперимент.pdf", L"B_ДОП_Эксперимент_Км-5_(0).pdf",
         L"B_ДОП_Эксперимент_Км-5_(0).png", L"N_5_3.tmp"},
    };
    for (const VCase& c : cases)
    {
        const VProfileTape tape(c.profile);
        EXPECT_EQ(tape.GetPdfFileName(), c.pdf);
        EXPECT_EQ(tape.GetKmPdfFileName(0, L"Км-5"), c.kmPdf);
        EXPECT_EQ(tape.GetKmPngFileName(0, L"Км-5"), c.kmPng);
        EXPECT_EQ(tape.GetTempFileName(3, L"5"), c.temp);
    }
    // The 2230 tape's letter is the Cyrillic Те, the base's a Latin T.
    EXPECT_EQ(VProfileTape(&EXTRA_TAPE_2230).GetTempFileName(3, L"5")[0], L'\u0422');
    EXPECT_EQ(VProfileTape().GetTempFileName(3, L"5")[0], L'T');
    // A kilometre without frames has an empty number.
    EXPECT_EQ(VProfileTape(&GEOMETRY_TAPE).GetTempFileName(0, L""), L"G__0.tmp");
    // The kilometre text may itself hold underscores and further parts; it goes into the name
    // whole, with the number after it.
    EXPECT_EQ(VProfileTape(&GEOMETRY_TAPE).GetKmPdfFileName(12, L"Км-5_ПЧУ-2_ПД-1"), L"B_ГРК_Км-5_ПЧУ-2_ПД-1_(12).pdf");
}

TEST(LiveGraph, FileNamesKeepTheDatabaseTextsInsideTheirFolder)
{
    struct VCase
    {
        const wchar_t* base;
        const wchar_t* km;
        const wchar_t* pdf;
        const wchar_t* kmPdf;
        const wchar_t* temp;
    };
    // Path separators, the characters : * ? " < > | and control characters each become one
    // underscore, while dots stay. So "../.." turns into ".._..", which is a plain name and no
    // longer climbs folders, and a leading tab gives the doubled underscore in "ГРК__К_м".
    const std::vector<VCase> cases{
        {L"Москва/Курск", L"Км-5", L"Москва_Курск_ГРК.pdf", L"Москва_Курск_ГРК_Км-5_(1).pdf", L"G_Км-5_1.tmp"},
        {L"../..", L"../x", L".._.._ГРК.pdf", L".._.._ГРК_.._x_(1).pdf", L"G_.._x_1.tmp"},
        {L"a\\b:c*d?e\"f<g>h|i", L"\tК\nм", L"a_b_c_d_e_f_g_h_i_ГРК.pdf", L"a_b_c_d_e_f_g_h_i_ГРК__К_м_(1).pdf",
         L"G__К_м_1.tmp"},
        // Placeholders in the texts stay texts.
        {L"B%1%", L"%2%", L"B%1%_ГРК.pdf", L"B%1%_ГРК_%2%_(1).pdf", L"G_%2%_1.tmp"},
    };
    for (const VCase& c : cases)
    {
        const VProfileTape tape(&GEOMETRY_TAPE, c.base);
        EXPECT_EQ(tape.GetPdfFileName(), c.pdf) << c.base;
        EXPECT_EQ(tape.GetKmPdfFileName(1, c.km), c.kmPdf) << c.base;
        EXPECT_EQ(tape.GetTempFileName(1, c.km), c.temp) << c.base;
    }
    // The base's own names are cleaned in the same way as those of the profiles.
    EXPECT_EQ(VProfileTape(nullptr, L"a/b").GetKmPngFileName(2, L"c/d"), L"a_b_c_d_2.png");
}

namespace {

// The kilometres the policy tests need, named by grade or by the oversteps they hold. In MakeKm
// geometry oversteps have group 1 and extra ones group 2.
enum class VKmKind
{
    Grade5,
    Grade4,
    Grade3,
    Grade2,
    NotRated,
    Grade4WithExcludedGeometryDegree3,
    Grade4WithExcludedExtraDegree3,
    ExtraOverstep,
    ExcludedExtraOverstep,
    ExtraOverstepsOfNoAmount,
    GeometryOverstep,
    ExcludedRestrictingExtraOverstep,
    RestrictingGeometryOverstep,
};

// Builds a record of kilometre 12 for the kind asked. Each call makes a new record, so nothing
// carries over from one case to the next.
VLiveKmData MakeKm(const VSituation& situation, VKmKind kind)
{
    // Gives an overstep under set speeds of 80 and 50. An overstep counts as restricting once
    // Restrict() adds lower ones, such as 40 and 40.
    const auto at = [](std::uint32_t code, std::uint64_t degree) {
        return VKmTestOverstep(code, degree, 500).Speeds(VSpeeds(80, 50));
    };
    const auto km = [&situation](int instruction, const std::vector<VKmTestOverstep>& oversteps) {
        VLiveKmData record(12, 500, situation, instruction);
        for (const VKmTestOverstep& o : oversteps)
            record.AddOverstep(o.Share());
        return record;
    };
    // Shared by three kinds. The two with an excluded degree 3 overstep differ from plain grade 4
    // by that one overstep, so a changed policy answer can come from nothing else.
    const VKmTestOverstep grade4 = at(11, 2).Amount(6).Group(1);
    switch (kind)
    {
    case VKmKind::Grade5:
        return km(INSTRUCTION_GN617, {});
    case VKmKind::Grade4:
        return km(INSTRUCTION_GN617, {grade4});
    case VKmKind::Grade3:
        return km(INSTRUCTION_GN617, {at(5, 3).Group(1)});
    case VKmKind::Grade2:
        return km(INSTRUCTION_GN515, {at(1, 2).Group(1).Restrict(VSpeeds(40, 40))});
    case VKmKind::NotRated:
        // Built without the helper above, so no speeds are set on it; the record ends up with
        // grade 0, which means not rated.
        return km(INSTRUCTION_436, {VKmTestOverstep(10035, 0, 500)});
    case VKmKind::Grade4WithExcludedGeometryDegree3:
        return km(INSTRUCTION_GN617, {grade4, at(5, 3).Group(1).Excluded()});
    case VKmKind::Grade4WithExcludedExtraDegree3:
        return km(INSTRUCTION_GN617, {grade4, at(5, 3).Group(2).Excluded()});
    case VKmKind::ExtraOverstep:
        return km(INSTRUCTION_GN617, {at(21, 2).Group(2)});
    case VKmKind::ExcludedExtraOverstep:
        return km(INSTRUCTION_GN617, {at(21, 2).Group(2).Excluded()});
    case VKmKind::ExtraOverstepsOfNoAmount:
        return km(INSTRUCTION_GN617, {at(21, 2).Group(2).Amount(2), at(21, 2).Group(2).Amount(-2)});
    case VKmKind::GeometryOverstep:
        return km(INSTRUCTION_GN617, {at(5, 2).Group(1)});
    case VKmKind::ExcludedRestrictingExtraOverstep:
        return km(INSTRUCTION_GN617, {at(21, 2).Group(2).Restrict(VSpeeds(40, 40)).Excluded()});
    case VKmKind::RestrictingGeometryOverstep:
        return km(INSTRUCTION_GN617, {at(5, 2).Group(1).Restrict(VSpeeds(40, 40))});
    }
    // The switch has no default, which lets compilers warn when a new kind gets no case. A value
    // that matches none ends here, as running off the end of the function would be undefined.
    throw std::logic_error("kilometre kind");
}

} // namespace

TEST(LiveGraph, KilometresOfThePolicyTests)
{
    const VSituation situation(VSituationTestWay::Make());
    struct VCase
    {
        VKmKind kind;
        int grade;
    };
    // If the rating rules change, this test fails and shows that the kilometres no longer mean
    // what the policy table assumes.
    for (const VCase& c : std::vector<VCase>{{VKmKind::Grade5, 5},
                                             {VKmKind::Grade4, 4},
                                             {VKmKind::Grade3, 3},
                                             {VKmKind::Grade2, 2},
                                             {VKmKind::NotRated, 0},
                                             {VKmKind::Grade4WithExcludedGeometryDegree3, 4},
                                             {VKmKind::Grade4WithExcludedExtraDegree3, 4}})
        EXPECT_EQ(MakeKm(situation, c.kind).GetGrade(), c.grade) << static_cast<int>(c.kind);
}

TEST(LiveGraph, PrintAndSavePoliciesOfEachTape)
{
    const VSituation situation(VSituationTestWay::Make());
    const std::vector<const VTapeProfile*> extras{&EXTRA_TAPE_436, &EXTRA_TAPE_2230, &EXPERIMENT_TAPE};
    struct VCase
    {
        const wchar_t* value;
        VKmKind kind;
        bool geometry;
        bool extra;
    };
    // The last two columns are the answers for the geometry tape and for the extra tapes. Excluded
    // oversteps are not treated alike: an excluded degree 3 in geometry still makes an
    // unsatisfactory kilometre for the geometry tape, while an excluded extra overstep does not
    // count as an overstep for the extra tapes, yet counts when it restricts the speed. Amounts of
    // 2 and -2 add up to nothing, so that kilometre has no oversteps.
    const std::vector<VCase> cases{
        {L"все", VKmKind::Grade5, true, true},
        {L"нет", VKmKind::Grade2, false, false},
        {L"с неудовлетворительной оценкой", VKmKind::Grade5, false, false},
        {L"с неудовлетворительной оценкой", VKmKind::Grade4, false, false},
        {L"с неудовлетворительной оценкой", VKmKind::Grade3, true, true},
        {L"с неудовлетворительной оценкой", VKmKind::Grade2, true, true},
        {L"с неудовлетворительной оценкой", VKmKind::NotRated, true, true},
        {L"с неудовлетворительной оценкой", VKmKind::Grade4WithExcludedGeometryDegree3, true, false},
        {L"с неудовлетворительной оценкой", VKmKind::Grade4WithExcludedExtraDegree3, false, false},
        {L"с отступлениями", VKmKind::Grade5, false, false},
        {L"с отступлениями", VKmKind::ExtraOverstep, false, true},
        {L"с отступлениями", VKmKind::ExcludedExtraOverstep, false, false},
        {L"с отступлениями", VKmKind::ExtraOverstepsOfNoAmount, false, false},
        {L"с отступлениями", VKmKind::GeometryOverstep, true, false},
        {L"с отступлениями", VKmKind::Grade4WithExcludedGeometryDegree3, true, false},
        {L"с ограничениями скорости", VKmKind::ExtraOverstep, false, false},
        {L"с ограничениями скорости", VKmKind::ExcludedRestrictingExtraOverstep, false, true},
        {L"с ограничениями скорости", VKmKind::RestrictingGeometryOverstep, true, false},
    };
    for (const VCase& c : cases)
    {
        const VLiveKmData km = MakeKm(situation, c.kind);
        const auto check = [&](const VTapeProfile* profile, bool expected) {
            // The options are set after the tape is built, so the policies must read them when
            // asked and not keep what they were at construction.
            const VProfileTape tape(profile);
            const VScopedDetectOption print(profile->printOption, c.value);
            const VScopedDetectOption save(profile->saveOption, c.value);
            EXPECT_EQ(tape.IsPrintNeeded(km), expected)
                << profile->printOption << " " << c.value << " " << static_cast<int>(c.kind);
            EXPECT_EQ(tape.IsSaveNeeded(km), expected)
                << profile->saveOption << " " << c.value << " " << static_cast<int>(c.kind);
        };
        check(&GEOMETRY_TAPE, c.geometry);
        for (const VTapeProfile* profile : extras)
            check(profile, c.extra);
    }
}

TEST(LiveGraph, SmallOperationsFollowTheOptions)
{
    {
        // The inner blocks end the first option's life before the second is set, so each colour is
        // asked under one setting.
        const VScopedDetectOption corrupt(L"SHOW_CORRUPT_GRAPH", L"Да");
        EXPECT_EQ(VLiveGraph::GetCorruptColour(), 0xff000040u);
    }
    {
        const VScopedDetectOption corrupt(L"SHOW_CORRUPT_GRAPH", L"Нет");
        EXPECT_EQ(VLiveGraph::GetCorruptColour(), 0u);
    }
    struct VCase
    {
        const wchar_t* instruction;
        const wchar_t* label;
        const wchar_t* value;
        const wchar_t* positiveLabel;
        const wchar_t* wideValue;
    };
    // Under the first instruction a negative norm keeps its minus, under the second it is shown by
    // size alone: -10 gives "-10" or "10". Positive labels are the same in both. The last argument
    // of FormatNormValue is the number of digits after the point, so -1.25 with 3 gives "-1.250"
    // or "1.250".
    for (const VCase& c : std::vector<VCase>{{L"ГН-617", L"-10", L"-0.2", L"15", L"-1.250"},
                                             {L"УТН-436/р", L"10", L"0.2", L"15", L"1.250"}})
    {
        const VScopedDetectOption instruction(L"INSTRUCTION", c.instruction);
        EXPECT_EQ(VLiveGraph::FormatNormLabel(-10), c.label) << c.instruction;
        EXPECT_EQ(VLiveGraph::FormatNormLabel(15), c.positiveLabel) << c.instruction;
        EXPECT_EQ(VLiveGraph::FormatNormValue(-0.2, 1), c.value) << c.instruction;
        EXPECT_EQ(VLiveGraph::FormatNormValue(-1.25, 3), c.wideValue) << c.instruction;
    }
}

TEST(LiveGraph, DebugOptionsAreOneObjectEachWithTheirDefaults)
{
    // Equal addresses show that the function hands out one shared object, so a value written
    // through it lasts for the process. Whoever changes it must put it back, or the defaults
    // checked below stop holding for later tests.
    EXPECT_EQ(&VLiveGraph::InverseXAxis(), &VLiveGraph::InverseXAxis());
    EXPECT_EQ(VLiveGraph::InverseXAxis().name, "INVERSE_X_AXIS");
    EXPECT_TRUE(VLiveGraph::InverseXAxis().value);
    EXPECT_EQ(VLiveGraph::ShowDiffWidth().name, "SHOW_DIFF_WIDTH");
    EXPECT_TRUE(VLiveGraph::ShowDiffWidth().value);
    EXPECT_EQ(VLiveGraph::ShowRailsType().name, "SHOW_RAILS_TYPE");
    EXPECT_FALSE(VLiveGraph::ShowRailsType().value);
    EXPECT_EQ(VLiveGraph::DeveloperMode().name, "DEVELOPER_MODE");
    EXPECT_FALSE(VLiveGraph::DeveloperMode().value);
}

TEST(LiveGraph, SetsTheXScaleOfEveryAxes)
{
    VProfileTape tape;
    const auto first = tape.MakeAxes();
    const auto second = tape.MakeAxes();
    EXPECT_EQ(tape.GetAxesList(), (std::vector<std::shared_ptr<VAxes>>{first, second}));
    tape.SetAllScalesX(40);
    EXPECT_EQ(first->GetScaleX(), 40);
    EXPECT_EQ(second->GetScaleX(), 40);
}

TEST(LiveGraph, TapeDrawsAtItsOwnSizeAndLeavesTheChartsTheirs)
{
    // Comes first so that its destructor restores the sizes after everything below, including the
    // AddStep near the end.
    const VScopedFontSizes chartSizes(0.3, 0.5);
    VDrawing chart;
    // Gives the chart the tape's resolution, so that pixel sizes of the two differ only by their
    // sizes in centimetres.
    chart.SetResolution(300, 300);
    VProfileTape tape;
    const auto tapeAxes = tape.MakeAxes();
    const auto chartAxes = std::make_shared<VAxes>(std::make_shared<VArea>(), chart.GetDevice());

    EXPECT_EQ(VFontSizes::Instance().GetFontSize(), 0.3);
    EXPECT_EQ(VFontSizes::Instance().GetGlyphSize(), 0.5);
    EXPECT_EQ(chart.GetDevice()->GetFontSizeCm(), 0.3);
    EXPECT_EQ(chartAxes->GetGlyphSizeCm(), 0.5);
    EXPECT_EQ(tape.GetDevice()->GetFontSizeCm(), 0.25);
    EXPECT_EQ(tapeAxes->GetFontSizeCm(), 0.25);
    EXPECT_EQ(tapeAxes->GetGlyphSizeCm(), 0.25);
    EXPECT_DOUBLE_EQ(tapeAxes->GetFontSize(), 0.25 * 300 / 2.54);

    // The glyphs read their axes' size: 0.25 cm across on the tape, 0.5 cm on the chart
    // (half of it each side, rounded up to whole pixels at 118.11 pixels a centimetre).
    const VImageContext image(4, 4);
    // Half of 0.25 cm is 14.76 pixels, which rounds up to 15; half of 0.5 cm is 29.53, which gives
    // 30. The glyph reaches beyond the 4 by 4 image, whose size does not limit the returned
    // extent.
    EXPECT_EQ(VButtStrapGlyph::Draw(image.get(), tapeAxes).x1, -15);
    EXPECT_EQ(VButtStrapGlyph::Draw(image.get(), chartAxes).x1, -30);

    // The font-size action changes the charts, not the tape.
    VFontSizes::Instance().AddStep(0.025);
    // The chart was created before the step and still shows 0.3 + 0.025, so its device looks the
    // size up each time and keeps no copy.
    EXPECT_DOUBLE_EQ(chart.GetDevice()->GetFontSizeCm(), 0.325);
    EXPECT_EQ(tape.GetDevice()->GetFontSizeCm(), 0.25);
}
