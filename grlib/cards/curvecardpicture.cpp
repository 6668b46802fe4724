/*
 * Renders one curve's card into memory and returns the image bytes with their MIME type. The
 * overload with a format does the work; the others only choose the format, from an option or fixed
 * to PNG.
 */
#include "grlib/cards/curvecardpicture.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/option.h"
#include "grlib/cards/curvecard.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <sstream>

VCurvePicture DrawCurveCardPicture(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t listCode, bool showWear,
                                   std::size_t index, VCurveCardFormat format)
{
    // The card lives for this call only, so if drawing raises, the half-built card is discarded
    // with it.
    VCurveCard card(dataSet, listCode, showWear, index);
    DrawCurveCard(card, DebugOptionValue<debugtags::CURVE_CARD_WIDTH>(),
                  DebugOptionValue<debugtags::CURVE_CARD_HEIGHT>());
    std::ostringstream out;
    VCurvePicture picture;
    if (format == VCurveCardFormat::SVG)
    {
        card.SaveSVGToStream(out);
        picture.mimeType = "image/svg+xml";
    }
    else
    {
        card.SavePNGToStream(out);
        picture.mimeType = "image/png";
    }
    // The bytes are copied with their length, so zero bytes inside a PNG are kept.
    picture.bytes = out.str();
    return picture;
}

VCurvePicture DrawCurveCardPicture(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t listCode, bool showWear,
                                   std::size_t index)
{
    // Any option value that does not match SVG gives a PNG.
    const bool svg = VSingleton<VCalcOptions>::Instance().GetOption(L"CURVE_IMAGE_FORMAT").IsValue(L"SVG");
    return DrawCurveCardPicture(dataSet, listCode, showWear, index,
                                svg ? VCurveCardFormat::SVG : VCurveCardFormat::PNG);
}

// Ignores CURVE_IMAGE_FORMAT, for callers that need a PNG whatever the option says.
VCurvePicture DrawCurveCardPng(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t listCode, bool showWear,
                               std::size_t index)
{
    return DrawCurveCardPicture(dataSet, listCode, showWear, index, VCurveCardFormat::PNG);
}
