#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VAxes;
class VDataSet;

// Exchanges two parameters recorded on each other's channel, values and corrupt flags
// (VDataSet::SwapParameters), after the question "Переставить местами параметры <first> и
// <second>?" with the two titles. Both codes, the corrupt flags and the history are marked
// changed, and the history tells the swap.
class VSwapParametersAction : public VAction
{
public:
    // An empty data set raises the null-pointer error; the axes may be gone.
    VSwapParametersAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                          std::int32_t first, std::int32_t second, const std::wstring& name);

    // While the axes exists and is active and both parameters are loaded.
    bool IsEnabled() const override;
    // A pair the data set cannot exchange (of other kinds or lengths) raises VSimpleException
    // "Невозможно переставить параметры" with the two titles, nothing changed.
    void Execute() override;
    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override { return question; }

private:
    std::weak_ptr<VAxes> axes;
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t first;
    std::int32_t second;
    std::wstring question;
};
