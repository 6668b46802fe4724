#pragma once

#include <string>

// Opens a web address or a file in the user's browser.
class VAUIWebView
{
public:
    virtual ~VAUIWebView() = default;

    // True whatever the browser does with it.
    virtual bool Open(const std::wstring& address) = 0;
};
