#pragma once

// Registers the image library's JPEG and PNG handlers where they are missing: wxImage reads and
// writes camera pictures and joint pictures only through them.
void RegisterJpegPngHandlers();
