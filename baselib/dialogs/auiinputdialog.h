#pragma once

#include <string>

// One line of text asked from the user.
class VAUIInputDialog
{
public:
    virtual ~VAUIInputDialog() = default;

    // Modal, with the message as caption and the default as the initial text. True when the user
    // confirmed: the value is the text entered. False when he cancelled: the value is the default.
    virtual bool Ask(const std::wstring& message, const std::wstring& defaultValue) = 0;
    // The value after the last Ask.
    virtual std::wstring GetValue() const = 0;
};
