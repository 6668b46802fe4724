#pragma once

#include "baselib/progress/auiprogressdialog.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <utility>

// The dialog of one data-set operation, when there is one: started with one bar, driven on bar 0
// and finished on every way out. Without a dialog every call does nothing and nothing stops.
class VOperationProgress
{
public:
    VOperationProgress(std::shared_ptr<VAUIProgressDialog> dialog, const std::wstring& title, std::size_t range)
        : dialog(std::move(dialog))
    {
        if (!this->dialog)
            return;
        this->dialog->Start(1, title);
        SetRange(range);
    }
    VOperationProgress(const VOperationProgress&) = delete;
    VOperationProgress& operator=(const VOperationProgress&) = delete;
    ~VOperationProgress()
    {
        if (dialog)
            dialog->Finish();
    }

    void SetRange(std::size_t range)
    {
        if (dialog)
            dialog->SetRange(0, Bounded(range));
    }
    void SetMessage(const std::wstring& text)
    {
        if (dialog)
            dialog->SetMessage(0, text);
    }
    // The message of unit i of count, the format filled with i + 1 and count, at position i.
    void SetStep(const wchar_t* format, std::size_t i, std::size_t count)
    {
        if (!dialog)
            return;
        dialog->SetMessage(0, (boost::wformat(format) % (i + 1) % count).str());
        dialog->SetPosition(0, Bounded(i));
    }
    void SetPosition(std::size_t position)
    {
        if (dialog)
            dialog->SetPosition(0, Bounded(position));
    }
    // The user asked to stop.
    bool IsStopped()
    {
        return dialog && dialog->GetStopFlag();
    }

private:
    static int Bounded(std::size_t value)
    {
        return static_cast<int>(
            std::min<std::size_t>(value, static_cast<std::size_t>(std::numeric_limits<int>::max())));
    }

    std::shared_ptr<VAUIProgressDialog> dialog;
};
