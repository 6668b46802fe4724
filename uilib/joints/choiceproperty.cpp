/*
 * Copies a choice list's texts and codes into the toolkit's own choices, so an empty list gives a
 * property without choices.
 */
#include "uilib/joints/choiceproperty.h"

#include <wx/propgrid/props.h>

wxEnumProperty* CreateChoiceProperty(const std::wstring& label, const std::wstring& name,
                                     const VChoiceList& choices, std::int32_t initial)
{
    wxPGChoices items;
    for (const VChoice& choice : choices)
        items.Add(choice.text, choice.code);
    return new wxEnumProperty(label, name, items, initial);
}
