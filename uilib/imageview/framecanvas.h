#pragma once

// The picture a viewer shows and exports: text lines over the whole camera picture.

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <vector>

// The band above the picture: 5 pixels plus 25 per text line.
int FrameTextBandHeight(std::size_t lines);

// White canvas as wide as the picture and as tall as the text band plus the whole picture, the
// lines in black from (30, 5), the picture below them. A picture that is not there (a frame
// without bytes or that did not decode) is an empty black area of emptySize, so that the lines
// never stand over another frame's picture.
wxImage ComposeFrameCanvas(const wxImage& picture, const std::vector<wxString>& lines, const wxSize& emptySize);
