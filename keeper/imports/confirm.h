#pragma once

#include <string>

// Asks the user whether a step goes on (the question a command file puts before its command).
class VConfirm
{
public:
    virtual ~VConfirm() = default;

    // True to go on.
    virtual bool Confirm(const std::wstring& title, const std::wstring& question) = 0;
};
