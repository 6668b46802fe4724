/*
 * Checks the callbacks that let cairo write to and read from C++ streams. They are first called
 * directly, to see that a bad or short stream gives cairo's status codes, and then through a PNG
 * that is saved, read back whole and read back cut in half.
 */
#include "grlib/drawing/streamadapters.h"

#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/drawing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(StreamAdaptersTest, WriterReportsABadStream)
{
    const unsigned char bytes[] = {'p', 'n', 'g'};
    std::ostringstream good;
    EXPECT_EQ(WriteToStream(&good, bytes, 3), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(good.str(), "png");

    std::ostringstream bad;
    // The stream is broken before the call, so the writer has to notice the failure and report it
    // by status.
    bad.setstate(std::ios::badbit);
    EXPECT_EQ(WriteToStream(&bad, bytes, 3), CAIRO_STATUS_WRITE_ERROR);
}

TEST(StreamAdaptersTest, ReaderReportsAShortStream)
{
    std::istringstream in("abc");
    unsigned char bytes[5] = {};
    EXPECT_EQ(ReadFromStream(&in, bytes, 2), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 2), "ab");
    // One byte, c, is left where two are asked for: a partial read counts as an error, not as
    // success with fewer bytes.
    EXPECT_EQ(ReadFromStream(&in, bytes, 2), CAIRO_STATUS_READ_ERROR);
}

TEST(StreamAdaptersTest, PngReadBackFromAStreamAndCutShort)
{
    VDrawing drawing;
    drawing.SetSize(30, 20);
    std::ostringstream out;
    drawing.SavePNGToStream(out);

    std::istringstream whole(out.str());
    VCairoSurface read;
    AttachCairoSurface(read, cairo_image_surface_create_from_png_stream(ReadFromStream, &whole));
    // Fatal on failure, since the size of a surface in error would say nothing about the picture.
    ASSERT_TRUE(IsCairoSurfaceOk(read.get()));
    EXPECT_EQ(cairo_image_surface_get_width(read.get()), 30);
    EXPECT_EQ(cairo_image_surface_get_height(read.get()), 20);

    std::istringstream cut(out.str().substr(0, out.str().size() / 2));
    VCairoSurface broken;
    AttachCairoSurface(broken, cairo_image_surface_create_from_png_stream(ReadFromStream, &cut));
    // The status returned by the callback must arrive unchanged at the surface, so a cut file is
    // told apart from other decoding errors.
    EXPECT_EQ(cairo_surface_status(broken.get()), CAIRO_STATUS_READ_ERROR);
}
