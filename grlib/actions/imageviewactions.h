#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VAUIImageView;
class VAxes;
class VDataProvider;
class VDataSet;
class VIndexNavigator;

// Context-menu actions that open a camera or rail-profile image of the track at the place under
// the mouse pointer: the frame of the trip there becomes the navigator's current frame, and the
// trip file must hold the parameters the image needs. The image sources that the viewer shows
// are not part of the chart library yet: Execute stops after these checks.
class VShowImageAction : public VAction
{
public:
    // While the axes lives and the pointer is over its area.
    bool IsEnabled() const override;
    // Nothing when the axes is gone or the pointer lies outside the trip's frames; else the
    // navigator moves to the frame under the pointer and the required parameters are loaded in
    // order, the first missing one reported as the class says.
    void Execute() override;

    const std::shared_ptr<VIndexNavigator>& GetNavigator() const { return navigator; }
    std::int32_t GetSide() const { return side; }

protected:
    // The data set, the mouse position (point 0 at the pointer, in drawing pixels) and the
    // navigator must be given, else the null-pointer error; the axes and the image view may be
    // empty. Side -1 is the left rail, 1 the right one, 0 none.
    VShowImageAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                     const std::shared_ptr<VDataProvider>& mousePosition,
                     const std::shared_ptr<VIndexNavigator>& navigator,
                     const std::shared_ptr<VAUIImageView>& imageView, std::int32_t side);

    // The parameter codes the image needs, in the order they are loaded.
    virtual std::vector<std::int32_t> GetRequiredCodes() const = 0;
    // Called for the first required code that cannot be loaded: logs the missing parameter.
    virtual void ReportMissing(std::int32_t code) const;

private:
    std::weak_ptr<VAxes> axes;
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VDataProvider> mousePosition;
    std::shared_ptr<VIndexNavigator> navigator;
    std::shared_ptr<VAUIImageView> imageView;
    std::int32_t side;
};

// "Показать кадр ППР": the rail cross-section profile; needs the PPR file and frame codes, the
// PPR odometer and the odometer.
class VShowPPR : public VShowImageAction
{
public:
    VShowPPR(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
             const std::shared_ptr<VDataProvider>& mousePosition, const std::shared_ptr<VIndexNavigator>& navigator,
             const std::shared_ptr<VAUIImageView>& imageView);

protected:
    std::vector<std::int32_t> GetRequiredCodes() const override;
};

// "Показать изображение линейного видео" of one rail; needs no parameter.
class VShowLV : public VShowImageAction
{
public:
    VShowLV(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
            const std::shared_ptr<VDataProvider>& mousePosition, const std::shared_ptr<VIndexNavigator>& navigator,
            const std::shared_ptr<VAUIImageView>& imageView, std::int32_t side);

protected:
    std::vector<std::int32_t> GetRequiredCodes() const override;
};

// "Показать ступеньку в стыке" of one rail; needs the PPR file and frame codes and the odometer.
class VShowJoint : public VShowImageAction
{
public:
    VShowJoint(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
               const std::shared_ptr<VDataProvider>& mousePosition, const std::shared_ptr<VIndexNavigator>& navigator,
               const std::shared_ptr<VAUIImageView>& imageView, std::int32_t side);

protected:
    std::vector<std::int32_t> GetRequiredCodes() const override;
};

// The gap camera of one rail, under the given name ("Показать изображение" when it is empty);
// needs the odometer, whose absence raises "В файле отсутствует код ДПП".
class VShowZazor : public VShowImageAction
{
public:
    VShowZazor(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
               const std::shared_ptr<VDataProvider>& mousePosition, const std::shared_ptr<VIndexNavigator>& navigator,
               const std::shared_ptr<VAUIImageView>& imageView, std::int32_t side, const std::wstring& name);

protected:
    std::vector<std::int32_t> GetRequiredCodes() const override;
    void ReportMissing(std::int32_t code) const override;
};
