#pragma once

// The window in which the image viewers show a camera or profile frame: one picture at an integer
// zoom, dragged by the mouse, with a millimetre ruler and a 75-mm bracket at the mouse position
// for gap pictures.

#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <string>
#include <vector>

struct VPicture;
class wxDC;

// The pan offset of one direction (image pixels, 0 or below) clamped so that an image larger than
// the panel covers it and a smaller one sits against the far edge. Division truncates toward zero.
int ClampPanOffset(int panelSize, int imageSize, int zoom, int offset);

// The zoom after a wheel turn: one step per notch, never below 1, no upper bound.
int WheelZoom(int zoom, int rotation, int delta);

// The ruler overlay in its own coordinates around the mouse position (y up is negative), turned
// by -pi/2 when vertical; coordinates from the millimetre size are truncated.
struct VRulerSegment
{
    wxPoint from;
    wxPoint to;
};

struct VRulerText
{
    wxPoint at;
    std::wstring text;
};

struct VRulerDrawing
{
    std::vector<VRulerSegment> segments;
    std::vector<VRulerText> texts;
    // The angle of the texts in degrees, counter-clockwise.
    double textAngle = 0;
};

// zoom and scale (screen pixels per millimetre at zoom 1) give the millimetre size.
VRulerDrawing MakeRulerDrawing(int zoom, double scale, bool vertical);

class VImagePanel : public wxPanel
{
public:
    VImagePanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                const wxString& name = wxPanelNameStr);

    // The picture's bytes are a PNG.
    void SetPNG(const VPicture& picture);
    // The panel then shows black.
    void ClearImage();
    void SetImage(const wxImage& shown);
    const wxImage& GetImage() const { return image; }

    void SetRulerVertical(bool vertical) { rulerVertical = vertical; }
    bool IsRulerVertical() const { return rulerVertical; }
    void SetScale(double pixelsPerMm) { scale = pixelsPerMm; }
    double GetScale() const { return scale; }
    void EnableRuler(bool enable) { rulerEnabled = enable; }
    bool IsRulerEnabled() const { return rulerEnabled; }
    void EnableWheelZoom(bool enable) { wheelZoom = enable; }

    int GetZoom() const { return zoom; }
    void SetZoom(int value);
    wxPoint GetOffset() const { return wxPoint(offsetX, offsetY); }
    void SetOffset(const wxPoint& offset);
    wxPoint GetRulerPosition() const { return rulerPosition; }
    void SetRulerPosition(const wxPoint& position) { rulerPosition = position; }

    // Clamps the pan offsets to the panel and the picture.
    void Fit() override;
    // What the paint handler draws, onto any DC of the panel's size.
    void Draw(wxDC& dc) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void DrawRuler(wxDC& dc) const;

    wxImage image;
    double scale = 0.8;
    int zoom = 1;
    wxPoint dragAnchor{0, 0};
    int offsetX = 0;
    int offsetY = 0;
    wxPoint rulerPosition{0, 0};
    bool rulerEnabled = true;
    bool rulerVertical = false;
    bool wheelZoom = true;
    wxCursor hiddenCursor;
};
