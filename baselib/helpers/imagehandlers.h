#pragma once

// Registers the image library's JPEG and PNG handlers where they are missing: wxImage reads and
// writes camera pictures and joint pictures only through them.
void RegisterJpegPngHandlers();

// Registers every handler the image library has, for pictures that may come in any of its forms.
// Handlers already registered stay as they are.
void RegisterAllImageHandlers();
