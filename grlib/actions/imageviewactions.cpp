/*
 * Moves the shared navigator to the frame under the pointer and loads the parameters an image
 * needs. The base class does this work in Execute; the derived classes supply the name, the list
 * of codes and, in one case, another way to report a missing code. The action holds the axes
 * weakly, so each method locks them anew and copes with their absence.
 */
#include "grlib/actions/imageviewactions.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/actions/indexnavigator.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/dataprovider.h"

VShowImageAction::VShowImageAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                                   const std::shared_ptr<VDataProvider>& mousePosition,
                                   const std::shared_ptr<VIndexNavigator>& navigator,
                                   const std::shared_ptr<VAUIImageView>& imageView, std::int32_t side)
    : axes(axes), dataSet(dataSet), mousePosition(mousePosition), navigator(navigator), imageView(imageView), side(side)
{
    // Execute uses these three without a further test; the axes are tested at each use.
    if (!dataSet || !mousePosition || !navigator)
        throw NULL_POINTER_ERROR;
}

bool VShowImageAction::IsEnabled() const
{
    const std::shared_ptr<VAxes> current = axes.lock();
    return current && current->IsActive();
}

void VShowImageAction::Execute()
{
    const std::shared_ptr<VAxes> current = axes.lock();
    if (!current || mousePosition->GetCount() == 0)
        return;
    // The pointer is given in drawing pixels, so it is made local to the area before the axes turn
    // it into a trip coordinate.
    const double x = current->PixelToX(current->GetArea()->ToLocalX(mousePosition->GetX(0)));
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const std::size_t frame = coordinates.FindIndex(x, false);
    // FindIndex signals a place outside the trip by an index that is not below the count.
    if (frame >= coordinates.GetCount())
        return;
    // This comes before the loading, so the navigator stays on the new frame even when a parameter
    // turns out to be missing. A frame outside the navigator's own bounds leaves its current index
    // as it was.
    navigator->SetCurrent(frame);
    // The first failure ends the loop: if the second of four codes cannot be loaded, the last two
    // are not tried and one report is made.
    for (const std::int32_t code : GetRequiredCodes())
        if (!dataSet->Load(code))
        {
            ReportMissing(code);
            return;
        }
}

void VShowImageAction::ReportMissing(std::int32_t code) const
{
    // Only logged, so Execute returns normally to its caller; VShowZazor throws instead.
    VLogStream(LOG_LEVEL_ERROR) << L"В файле отсутствует необходимый параметр: " << GetParameterTitle(code);
}

VShowPPR::VShowPPR(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                   const std::shared_ptr<VDataProvider>& mousePosition,
                   const std::shared_ptr<VIndexNavigator>& navigator, const std::shared_ptr<VAUIImageView>& imageView)
    : VShowImageAction(axes, dataSet, mousePosition, navigator, imageView, 0)
{
    // The side passed to the base is 0, as this image belongs to no single rail.
    SetName(L"Показать кадр ППР");
}

std::vector<std::int32_t> VShowPPR::GetRequiredCodes() const
{
    return {PPR_FILE_CODE, PPR_KADR_CODE, PPR_DPP, DPP};
}

VShowLV::VShowLV(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                 const std::shared_ptr<VDataProvider>& mousePosition,
                 const std::shared_ptr<VIndexNavigator>& navigator, const std::shared_ptr<VAUIImageView>& imageView,
                 std::int32_t side)
    : VShowImageAction(axes, dataSet, mousePosition, navigator, imageView, side)
{
    SetName(L"Показать изображение линейного видео");
}

std::vector<std::int32_t> VShowLV::GetRequiredCodes() const
{
    // With an empty list the loop in Execute does nothing, and the action ends after moving the
    // navigator.
    return {};
}

VShowJoint::VShowJoint(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                       const std::shared_ptr<VDataProvider>& mousePosition,
                       const std::shared_ptr<VIndexNavigator>& navigator,
                       const std::shared_ptr<VAUIImageView>& imageView, std::int32_t side)
    : VShowImageAction(axes, dataSet, mousePosition, navigator, imageView, side)
{
    SetName(L"Показать ступеньку в стыке");
}

std::vector<std::int32_t> VShowJoint::GetRequiredCodes() const
{
    return {PPR_FILE_CODE, PPR_KADR_CODE, DPP};
}

VShowZazor::VShowZazor(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                       const std::shared_ptr<VDataProvider>& mousePosition,
                       const std::shared_ptr<VIndexNavigator>& navigator,
                       const std::shared_ptr<VAUIImageView>& imageView, std::int32_t side, const std::wstring& name)
    : VShowImageAction(axes, dataSet, mousePosition, navigator, imageView, side)
{
    SetName(name.empty() ? std::wstring(L"Показать изображение") : name);
}

std::vector<std::int32_t> VShowZazor::GetRequiredCodes() const
{
    return {DPP};
}

void VShowZazor::ReportMissing(std::int32_t /*code*/) const
{
    // The code is not needed for the text, because DPP is the only one this class asks for.
    throw RUNTIME_ERROR("В файле отсутствует код ДПП");
}
