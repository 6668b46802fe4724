#pragma once

#include "calclib/options/optionset.h"

// Report options: window theme, how produced statements are saved and opened, and how long the
// writing commands wait for a trip that another user changes.
class VSystemOptions : public VOptionSet
{
public:
    VSystemOptions();
    explicit VSystemOptions(const std::wstring& path);

    // Command template for opening a produced file ("%f" stands for its path); empty for the
    // program's own viewer.
    std::wstring GetOpenCommand() const;
    // DB_LOCK_WAIT: the seconds a statement of a trip command waits for a row that another user's
    // transaction holds before the trip's work ends with a message.
    int GetLockWaitSeconds() const;
};
