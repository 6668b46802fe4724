#pragma once

// The curve card as the picture of a curve row of the measurement database.

#include "calclib/measurements/curvedbwriter.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

class VDataSet;

// Draws the card of curve `index` of the list at the size of the debug options CURVE_CARD_WIDTH
// and CURVE_CARD_HEIGHT: SVG text and "image/svg+xml" when the calculation option
// CURVE_IMAGE_FORMAT is "SVG", else PNG bytes and "image/png". Whatever the card raises passes
// to the caller. The programs hand it to the trip loading (SetCurvePictureFunction).
VCurvePicture DrawCurveCardPicture(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t listCode, bool showWear,
                                   std::size_t index);
