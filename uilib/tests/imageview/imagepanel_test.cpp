#include "uilib/imageview/imagepanel.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/imageview/framecanvas.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(ImagePanelGeometry, PanClampKeepsThePictureOverThePanel)
{
    struct Case
    {
        int panel;
        int image;
        int zoom;
        int offset;
        int clamped;
    };
    const Case cases[] = {
        {640, 320, 1, 0, 320},      // smaller: against the far edge
        {640, 320, 1, -50, 320},    //
        {640, 320, 2, 0, 0},        // exactly as large at zoom 2
        {640, 1000, 1, 10, 0},      // never past the top-left corner
        {640, 1000, 1, -100, -100}, // free within the picture
        {640, 1000, 1, -500, -360}, // stops at the picture's own edge
        {641, 1000, 2, -2000, -679}, // truncating division, not -680
        {480, 480, 3, -400, -320},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.panel << " " << c.image << " " << c.zoom << " " << c.offset);
        EXPECT_EQ(ClampPanOffset(c.panel, c.image, c.zoom, c.offset), c.clamped);
    }
}

TEST(ImagePanelGeometry, WheelZoomStepsByNotchesAndStaysAtLeastOne)
{
    struct Case
    {
        int zoom;
        int rotation;
        int zoomed;
    };
    const Case cases[] = {
        {1, 120, 2}, {2, -120, 1}, {1, -120, 1}, {1, -360, 1}, {3, -120, 2},
        {2, 60, 2},  {1, 240, 3},  {40, 120, 41}, {2, -240, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.rotation);
        EXPECT_EQ(WheelZoom(c.zoom, c.rotation, 120), c.zoomed);
    }
}

std::vector<std::wstring> Texts(const VRulerDrawing& drawing)
{
    std::vector<std::wstring> texts;
    for (const VRulerText& text : drawing.texts)
        texts.push_back(text.text);
    return texts;
}

TEST(ImagePanelGeometry, RulerTicksFollowTheZoom)
{
    // Ruler line and the three lines of the bracket besides the ticks.
    struct Case
    {
        int zoom;
        std::size_t ticks;
    };
    for (const Case& c : {Case{1, 21}, Case{2, 21}, Case{3, 101}, Case{5, 101}})
    {
        SCOPED_TRACE(c.zoom);
        const VRulerDrawing drawing = MakeRulerDrawing(c.zoom, 0.8, false);
        EXPECT_EQ(drawing.segments.size(), c.ticks + 4);
    }
    const VRulerDrawing drawing = MakeRulerDrawing(1, 2.0, false);
    const std::vector<std::wstring> expected = {L"0",  L"10", L"20", L"30", L"40", L"50", L"60",
                                                L"70", L"80", L"90", L"100", L"мм", L"75 мм"};
    EXPECT_EQ(Texts(drawing), expected);
    // 2 px per mm: the line is 200 px up, the 10-mm tick 30 px long at 20 px up.
    EXPECT_EQ(drawing.segments[0].to, wxPoint(0, -200));
    EXPECT_EQ(drawing.segments[1].from, wxPoint(-30, 0));
    EXPECT_EQ(drawing.segments[2].from, wxPoint(-10, -10));
    EXPECT_EQ(drawing.segments[3].from, wxPoint(-30, -20));
    EXPECT_EQ(drawing.texts[1].at, wxPoint(5, -30));
    EXPECT_EQ(drawing.texts[11].at, wxPoint(5, -230));
    // The bracket of 75 mm below the origin, and its text.
    const VRulerSegment& bottom = drawing.segments.back();
    EXPECT_EQ(bottom.from, wxPoint(-150, 40));
    EXPECT_EQ(bottom.to, wxPoint(0, 40));
    EXPECT_EQ(drawing.texts.back().at, wxPoint(-110, 20));
    EXPECT_EQ(drawing.textAngle, 0);
    // Truncated, not rounded: 0.8 px per mm puts 7 mm at 5 px.
    EXPECT_EQ(MakeRulerDrawing(3, 0.8, false).segments[8].from.y, -16);

    const VRulerDrawing turned = MakeRulerDrawing(1, 2.0, true);
    EXPECT_EQ(turned.segments[0].to, wxPoint(-200, 0));
    EXPECT_EQ(turned.segments[1].from, wxPoint(0, 30));
    EXPECT_EQ(turned.texts[1].at, wxPoint(-30, -5));
    EXPECT_EQ(turned.textAngle, 90);
}

class ImagePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"Панель", wxPoint(20, 20), wxSize(400, 400));
        panel = new VImagePanel(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 300));
        frame->Show();
        WaitForPainted(*panel);
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        FlushWindows();
    }

    // The panel as its paint handler draws it, and the bounding box of its red pixels.
    wxImage Paint() const
    {
        wxBitmap bitmap(300, 300);
        {
            wxMemoryDC dc(bitmap);
            panel->Draw(dc);
        }
        return bitmap.ConvertToImage();
    }

    static wxRect RedBox(const wxImage& image)
    {
        wxRect box;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80)
                    box.Union(wxRect(x, y, 1, 1));
        return box;
    }

    wxFrame* frame = nullptr;
    VImagePanel* panel = nullptr;
};

TEST_F(ImagePanelTest, TheRulerIsDrawnOnlyAtAPositionInsideThePanel)
{
    panel->SetImage(wxImage(300, 300, true)); // black
    panel->SetScale(2.0);
    struct Case
    {
        wxPoint position;
        bool drawn;
    };
    for (const Case& c : {Case{{-1, -1}, false}, Case{{0, 250}, false}, Case{{150, 0}, false}, Case{{150, 250}, true}})
    {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y);
        panel->SetRulerPosition(c.position);
        EXPECT_EQ(!RedBox(Paint()).IsEmpty(), c.drawn);
    }
    panel->EnableRuler(false);
    EXPECT_TRUE(RedBox(Paint()).IsEmpty());
}

TEST_F(ImagePanelTest, TheVerticalRulerIsTurnedAroundTheMouse)
{
    panel->SetImage(wxImage(300, 300, true));
    panel->SetScale(1.5);
    panel->SetRulerPosition(wxPoint(200, 200));
    const wxRect upright = RedBox(Paint());
    // 150 px up from the mouse, the bracket 40 px below it, ticks and bracket to its left.
    EXPECT_LE(upright.GetTop(), 200 - 150);
    EXPECT_GE(upright.GetBottom(), 200 + 39);
    EXPECT_LE(upright.GetLeft(), 200 - 112);
    EXPECT_GT(upright.GetHeight(), upright.GetWidth());

    panel->SetRulerVertical(true);
    const wxRect turned = RedBox(Paint());
    // The ruler now runs 150 px to the left, the bracket 40 px to the right.
    EXPECT_LE(turned.GetLeft(), 200 - 150);
    EXPECT_GE(turned.GetRight(), 200 + 39);
    EXPECT_LE(turned.GetRight(), 200 + 40 + 15);
    EXPECT_GT(turned.GetWidth(), turned.GetHeight());
}

TEST_F(ImagePanelTest, WithoutAPictureThePanelIsBlack)
{
    panel->ClearImage();
    const wxImage painted = Paint();
    EXPECT_EQ(painted.GetRed(10, 10) + painted.GetGreen(10, 10) + painted.GetBlue(10, 10), 0);
    EXPECT_EQ(painted.GetRed(290, 290), 0);
}

