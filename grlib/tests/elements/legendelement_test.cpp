/*
 * Checks which lines the legend draws, in what order and in which colour. LegendScene turns a list
 * of entries into a scene with one legend, giving each entry a provider with one point or with
 * none. The tests then find an entry in the picture by its colour and in the PDF by its name.
 */
#include "grlib/elements/legendelement.h"

#include "grlib/axes/axes.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The low byte is alpha; FindColor takes the same colour without it, as 0xff0000.
constexpr std::uint32_t RED = 0xff0000ff;
constexpr std::uint32_t GREEN = 0x00ff00ff;
constexpr std::uint32_t BLUE = 0x0000ffff;

std::shared_ptr<VVectorData> Provider(const std::wstring& name, bool withPoints)
{
    auto provider = std::make_shared<VVectorData>();
    provider->SetName(name);
    // One point is enough to give the entry a line; without it the provider has a name but must
    // stay out of the legend.
    if (withPoints)
        provider->AddPoint(0, 1, 0);
    return provider;
}

struct VEntry
{
    std::wstring name;
    bool withPoints;
    std::uint32_t color;
};

std::unique_ptr<VElementScene> LegendScene(bool showLegendY, const std::vector<VEntry>& entries)
{
    auto scene = std::make_unique<VElementScene>(240, 140, 20, 20, 200, 100);
    // The Y legend is set in every scene, so showLegendY alone decides whether it appears.
    scene->axes->SetLegendY(L"мм");
    auto legend = std::make_shared<VLegendElement>(scene->axes, showLegendY);
    for (const auto& entry : entries)
        legend->AddEntry(Provider(entry.name, entry.withPoints), entry.color);
    scene->Add(legend);
    return scene;
}

} // namespace

TEST(LegendTest, AProviderWithoutPointsHasNoLineAndLeavesNoGap)
{
    for (bool showLegendY : {false, true})
    {
        const auto three = LegendScene(showLegendY, {{L"Aa", true, RED}, {L"Bb", false, GREEN}, {L"Cc", true, BLUE}});
        const auto two = LegendScene(showLegendY, {{L"Aa", true, RED}, {L"Cc", true, BLUE}});
        const VTestPicture picture = three->Render();
        // Equality with the legend of two entries shows that Bb takes up no space: Cc stands
        // exactly where it would as the second entry.
        EXPECT_TRUE(picture == two->Render()) << showLegendY;
        EXPECT_TRUE(FindColor(picture, 0x00ff00).IsEmpty());
        // Each name in its colour, one line below the other.
        const VInkBox a = FindColor(picture, 0xff0000);
        const VInkBox c = FindColor(picture, 0x0000ff);
        ASSERT_FALSE(a.IsEmpty());
        ASSERT_FALSE(c.IsEmpty());
        EXPECT_GE(c.top, a.bottom);
        const std::vector<std::wstring> words =
            showLegendY ? std::vector<std::wstring>{L"мм", L"Aa", L"Cc"} : std::vector<std::wstring>{L"Aa", L"Cc"};
        EXPECT_EQ(Words(three->PdfText()), words);
    }
}

TEST(LegendTest, TheYLegendTakesTheFirstLine)
{
    const VTestPicture without = LegendScene(false, {{L"Aa", true, RED}})->Render();
    const VTestPicture with = LegendScene(true, {{L"Aa", true, RED}})->Render();
    const VInkBox first = FindColor(without, 0xff0000);
    const VInkBox second = FindColor(with, 0xff0000);
    // The entry moves down by one line: the text height and the gap of 0.01 cm.
    EXPECT_NEAR(second.bottom - first.bottom, first.bottom - 20, 1.5);
    EXPECT_EQ(FindColor(with, 0x000000).IsEmpty(), false);
    // Black is the Y legend, whose ink has to end above that of the entry.
    EXPECT_LT(FindColor(with, 0x000000).bottom, second.top);
}

TEST(LegendTest, WithoutPointsAnywhereOnlyTheYLegendShows)
{
    EXPECT_EQ(Words(LegendScene(true, {{L"Aa", false, RED}, {L"Bb", false, GREEN}})->PdfText()),
              std::vector<std::wstring>{L"мм"});
    // With the Y legend off as well, the picture must stay blank.
    EXPECT_TRUE(FindInk(LegendScene(false, {{L"Aa", false, RED}, {L"Bb", false, GREEN}})->Render()).IsEmpty());
}

TEST(LegendTest, RefusesMissingAxesOrProviders)
{
    EXPECT_TRUE(StartsWith(ErrorText([] { VLegendElement(nullptr, true); }), "Null pointer ["));
    VElementScene scene(10, 10, 0, 0, 10, 10);
    VLegendElement legend(scene.axes, false);
    // The provider is refused when it is added, before anything is painted; the axes are valid, so
    // the null provider is the sole cause.
    EXPECT_TRUE(StartsWith(ErrorText([&] { legend.AddEntry(nullptr, RED); }), "Null pointer ["));
}
