#pragma once

// One named item of the live program's settings: its key, the settings store it is bound to,
// its value and whether the store held the key when the item was read. T is bool, int or a wide
// text. The value is public: the dialogs and the main frame change it in memory, and the store
// takes it only when the settings are saved (Write), so that nothing reaches the store, and no
// thread but the one that saves ever touches it, behind the owner's back.

#include "live/settings/fileconfig.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

template <class T>
class VSetting
{
public:
    // An unnamed item at the default, bound to no store.
    explicit VSetting(T defaultValue = T()) : value(std::move(defaultValue)) {}
    // The item of the key: the store's text read as T when the store holds the key as a text
    // ("1" is true and any other text false; a number is read from the text's start, 0 when it
    // has none), else the default.
    VSetting(std::wstring name, T defaultValue, std::shared_ptr<VFileConfig> store)
        : name(std::move(name)), store(std::move(store)), value(std::move(defaultValue))
    {
        if (this->store && !this->name.empty())
            found = this->store->Read(this->name, &value, value);
    }

    // Puts the value into the store as text under the key; false for an unnamed or unbound item.
    bool Write() const
    {
        if (name.empty() || !store)
            return false;
        store->SetString(name, Text());
        return true;
    }

    // The value as the settings file holds it: a flag "1" or "0", a number in decimal.
    std::wstring Text() const
    {
        if constexpr (std::is_same_v<T, bool>)
            return value ? L"1" : L"0";
        else if constexpr (std::is_same_v<T, int>)
            return std::to_wstring(value);
        else
            return value;
    }

    std::wstring name;
    std::shared_ptr<VFileConfig> store;
    T value;
    bool found = false;
};
