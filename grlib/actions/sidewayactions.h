#pragma once

#include "grlib/actions/action.h"

#include <cstdint>
#include <memory>
#include <string>

class VDataProvider;
class VSelectionInfo;

// Declares the stretch selected on the chart a section of the side-track list: kind 1 a
// crossover to a side track, 2 an incomplete curve. The provider's data set refuses a stretch
// that meets a curve or another marked section; the selection then stays for the user to mend.
class VSelectionToSideway : public VAction
{
public:
    // An empty provider or selection raises the null-pointer error.
    VSelectionToSideway(const std::shared_ptr<VDataProvider>& sideways,
                        const std::shared_ptr<VSelectionInfo>& selection, std::int32_t kind,
                        const std::wstring& name);

    // The stretch between the selection's ends, whichever way it was dragged, then the selection
    // is cleared; a refused stretch throws the data set's error and clears nothing.
    void Execute() override;
    bool IsEnabled() const override;

private:
    std::shared_ptr<VDataProvider> sideways;
    std::shared_ptr<VSelectionInfo> selection;
    std::int32_t kind;
};

// Turns the current section back into the selection, so that its bounds can be changed and the
// stretch declared again: the section leaves the list and no section stays current.
class VSidewayToSelection : public VAction
{
public:
    // An empty provider or selection raises the null-pointer error.
    VSidewayToSelection(const std::shared_ptr<VDataProvider>& sideways,
                        const std::shared_ptr<VSelectionInfo>& selection, const std::wstring& name);

    void Execute() override;
    // The provider is active (Shift not held) and has a current section.
    bool IsEnabled() const override;
    // A left button press runs it while enabled and answers true, so that the chart repaints;
    // any other event is left alone.
    bool ProcessEvent(VEvent& event) override;

private:
    std::shared_ptr<VDataProvider> sideways;
    std::shared_ptr<VSelectionInfo> selection;
};
