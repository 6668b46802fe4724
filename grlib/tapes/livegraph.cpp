/*
 * Gives every graph tape its page size, margin areas, output file names and the rules for which
 * kilometres are printed or saved. The constructor fixes the page in pixels; Layout then places
 * the areas around the margins. Per-kilometre names run through MakeFileName and MakeTempFileName,
 * and VProfiledGraph overrides the naming and policy methods by handing its VTapeProfile to the
 * base's Profile helpers. The left margin, policies, corrupt colour and norm texts ask
 * DetectOptions at each call, so nothing here keeps a copy of those options.
 */
#include "grlib/tapes/livegraph.h"

#include "baselib/text/classicformat.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/options/detectoptions.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/colorlist.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/providers/textprovider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// A const object at namespace scope is local to its source file by default; the extern
// declarations in the header give these four external linkage. The other three profiles share
// overstep group 2, so the same oversteps decide their policies and only the option keys differ.
const VTapeProfile GEOMETRY_TAPE{L"_ГРК", L'G', L"PRINT_POLICY_GEOMETRY", L"SAVE_POLICY_GEOMETRY", 1, true};
const VTapeProfile EXTRA_TAPE_436{L"_ДОП_436р", L'X', L"PRINT_POLICY_EXTRA", L"SAVE_POLICY_EXTRA", 2, false};
// The temporary letter is the Cyrillic capital Te, a different character from the Latin T of
// VLiveGraph::GetTempFileName, although the two look alike in a folder listing.
const VTapeProfile EXTRA_TAPE_2230{L"_ДОП_2230", L'\u0422', L"PRINT_POLICY_EXTRA_2330", L"SAVE_POLICY_EXTRA_2330", 2,
                                   false};
const VTapeProfile EXPERIMENT_TAPE{L"_ДОП_Эксперимент", L'N', L"PRINT_POLICY_EXTRA_EXPERIMENT",
                                   L"SAVE_POLICY_EXTRA_EXPERIMENT", 2, false};

namespace {

// A4 landscape at 300 dpi.
constexpr double PAGE_WIDTH_CM = 29.7;
constexpr double PAGE_HEIGHT_CM = 21;
constexpr double PAGE_DPI = 300;

constexpr double TOP_MARGIN_CM = 0.4;
constexpr double BOTTOM_MARGIN_CM = 0.1;
constexpr double RIGHT_MARGIN_CM = 1.5;
constexpr double LEFT_MARGIN_CM = 1.0;
constexpr double LARGE_LEFT_MARGIN_CM = 1.5;
// The summary column and the margin rule stand this far left of the left margin.
constexpr double SUMMARY_OFFSET_CM = 0.9;
constexpr double SUMMARY_WIDTH_CM = 0.7;
constexpr double SUMMARY_HEIGHT_CM = 14.5;
constexpr double MARGIN_RULE_HEIGHT_CM = 18.5;

bool IsFileNameReserved(wchar_t c)
{
    return c < 0x20 || c == 0x7f || c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"' ||
           c == L'<' || c == L'>' || c == L'|';
}

// A part of a file name from database texts: a "/" would put the file into another folder, and
// the names are copied to Windows machines too.
std::wstring FileNamePart(const std::wstring& text)
{
    // The replacement is one for one, so the length stays and different texts can meet in one
    // name: "1/2" and "1:2" both become "1_2".
    std::wstring part = text;
    std::replace_if(part.begin(), part.end(), IsFileNameReserved, L'_');
    return part;
}

// Under 436 the sign is dropped before formatting: -4 gives "4" there and "-4" otherwise.
std::wstring NormNumber(const wchar_t* pattern, double value)
{
    if (DetectOptions().IsInstruction436())
        value = std::fabs(value);
    return (ClassicFormat(pattern) % value).str();
}

} // namespace

VLiveGraph::VLiveGraph(const std::wstring& outputFolder, const std::wstring& tempFolder, const std::wstring& baseName)
    : outputFolder(outputFolder), tempFolder(tempFolder), baseName(baseName)
{
    // The resolution has to be set before the size, because the centimetre conversions depend on
    // it: 29.7 cm at 300 dpi is about 3508 pixels, 21 cm about 2480.
    SetResolution(PAGE_DPI, PAGE_DPI);
    GetDevice()->SetOwnSizes(TAPE_FONT_SIZE, TAPE_GLYPH_SIZE);
    SetSize(GetDevice()->CmToPixelsX(PAGE_WIDTH_CM), GetDevice()->CmToPixelsY(PAGE_HEIGHT_CM));
}

VLiveGraph::~VLiveGraph() = default;

