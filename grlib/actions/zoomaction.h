#pragma once

#include "grlib/actions/action.h"
#include "grlib/axes/scalelist.h"

#include <memory>
#include <string>
#include <vector>

class VAUISelectItemDialog;
class VAxes;

// The scale steps of the chart's view. The X actions act on every axes of the chart at once, so
// that its areas stay aligned; the Y actions on the axes of the area under the mouse pointer.
// A step goes to the neighbouring value of each axes' own scale list and stops at its ends.

// The X scales one step smaller on every axes: more detail.
class VZoomInXAction : public VAction
{
public:
    // An empty pointer in the list raises the null-pointer error.
    VZoomInXAction(const std::vector<std::shared_ptr<VAxes>>& axes, const std::wstring& name);

    // While the list holds an axes.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::vector<std::shared_ptr<VAxes>> axes;
};

// The X scales one step larger on every axes.
class VZoomOutXAction : public VAction
{
public:
    // An empty pointer in the list raises the null-pointer error.
    VZoomOutXAction(const std::vector<std::shared_ptr<VAxes>>& axes, const std::wstring& name);

    bool IsEnabled() const override;
    void Execute() override;

private:
    std::vector<std::shared_ptr<VAxes>> axes;
};

// The Y scale of one axes one step smaller.
class VZoomInYAction : public VAction
{
public:
    VZoomInYAction(const std::weak_ptr<VAxes>& axes, const std::wstring& name);

    // While the axes exists and its area is under the pointer.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::weak_ptr<VAxes> axes;
};

// The Y scale of one axes one step larger.
class VZoomOutYAction : public VAction
{
public:
    VZoomOutYAction(const std::weak_ptr<VAxes>& axes, const std::wstring& name);

    // While the axes exists and its area is under the pointer.
    bool IsEnabled() const override;
    void Execute() override;

private:
    std::weak_ptr<VAxes> axes;
};

// The scale list text of the X scales the chart offers for choosing, in metres per centimetre.
extern const wchar_t* const OFFERED_X_SCALES;

// Lets the user choose the X scale from a list and sets it on every axes; an axes whose own list
// lacks the value takes it into its list.
class VSetScaleX : public VAction
{
public:
    // An empty axes pointer in the list or an empty dialog raises the null-pointer error: the
    // action could not run.
    VSetScaleX(const std::vector<std::shared_ptr<VAxes>>& axes, const VScaleList& scales,
               const std::shared_ptr<VAUISelectItemDialog>& dialog, const std::wstring& name);

    // While there is a scale to offer.
    bool IsEnabled() const override;
    // Offers the scales as texts, ascending, with the first axes' current X scale preselected
    // (the dialog takes its first item when that text is not offered). Cancel changes nothing.
    void Execute() override;

private:
    std::vector<std::shared_ptr<VAxes>> axes;
    VScaleList scales;
    std::shared_ptr<VAUISelectItemDialog> dialog;
};
