/*
 * Moves the scales of chart axes by one step or to a value picked from a list. The X actions share
 * ownership of their axes and loop over them all; the Y actions hold one axes weakly and do
 * nothing once it is gone. CheckAxes refuses null pointers at construction, so the loops call
 * through the pointers without testing them. The choice by list goes through text: scales are
 * formatted for the dialog and the selected text is parsed back.
 */
#include "grlib/actions/zoomaction.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auiselectitemdialog.h"
#include "baselib/text/strlib.h"
#include "grlib/axes/axes.h"

#include <algorithm>
#include <charconv>

namespace {

// Returns its argument so that it can stand in a member initializer and check the list before it
// is copied. An empty list passes.
const std::vector<std::shared_ptr<VAxes>>& CheckAxes(const std::vector<std::shared_ptr<VAxes>>& axes)
{
    if (std::ranges::any_of(axes, [](const auto& a) { return !a; }))
        throw NULL_POINTER_ERROR;
    return axes;
}

bool IsActiveAxes(const std::weak_ptr<VAxes>& axes)
{
    const auto locked = axes.lock();
    return locked && locked->IsActive();
}

// The shortest "%.17g" form in any locale: "1", "1500", "0.060000000000000005", "inf", "-nan".
std::wstring ScaleText(double value)
{
    // The longest text, 17 digits with sign, point and a three-digit exponent, takes 24 characters
    // and fits.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    // to_chars writes no terminating zero, so the end of the text comes from the returned pointer.
    return std::wstring(buffer, written.ptr);
}

} // namespace

// A const pointer at namespace scope has internal linkage by default; the extern declaration in
// the header is what makes this one visible to other files.
const wchar_t* const OFFERED_X_SCALES =
    L"1;2;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;30;35;40;45;50;55;60;65;70;75;80;85;90;95;"
    L"100;110;120;130;140;150;160;170;180;190;200;300;400;500;600;700;800;900;1000;1500;2000;2500;3000;3500;"
    L"4000;4500;5000;6000;7000;8000;9000;10000";

VZoomInXAction::VZoomInXAction(const std::vector<std::shared_ptr<VAxes>>& axes, const std::wstring& name)
    : axes(CheckAxes(axes))
{
    SetName(name);
}

bool VZoomInXAction::IsEnabled() const
{
    return !axes.empty();
}

void VZoomInXAction::Execute()
{
    for (const auto& a : axes)
        a->ZoomInX();
}

VZoomOutXAction::VZoomOutXAction(const std::vector<std::shared_ptr<VAxes>>& axes, const std::wstring& name)
    : axes(CheckAxes(axes))
{
    SetName(name);
}

bool VZoomOutXAction::IsEnabled() const
{
    return !axes.empty();
}

void VZoomOutXAction::Execute()
{
    for (const auto& a : axes)
        a->ZoomOutX();
}

VZoomInYAction::VZoomInYAction(const std::weak_ptr<VAxes>& axes, const std::wstring& name) : axes(axes)
{
    SetName(name);
}

bool VZoomInYAction::IsEnabled() const
{
    return IsActiveAxes(axes);
}

void VZoomInYAction::Execute()
{
    // The axes can expire between IsEnabled and this call, so it is locked again here and kept
    // alive while it zooms.
    if (const auto locked = axes.lock())
        locked->ZoomInY();
}

VZoomOutYAction::VZoomOutYAction(const std::weak_ptr<VAxes>& axes, const std::wstring& name) : axes(axes)
{
    SetName(name);
}

bool VZoomOutYAction::IsEnabled() const
{
    return IsActiveAxes(axes);
}

void VZoomOutYAction::Execute()
{
    if (const auto locked = axes.lock())
        locked->ZoomOutY();
}

VSetScaleX::VSetScaleX(const std::vector<std::shared_ptr<VAxes>>& axes, const VScaleList& scales,
                       const std::shared_ptr<VAUISelectItemDialog>& dialog, const std::wstring& name)
    : axes(CheckAxes(axes)), scales(scales), dialog(dialog)
{
    if (!dialog)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VSetScaleX::IsEnabled() const
{
    return scales.GetSize() > 0;
}

void VSetScaleX::Execute()
{
    std::vector<std::wstring> items;
    items.reserve(scales.GetSize());
    for (std::size_t i = 0; i < scales.GetSize(); ++i)
        items.push_back(ScaleText(scales.GetAt(i)));
    dialog->SetItems(items);
    // The current scale goes through the same ScaleText as the items, since the preselection is
    // matched by text. Without axes there is no current scale to preselect.
    if (!axes.empty())
        dialog->SetSelection(ScaleText(axes.front()->GetScaleX()));
    if (!dialog->Show(L"Выбор масштаба", L"Масштаб (метров на сантиметр)"))
        return;
    // 17 significant digits are enough to tell any two doubles apart, so the text has lost nothing
    // of the scale it was made from.
    const double scale = WStringToDouble(dialog->GetSelection());
    for (const auto& a : axes)
        a->SetScaleX(scale);
}
