#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VAUIWebView;
class VAxes;
class VDataProvider;
class VDataSet;

// Opens the place of the track under the mouse pointer on the web map of the installation
// (baselib/settings/mapbaseaddress.h): the trip's satellite latitude and longitude at the frame
// under the pointer become the marker of the map page, which the web view hands to the browser.
class VGoToMapAction : public VAction
{
public:
    // The data set and the mouse position (point 0 at the pointer, in drawing pixels) must be
    // given, else the null-pointer error. Without axes the action is disabled; without a web view
    // it does nothing.
    VGoToMapAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                   const std::shared_ptr<VDataProvider>& mousePosition, const std::shared_ptr<VAUIWebView>& webView);

    // While the axes lives and the pointer is over its area.
    bool IsEnabled() const override;
    // Nothing for a pointer outside the trip's frames. A trip whose coordinates cannot be loaded
    // raises the data set's load error, and nothing is opened.
    void Execute() override;

private:
    std::weak_ptr<VAxes> axes;
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VDataProvider> mousePosition;
    std::shared_ptr<VAUIWebView> webView;
};