void VLiveGraph::Layout()
{
    const double left =
        DetectOptions().GetOption(L"LARGE_LEFT_MARGIN").IsYes() ? LARGE_LEFT_MARGIN_CM : LEFT_MARGIN_CM;
    // The margins go in before the base layout, which places the areas by them; the areas below
    // lie in the margins and are positioned by hand afterwards.
    SetMargins(TOP_MARGIN_CM, left, BOTTOM_MARGIN_CM, RIGHT_MARGIN_CM);
    VDrawing::Layout();

    const VDrawingDevice& device = *GetDevice();
    const double leftX = device.CmToPixelsX(left);
    const double rightX = GetWidth() - device.CmToPixelsX(RIGHT_MARGIN_CM);
    const double topY = device.CmToPixelsY(TOP_MARGIN_CM);
    // With the 1.0 cm margin the column starts at 0.1 cm, with the 1.5 cm margin at 0.6 cm. Being
    // 0.7 cm wide, it ends 0.2 cm short of the graph space in both cases.
    const double summaryX = device.CmToPixelsX(left - SUMMARY_OFFSET_CM);
    // Each of these areas is tested because it stays null until the tape's skeleton has created
    // it.
    if (headerArea)
    {
        headerArea->SetPosition(leftX, 0);
        headerArea->SetSize(rightX - leftX, topY);
    }
    if (pageNumberArea)
    {
        pageNumberArea->SetPosition(rightX, 0);
        pageNumberArea->SetSize(device.CmToPixelsX(RIGHT_MARGIN_CM), topY);
    }
    if (summaryArea)
    {
        summaryArea->SetPosition(summaryX, topY);
        summaryArea->SetSize(device.CmToPixelsX(SUMMARY_WIDTH_CM), device.CmToPixelsY(SUMMARY_HEIGHT_CM));
    }
    if (marginRuleArea)
    {
        marginRuleArea->SetPosition(summaryX, topY);
        marginRuleArea->SetSize(device.CmToPixelsX(SUMMARY_WIDTH_CM), device.CmToPixelsY(MARGIN_RULE_HEIGHT_CM));
    }
}

VImageBuffer VLiveGraph::TakePrintPage()
{
    if (printQueue.empty())
        throw std::out_of_range("print queue is empty");
    // The image is moved out before its emptied slot is popped, so the pixels need not be copied
    // and the caller becomes the owner. The throw above leaves the queue untouched.
    VImageBuffer page = std::move(printQueue.front());
    printQueue.pop_front();
    return page;
}

void VLiveGraph::ClearTexts()
{
    if (summaryTextProvider)
        summaryTextProvider->Clear();
    if (stageTextProvider)
        stageTextProvider->Clear();
}

std::wstring VLiveGraph::GetPdfFileName() const
{
    return FileNamePart(baseName) + L".pdf";
}

std::wstring VLiveGraph::GetKmPdfFileName(int number, const std::wstring& km) const
{
    return MakeFileName(L"_%1%_%2%.pdf", number, km);
}

std::wstring VLiveGraph::GetKmPngFileName(int number, const std::wstring& km) const
{
    return MakeFileName(L"_%1%_%2%.png", number, km);
}

std::wstring VLiveGraph::GetTempFileName(int number, const std::wstring& km) const
{
    return MakeTempFileName(L'T', number, km);
}

std::wstring VLiveGraph::MakeFileName(const std::wstring& format, int number, const std::wstring& km) const
{
    // The base name is joined outside the pattern, so a "%" in it stays literal. The km text fills
    // %1% and the number %2%, the reverse of the parameter order: base "A/B", number 3 and km "12"
    // with "_%1%_%2%.pdf" give "A_B_12_3.pdf".
    return FileNamePart(baseName) + (ClassicFormat(format.c_str()) % FileNamePart(km) % number).str();
}

std::wstring VLiveGraph::MakeTempFileName(wchar_t letter, int number, const std::wstring& km)
{
    return (ClassicFormat(L"%1%_%2%_%3%.tmp") % letter % FileNamePart(km) % number).str();
}

std::wstring VLiveGraph::ProfilePdfFileName(const VTapeProfile& profile) const
{
    return FileNamePart(baseName) + profile.fileTag + L".pdf";
}

std::wstring VLiveGraph::ProfileKmPdfFileName(const VTapeProfile& profile, int number, const std::wstring& km) const
{
    // The tag becomes part of the format pattern, so it must not hold a "%". For the geometry
    // tape, km "12" and number 3 end the name in "_ГРК_12_(3).pdf".
    return MakeFileName(profile.fileTag + L"_%1%_(%2%).pdf", number, km);
}

std::wstring VLiveGraph::ProfileKmPngFileName(const VTapeProfile& profile, int number, const std::wstring& km) const
{
    return MakeFileName(profile.fileTag + L"_%1%_(%2%).png", number, km);
}

std::wstring VLiveGraph::ProfileTempFileName(const VTapeProfile& profile, int number, const std::wstring& km)
{
    return MakeTempFileName(profile.tempLetter, number, km);
}

