#pragma once

// The database editor's answer to the question a command file puts before its command: a box
// with Yes and No and the warning icon, over no window, through the box function (so that tests
// answer it).

#include "keeper/imports/confirm.h"

class VConfirmDialog : public VConfirm
{
public:
    // True only for Yes.
    bool Confirm(const std::wstring& title, const std::wstring& question) override;
};
