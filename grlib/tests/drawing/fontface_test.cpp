#include "grlib/drawing/fontface.h"

#include "baselib/tests/fixtures/deathtestexit.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <cairo-ft.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <latch>
#include <thread>
#include <vector>

namespace {

struct VFreeTypeNames
{
    std::string family;
    std::string style;
};

// The family and style of the font file FreeType opened for the face.
VFreeTypeNames GetFreeTypeNames(const VFontFacePtr& face)
{
    cairo_matrix_t size;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&size, 12, 12);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face.get(), &size, &identity, options);
    cairo_font_options_destroy(options);
    VFreeTypeNames names;
    if (FT_Face freeType = cairo_ft_scaled_font_lock_face(scaled))
    {
        names = {freeType->family_name, freeType->style_name};
        cairo_ft_scaled_font_unlock_face(scaled);
    }
    cairo_scaled_font_destroy(scaled);
    return names;
}

// One object, not just one address: cairo itself hands out the address of a face it already
// made for the same font.
bool IsSameHolder(const VFontFacePtr& a, const VFontFacePtr& b)
{
    return a == b && !a.owner_before(b) && !b.owner_before(a);
}

using VFaceGetter = VFontFacePtr (*)();
constexpr std::array<VFaceGetter, 4> GETTERS = {GetArialFont, GetArialBoldFont, GetArialNarrowFont,
                                                GetArialNarrowBoldFont};

struct VFaceCase
{
    const char* name;
    VFaceGetter get;
    const char* family;
    const char* style;
};

void PrintTo(const VFaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class FontFaceTest : public ::testing::TestWithParam<VFaceCase>
{
};

TEST_P(FontFaceTest, ResolvesToTheLiberationFont)
{
    const VFontFacePtr face = GetParam().get();
    ASSERT_TRUE(face);
    ASSERT_EQ(cairo_font_face_status(face.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_font_face_get_type(face.get()), CAIRO_FONT_TYPE_FT);
    const VFreeTypeNames names = GetFreeTypeNames(face);
    EXPECT_EQ(names.family, GetParam().family);
    EXPECT_EQ(names.style, GetParam().style);
}

TEST_P(FontFaceTest, EveryCallReturnsTheSameFace)
{
    const VFontFacePtr first = GetParam().get();
    EXPECT_TRUE(IsSameHolder(GetParam().get(), first));
}

INSTANTIATE_TEST_SUITE_P(Faces, FontFaceTest,
                         ::testing::Values(VFaceCase{"Arial", GetArialFont, "Liberation Sans", "Regular"},
                                           VFaceCase{"ArialBold", GetArialBoldFont, "Liberation Sans", "Bold"},
                                           VFaceCase{"ArialNarrow", GetArialNarrowFont, "Liberation Sans Narrow",
                                                     "Regular"},
                                           VFaceCase{"ArialNarrowBold", GetArialNarrowBoldFont,
                                                     "Liberation Sans Narrow", "Bold"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontFacesTest, TheFourFacesAreDistinct)
{
    for (std::size_t i = 0; i < GETTERS.size(); ++i)
        for (std::size_t j = i + 1; j < GETTERS.size(); ++j)
            EXPECT_NE(GETTERS[i]().get(), GETTERS[j]().get()) << i << " and " << j;
}

// Eight threads make their first calls at once; true when every call of a face returned one object.
bool EightThreadsShareOneFaceEach()
{
    constexpr int THREADS = 8;
    std::vector<std::array<VFontFacePtr, GETTERS.size()>> seen(THREADS);
    std::latch start(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&seen, &start, t] {
            start.arrive_and_wait();
            // Each thread asks in another order, so that first calls of different faces meet.
            for (std::size_t k = 0; k < GETTERS.size(); ++k)
            {
                const std::size_t face = (k + t) % GETTERS.size();
                seen[t][face] = GETTERS[face]();
            }
        });
    for (auto& thread : threads)
        thread.join();
    bool same = true;
    for (int t = 0; t < THREADS; ++t)
        for (std::size_t face = 0; face < GETTERS.size(); ++face)
            if (!seen[t][face] || !IsSameHolder(seen[t][face], seen[0][face]) ||
                !IsSameHolder(GETTERS[face](), seen[0][face]))
            {
                std::cerr << "thread " << t << " got another face " << face << "\n";
                same = false;
            }
    return same;
}

TEST(FontFacesTest, FirstCallsFromEightThreadsCreateOneFaceEach)
{
    // A fresh process, so that these are the first calls whatever ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(EightThreadsShareOneFaceEach() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(CreateFontFaceTest, AnUnknownFamilyFallsBackToTheConfiguredFont)
{
    const VFontFacePtr face = CreateFontFace(L"Нет такого шрифта", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    ASSERT_EQ(cairo_font_face_get_type(face.get()), CAIRO_FONT_TYPE_FT);
    const VFreeTypeNames names = GetFreeTypeNames(face);
    EXPECT_EQ(names.family, "Liberation Sans");
    EXPECT_EQ(names.style, "Bold");
}

TEST(CreateFontFaceTest, WithoutAnyFontCairosOwnArialIsTaken)
{
    // fontconfig reads its configuration once per process: a child with one that lists no font.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VScratchFolder folder;
    const std::filesystem::path config = folder / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    EXPECT_EXIT(
        {
            ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
            const VFontFacePtr face = CreateFontFace(L"Arial", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
            const bool toy = face && cairo_font_face_get_type(face.get()) == CAIRO_FONT_TYPE_TOY &&
                             std::string(cairo_toy_font_face_get_family(face.get())) == "Arial" &&
                             cairo_toy_font_face_get_slant(face.get()) == CAIRO_FONT_SLANT_ITALIC &&
                             cairo_toy_font_face_get_weight(face.get()) == CAIRO_FONT_WEIGHT_BOLD;
            // It still writes: cairo draws with its built-in font.
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
            cairo_t* context = cairo_create(surface);
            cairo_set_font_face(context, face.get());
            cairo_move_to(context, 2, 15);
            cairo_show_text(context, "Ok");
            const bool drawn = cairo_status(context) == CAIRO_STATUS_SUCCESS;
            cairo_destroy(context);
            cairo_surface_destroy(surface);
            if (!toy || !drawn)
                std::cerr << "toy " << toy << " drawn " << drawn << "\n";
            // The child ran the case from its start and made a folder of its own, which an exit
            // does not remove.
            std::error_code ignored;
            std::filesystem::remove_all(folder.GetPath(), ignored);
            ExitRemovingScratch(folder, toy && drawn);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