// The option value is compared as exact text, so an empty or differently spelled value ends at the
// final false and the kilometre is not chosen.
bool VLiveGraph::IsPolicyMet(const VTapeProfile& profile, const std::wstring& option, const VLiveKmData& km)
{
    const std::wstring value = DetectOptions().GetOption(option).GetValue();
    if (value == L"все")
        return true;
    const auto oversteps = km.GetOversteps();
    const auto ofGroup = [&profile](const auto& overstep) { return overstep->GetGroup() == profile.group; };
    if (value == L"с неудовлетворительной оценкой")
    {
        // The grade belongs to the whole kilometre, so this test holds whatever the profile's
        // group is.
        if (km.GetGrade() <= 3)
            return true;
        // Catches a better-graded kilometre: grade 4 with a group 1 overstep of degree exactly 3
        // is chosen for the geometry tape, while the other profiles return false.
        if (profile.degree3Fails)
            for (const auto& overstep : oversteps)
                if (ofGroup(overstep) && overstep->GetDegree() == 3)
                    return true;
        return false;
    }
    if (value == L"с отступлениями")
    {
        // Amounts are summed rather than entries counted, so oversteps that are all excluded or
        // have amount 0 do not choose the kilometre.
        long long amount = 0;
        for (const auto& overstep : oversteps)
            if (ofGroup(overstep) && !overstep->IsExcluded())
                amount += overstep->GetAmount();
        return amount != 0;
    }
    if (value == L"с ограничениями скорости")
    {
        // Unlike the amount rule above, this one does not look at IsExcluded: an excluded overstep
        // with a restriction still counts.
        for (const auto& overstep : oversteps)
            if (ofGroup(overstep) && overstep->HasRestriction())
                return true;
        return false;
    }
    return false;
}

bool VLiveGraph::IsProfilePrintNeeded(const VTapeProfile& profile, const VLiveKmData& km)
{
    return IsPolicyMet(profile, profile.printOption, km);
}

bool VLiveGraph::IsProfileSaveNeeded(const VTapeProfile& profile, const VLiveKmData& km)
{
    return IsPolicyMet(profile, profile.saveOption, km);
}

// Only a reference to the profile is kept, so a temporary must not be passed.
VProfiledGraph::VProfiledGraph(const std::wstring& outputFolder, const std::wstring& tempFolder,
                               const std::wstring& baseName, const VTapeProfile& profile)
    : VLiveGraph(outputFolder, tempFolder, baseName), profile(profile)
{
}

std::wstring VProfiledGraph::GetPdfFileName() const
{
    return ProfilePdfFileName(profile);
}

std::wstring VProfiledGraph::GetKmPdfFileName(int number, const std::wstring& km) const
{
    return ProfileKmPdfFileName(profile, number, km);
}

std::wstring VProfiledGraph::GetKmPngFileName(int number, const std::wstring& km) const
{
    return ProfileKmPngFileName(profile, number, km);
}

std::wstring VProfiledGraph::GetTempFileName(int number, const std::wstring& km) const
{
    return ProfileTempFileName(profile, number, km);
}

bool VProfiledGraph::IsPrintNeeded(const VLiveKmData& km) const
{
    return IsProfilePrintNeeded(profile, km);
}

bool VProfiledGraph::IsSaveNeeded(const VLiveKmData& km) const
{
    return IsProfileSaveNeeded(profile, km);
}

void VLiveGraph::SetAllScalesX(double scale)
{
    // Reaches only axes already in the list, so axes added after this call keep their own scale
    // until it is called again.
    for (const auto& axes : axesList)
        axes->SetScaleX(scale);
}

std::shared_ptr<VAxes> VLiveGraph::AddAxes(const std::shared_ptr<VArea>& area)
{
    auto axes = std::make_shared<VAxes>(area, GetDevice());
    // Registering the axes here is what lets SetAllScalesX reach them; axes made without this
    // method would stay at another scale than the rest of the page.
    axesList.push_back(axes);
    return axes;
}

std::uint32_t VLiveGraph::GetCorruptColour()
{
    return DetectOptions().GetOption(L"SHOW_CORRUPT_GRAPH").IsYes() ? MakeColor(255, 0, 0, 64) : 0;
}

std::wstring VLiveGraph::FormatNormLabel(double value)
{
    return NormNumber(L"%0.0f", value);
}

std::wstring VLiveGraph::FormatNormValue(double value, int digits)
{
    // Builds the pattern from the digits: 2 gives "%0.2f", and a negative count is taken as 0. The
    // temporary pattern string lives until NormNumber has returned its own text.
    return NormNumber((L"%0." + std::to_wstring(digits < 0 ? 0 : digits) + L"f").c_str(), value);
}

VDebugOption<debugtags::INVERSE_X_AXIS>& VLiveGraph::InverseXAxis()
{
    // The local static is built on the first call and then shared by all tapes, so a value changed
    // through the returned reference holds for the whole process. The three accessors below work
    // the same way, each with an object of its own tag.
    static VDebugOption<debugtags::INVERSE_X_AXIS> option;
    return option;
}

VDebugOption<debugtags::SHOW_DIFF_WIDTH>& VLiveGraph::ShowDiffWidth()
{
    static VDebugOption<debugtags::SHOW_DIFF_WIDTH> option;
    return option;
}

VDebugOption<debugtags::SHOW_RAILS_TYPE>& VLiveGraph::ShowRailsType()
{
    static VDebugOption<debugtags::SHOW_RAILS_TYPE> option;
    return option;
}

VDebugOption<debugtags::DEVELOPER_MODE>& VLiveGraph::DeveloperMode()
{
    static VDebugOption<debugtags::DEVELOPER_MODE> option;
    return option;
}
