/*
 * Hands DrawCurveCardPicture to the curve database writer as a function pointer, the cast naming
 * which of its overloads is meant.
 */
#include "admin/startup.h"

#include "calclib/measurements/curvedbwriter.h"
#include "grlib/cards/curvecardpicture.h"

void PrepareAdminStartup()
{
    // The overload that follows the option CURVE_IMAGE_FORMAT.
    SetCurvePictureFunction(static_cast<VCurvePicture (*)(const boost::shared_ptr<VDataSet>&, std::int32_t, bool,
                                                          std::size_t)>(DrawCurveCardPicture));
}
