#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class VDataSet;

// Throws away the unsaved edits of one parameter: the parameter is read again from the trip
// file and is no longer marked changed. For the trip's corrupt flags (CORRUPT) every corrupt-flag
// edit goes, for a curve list the curve marking, for the profile marks the profile marking.
class VReloadParameterAction : public VAction
{
public:
    // An empty data set raises the null-pointer error.
    VReloadParameterAction(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code, const std::wstring& name,
                           bool needsConfirmation, const std::wstring& question);

    // While the parameter is marked changed.
    bool IsEnabled() const override;
    // The edits are gone and the mark is cleared even when the file cannot be read again: the
    // parameter is then left unloaded and the reading's reason raised as VSimpleException.
    void Execute() override;
    bool NeedsConfirmation() const override { return needsConfirmation; }
    std::wstring GetConfirmationQuestion() const override { return question; }

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
    bool needsConfirmation;
    std::wstring question;
};
