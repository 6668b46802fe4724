/*
 * Turns the pointer position into a frame of the trip and that frame into a page address. Execute
 * goes from the pixel to the coordinate, from the coordinate to the frame index, and from the
 * index to an angle pair in degrees. The satellite parameters are loaded only when the action
 * runs.
 */
#include "grlib/actions/gotomapaction.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auiwebview.h"
#include "baselib/math/angle.h"
#include "baselib/settings/mapbaseaddress.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/dataprovider.h"

namespace
{
// The map page with its marker at the place, in degrees.
std::wstring MapPageAddress(double latitude, double longitude)
{
    // The arguments are numbered and get seven decimals: 55.75 and 37.5 give
    // "/?mlat=55.7500000&mlon=37.5000000&zoom=17" after the base address.
    const std::wstring pattern = Utf8ToWString(MapBaseAddress()) + L"/?mlat=%1$.7f&mlon=%2$.7f&zoom=17";
    return (ClassicFormat(pattern.c_str()) % latitude % longitude).str();
}
}

VGoToMapAction::VGoToMapAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                               const std::shared_ptr<VDataProvider>& mousePosition,
                               const std::shared_ptr<VAUIWebView>& webView)
    : axes(axes), dataSet(dataSet), mousePosition(mousePosition), webView(webView)
{
    if (!dataSet || !mousePosition)
        throw NULL_POINTER_ERROR;
    SetName(L"Показать точку на карте");
}

bool VGoToMapAction::IsEnabled() const
{
    const std::shared_ptr<VAxes> current = axes.lock();
    return current && current->IsActive();
}

void VGoToMapAction::Execute()
{
    const std::shared_ptr<VAxes> current = axes.lock();
    if (!current || !webView || mousePosition->GetCount() == 0)
        return;
    // PixelToX takes pixels of the axes' own area, so the drawing pixel is made local first.
    const double x = current->PixelToX(current->GetArea()->ToLocalX(mousePosition->GetX(0)));
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const std::size_t frame = coordinates.FindIndex(x, false);
    // An index at or past the count means that no frame was found.
    if (frame >= coordinates.GetCount())
        return;
    // Both parameters must be in memory before either is read below.
    for (const std::int32_t code : {GPS_LATITUDE, GPS_LONGITUDE})
    {
        if (!dataSet->Load(code))
            throw VSimpleException(dataSet->GetLastError(), L"", V_SOURCE);
    }
    const double latitude = VAngle(dataSet->GetDoubleParameter(GPS_LATITUDE).GetItem(frame)).GetDegrees();
    const double longitude = VAngle(dataSet->GetDoubleParameter(GPS_LONGITUDE).GetItem(frame)).GetDegrees();
    webView->Open(MapPageAddress(latitude, longitude));
}