TEST_F(ImagePanelTest, CanvasHoldsTheWholePictureUnderTheLines)
{
    wxImage picture(100, 60);
    picture.SetRGB(wxRect(0, 0, 100, 60), 0, 0, 255);
    picture.SetRGB(wxRect(0, 55, 100, 5), 0, 255, 0); // the lowest rows
    for (std::size_t lines : {0u, 1u, 2u})
    {
        SCOPED_TRACE(lines);
        const std::vector<wxString> texts(lines, L"Дата: 17.05.2023");
        const wxImage canvas = ComposeFrameCanvas(picture, texts, wxSize(640, 480));
        const int top = 5 + 25 * static_cast<int>(lines);
        ASSERT_EQ(canvas.GetSize(), wxSize(100, top + 60));
        EXPECT_EQ(canvas.GetBlue(50, top), 255);
        EXPECT_EQ(canvas.GetGreen(50, top + 59), 255);
        EXPECT_EQ(canvas.GetGreen(50, top + 55), 255);
        EXPECT_EQ(canvas.GetGreen(50, top + 54), 0);
        EXPECT_EQ(canvas.GetRed(1, 1), 255); // white band
    }
    // No picture: the lines over an empty black area of the size given.
    const wxImage empty = ComposeFrameCanvas(wxImage(), {L"а", L"б"}, wxSize(640, 480));
    ASSERT_EQ(empty.GetSize(), wxSize(640, 55 + 480));
    EXPECT_EQ(empty.GetRed(320, 300), 0);
    EXPECT_EQ(empty.GetRed(320, 534), 0);
    EXPECT_EQ(empty.GetRed(2, 2), 255);
}

// A picture whose every pixel names its place: red x / 3, green y / 3.
wxImage Gradient(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x / 3), static_cast<unsigned char>(y / 3), 0);
    return image;
}

// The panel driven by the X server's mouse: drags, the wheel, entering and leaving.
class ImagePanelMouseTest : public ImagePanelTest
{
protected:
    void SetUp() override
    {
        ImagePanelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The frame's one child fills its client area: the panel is 300 × 300 with it, and the
        // mouse comes from outside the frame.
        frame->SetClientSize(300, 300);
        MovePointerTo(frame->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
        ::WaitFor([this] { return panel->GetClientSize() == wxSize(300, 300); }, "the panel at its size");
        ASSERT_EQ(panel->GetClientSize(), wxSize(300, 300));
    }

    // Handles the window events until the panel's state holds; false when it did not come.
    static bool WaitFor(const std::function<bool()>& holds)
    {
        return ::WaitFor(holds, "the panel's state");
    }

    void MoveTo(const wxPoint& at)
    {
        MovePointerTo(panel->ClientToScreen(at));
    }

    // Presses the left button at from, moves to to in four steps and lets it go; at calls each
    // step's check while the button is held.
    void Drag(const wxPoint& from, const wxPoint& to, const std::function<void()>& held = {})
    {
        MoveTo(from);
        mouse.MouseDown();
        FlushWindows();
        for (int step = 1; step <= 4; ++step)
            MoveTo(wxPoint(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4));
        ASSERT_TRUE(WaitFor([&] { return panel->GetRulerPosition() == to; }));
        if (held)
            held();
        mouse.MouseUp();
        FlushWindows();
    }

    void Wheel(int rotation)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        wheel.SetPosition(wxPoint(150, 150));
        wheel.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(wheel);
    }

    // The panel's pixel as the screen shows it, as red and green.
    std::pair<int, int> Shown(const VTestPicture& screen, int x, int y) const
    {
        const std::uint32_t rgb = screen.At(x, y);
        return {static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff)};
    }

    static wxRect RedBox(const VTestPicture& screen)
    {
        wxRect box;
        for (int y = 0; y < screen.GetHeight(); ++y)
            for (int x = 0; x < screen.GetWidth(); ++x)
                if (screen.At(x, y) == 0xff0000u)
                    box.Union(wxRect(x, y, 1, 1));
        return box;
    }

    wxUIActionSimulator mouse;
};

