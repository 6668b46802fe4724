#pragma once

// The window's side of the menu and tool-bar routes, written down for the action tests: every
// question answered as given, the repaints counted, each reported failure kept as the log (full
// description), the box (description) and its bare message would get it.

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/actions/actionroutes.h"

#include <exception>
#include <string>
#include <vector>

class VRouteRecorder
{
public:
    explicit VRouteRecorder(bool answer = true) : answer(answer) {}

    VActionRoute Route()
    {
        return {[this](const std::wstring& question) {
                    questions.push_back(question);
                    return answer;
                },
                [this] { ++repaints; },
                [this](const VException& error) {
                    logged.push_back(error.GetFullDescription());
                    shown.push_back(error.GetDescription());
                    messages.push_back(error.GetMessage());
                },
                [this](const std::exception& error) {
                    logged.push_back(StdText(error));
                    shown.push_back(StdText(error));
                    messages.push_back(StdText(error));
                }};
    }

    static std::wstring StdText(const std::exception& error) { return Utf8ToWString(error.what()); }

    bool answer;
    std::vector<std::wstring> questions;
    int repaints = 0;
    std::vector<std::wstring> logged;
    std::vector<std::wstring> shown;
    std::vector<std::wstring> messages;
};
