#pragma once

// The curve card as the picture of a curve row of the measurement database and of the curve
// table of the diagnostics-system export.

#include "calclib/measurements/curvedbwriter.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

class VDataSet;

// The forms a card is drawn in.
enum class VCurveCardFormat
{
    PNG, // PNG bytes, "image/png"
    SVG  // SVG text, "image/svg+xml"
};

// Draws the card of curve `index` of the list at the size of the debug options CURVE_CARD_WIDTH
// and CURVE_CARD_HEIGHT in the form given. Whatever the card raises passes to the caller.
VCurvePicture DrawCurveCardPicture(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t listCode, bool showWear,
                                   std::size_t index, VCurveCardFormat format);
// The same in SVG when the calculation option CURVE_IMAGE_FORMAT is "SVG", else in PNG. The
// programs hand it to the trip loading (SetCurvePictureFunction).
VCurvePicture DrawCurveCardPicture(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t listCode, bool showWear,
                                   std::size_t index);
// The same always in PNG, whatever the option: the painter of the export's curve table
// (VLIRS_Processor::SetCurvePictureFunction).
VCurvePicture DrawCurveCardPng(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t listCode, bool showWear,
                               std::size_t index);
