/*
 * Checks how a dialog size is derived from a display size, first with fixed sizes through
 * ScaleDialogSize, then through GetDialogSize against the first real display.
 */
#include "uilib/dialogs/dialogsize.h"

#include "baselib/tests/fixtures/wxtestapp.h"

#include <gtest/gtest.h>

#include <wx/display.h>

#include <cmath>
#include <cstdlib>

namespace {

TEST(DialogSize, EachKindScalesAGivenDisplaySize)
{
    struct Case
    {
        int kind;
        wxSize display;
        wxSize expected;
    };
    // Kind 1 takes 0.7, kind 2 takes 0.9 and the other kinds shown take half. Results are rounded,
    // not cut: 768 * 0.7 = 537.6 gives 538, and 1921 / 2 = 960.5 gives 961.
    const Case cases[] = {
        {0, {1280, 1024}, {640, 512}},  {7, {1280, 1024}, {640, 512}},  {-3, {1366, 768}, {683, 384}},
        {1, {1280, 1024}, {896, 717}},  {1, {1366, 768}, {956, 538}},   {2, {1280, 1024}, {1152, 922}},
        {2, {1920, 1080}, {1728, 972}}, {0, {1921, 1081}, {961, 541}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.display.GetWidth());
        EXPECT_EQ(ScaleDialogSize(c.kind, c.display), c.expected);
    }
}

TEST(DialogSizeTest, EachKindScalesTheDisplayByItsFactor)
{
    SLEDIX_START_WINDOW_TEST();
    const wxSize display = wxDisplay(0u).GetGeometry().GetSize();
    ASSERT_GT(display.GetWidth(), 0);
    struct Case
    {
        int kind;
        double factor;
    };
    // Kinds 7 and -1 stand for values without a factor of their own.
    for (const Case& c : {Case{1, 0.7}, Case{2, 0.9}, Case{0, 0.5}, Case{7, 0.5}, Case{-1, 0.5}})
    {
        SCOPED_TRACE(c.kind);
        const wxSize size = GetDialogSize(c.kind);
        EXPECT_EQ(size.GetWidth(), std::lround(display.GetWidth() * c.factor));
        EXPECT_EQ(size.GetHeight(), std::lround(display.GetHeight() * c.factor));
    }
}

} // namespace
