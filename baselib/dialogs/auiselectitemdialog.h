#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A choice of one text from a list, for calculation and chart code that must not depend on the
// window toolkit.
class VAUISelectItemDialog
{
public:
    virtual ~VAUISelectItemDialog() = default;

    // Modal, with the title as caption and the message as prompt, preselecting the text given to
    // SetSelection (the first item when the list lacks it). True when the user confirmed and the
    // list is not empty: the selection and its index are then the chosen ones. Otherwise both stay
    // as they were.
    virtual bool Show(const std::wstring& title, const std::wstring& message) = 0;
    // Replaces the items, in order.
    virtual void SetItems(const std::vector<std::wstring>& items) = 0;
    virtual void SetSelection(const std::wstring& text) = 0;
    virtual std::wstring GetSelection() const = 0;
    virtual std::int64_t GetSelectionIndex() const = 0;
};