TEST_F(ImagePanelMouseTest, DraggingMovesThePictureUntilItsEdgesMeetThePanel)
{
    panel->SetImage(Gradient(600, 500));
    FlushWindows();
    Drag({200, 200}, {150, 120}, [&] {
        // The hand while the button is held.
        EXPECT_EQ(panel->GetCursor().GetCursor(), wxCursor(wxCURSOR_HAND).GetCursor());
    });
    ASSERT_TRUE(WaitFor([&] { return panel->GetOffset() == wxPoint(-50, -80); }))
        << panel->GetOffset().x << "," << panel->GetOffset().y;
    VTestPicture screen = GrabPainted(*panel);
    // Panel (280, 10) shows picture (330, 90); the ruler stands at the mouse, 80 px up.
    EXPECT_EQ(Shown(screen, 280, 10), std::make_pair(110, 30));
    EXPECT_EQ(Shown(screen, 10, 280), std::make_pair(20, 120));
    EXPECT_EQ(screen.At(150, 100), 0xff0000u);
    EXPECT_EQ(screen.At(150, 30), (66u << 16) | (36u << 8));

    // Never past the top-left corner, and only until the right and bottom edges meet the panel.
    Drag({50, 50}, {290, 290});
    EXPECT_TRUE(WaitFor([&] { return panel->GetOffset() == wxPoint(0, 0); }));
    Drag({290, 290}, {10, 10});
    EXPECT_TRUE(WaitFor([&] { return panel->GetOffset() == wxPoint(-280, -200); }));
    screen = GrabPainted(*panel);
    EXPECT_EQ(Shown(screen, 299, 299), std::make_pair((299 + 280) / 3, 499 / 3));

    // A picture smaller than the panel goes against its right and bottom edges.
    panel->SetImage(Gradient(100, 80));
    Drag({150, 150}, {140, 140});
    EXPECT_TRUE(WaitFor([&] { return panel->GetOffset() == wxPoint(200, 220); }));
    screen = GrabPainted(*panel);
    EXPECT_EQ(Shown(screen, 250, 250), std::make_pair(50 / 3, 30 / 3));
}

TEST_F(ImagePanelMouseTest, TheWheelZoomsAndTheRulerFollowsTheMouseInsideThePanel)
{
    panel->SetImage(Gradient(600, 500));
    panel->SetOffset(wxPoint(-50, -80));
    Wheel(120);
    EXPECT_EQ(panel->GetZoom(), 2);
    EXPECT_EQ(panel->GetOffset(), wxPoint(-50, -80));
    panel->EnableRuler(false);
    // Each picture pixel 2 × 2, from (-100, -160) on the screen.
    const VTestPicture zoomed = GrabPainted(*panel);
    EXPECT_EQ(Shown(zoomed, 280, 10), std::make_pair(190 / 3, 85 / 3));
    EXPECT_EQ(Shown(zoomed, 281, 11), std::make_pair(190 / 3, 85 / 3));
    panel->EnableRuler(true);
    Wheel(-120);
    EXPECT_EQ(panel->GetZoom(), 1);
    Wheel(-120);
    EXPECT_EQ(panel->GetZoom(), 1);
    panel->EnableWheelZoom(false);
    Wheel(240);
    EXPECT_EQ(panel->GetZoom(), 1);

    // Entering with the ruler on hides the cursor; the ruler follows the mouse and goes when it
    // leaves, with the arrow back.
    MoveTo({120, 200});
    ASSERT_TRUE(WaitFor([&] { return panel->GetRulerPosition() == wxPoint(120, 200); }));
    EXPECT_NE(panel->GetCursor().GetCursor(), wxCursor(wxCURSOR_ARROW).GetCursor());
    EXPECT_NE(panel->GetCursor().GetCursor(), wxCursor(wxCURSOR_HAND).GetCursor());
    EXPECT_FALSE(RedBox(WaitForScreen(
                            *panel, [](const VTestPicture& screen) { return !RedBox(screen).IsEmpty(); },
                            "the ruler on the screen"))
                     .IsEmpty());
    mouse.MouseMove(frame->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
    ASSERT_TRUE(WaitFor([&] { return panel->GetRulerPosition() == wxPoint(-1, -1); }));
    EXPECT_EQ(panel->GetCursor().GetCursor(), wxCursor(wxCURSOR_ARROW).GetCursor());
    EXPECT_TRUE(RedBox(WaitForScreen(
                           *panel, [](const VTestPicture& screen) { return RedBox(screen).IsEmpty(); },
                           "the ruler gone from the screen"))
                    .IsEmpty());
}

} // namespace
