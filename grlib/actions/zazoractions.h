#pragma once

// The chart actions that correct the joint gap lists of a trip in memory: the edits reach the
// trip file with "Сохранить изменения". Each works on the graph of its axes while that axes
// exists and is active.

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VAUIInputDialog;
class VAxes;
class VDataSet;

// Moves every gap of one list (the standard and magnetic gaps 42 to 45, the rail lengths 172 and
// 173) by the distance the user types, in metres, turned into whole frames at the trip's mean
// frame step. Gaps that leave the trip's frames are removed; the list is marked changed and the
// history says "Сдвиг параметра \"title\" на 0.50 м".
class VShiftZazorAction : public VAction
{
public:
    // An empty data set raises the null-pointer error; the axes and the dialog may be empty.
    VShiftZazorAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code,
                      const std::wstring& name, const std::shared_ptr<VAUIInputDialog>& dialog);

    // While the axes is active and the list is loaded.
    bool IsEnabled() const override;
    // Asks with the name and "0"; a cancel, no dialog or a trip of fewer than two frames does
    // nothing. A text that is not a finite decimal number throws boost::bad_lexical_cast, another
    // list code "Операция сдвига не поддерживается для такого типа данных." (std::runtime_error),
    // both before anything changes. A distance that rounds to 0 frames changes nothing and
    // writes no history: no shift happened.
    void Execute() override;

    // The frames of the last run.
    std::int64_t GetShift() const { return shift; }

private:
    std::weak_ptr<VAxes> axes;
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
    std::int64_t shift = 0;
    std::shared_ptr<VAUIInputDialog> dialog;
};

// Phases the rail-profile gap list of one rail (242, 243) against the joint bars that system
// marked on that rail among the operator marks: the shift within ±50 frames that puts most gaps
// on such a mark, the most negative of equal ones (VDataSet::FindPprZazorShift).
class VSyncZazorPPRAction : public VAction
{
public:
    static constexpr int SEARCH_RANGE = 50;

    VSyncZazorPPRAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                        std::int32_t code, const std::wstring& name);

    // While the axes is active, the code is 242 or 243 and both it and the operator marks are
    // loaded.
    bool IsEnabled() const override;
    // Logs "Фазировка зазоров ППР и накладок (title). Сдвиг на n кадров." at the debug level; a
    // shift other than 0 moves the list (gaps leaving the trip removed), marks it changed and
    // writes the same text to the history.
    void Execute() override;

private:
    std::weak_ptr<VAxes> axes;
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
};

// Fills the Радиоавионика channels from the standard ones: its gaps (257, 258) are the standard
// gaps of the same frames less 1 mm, its rail temperatures (259, 260) the standard ones less 1,
// its under-car pictures (261) the valid standard pictures inside the trip. No history.
class VCopyZazorAction : public VAction
{
public:
    VCopyZazorAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                     const std::wstring& name);

    // While the axes is active.
    bool IsEnabled() const override;
    // A standard channel the trip lacks leaves its counterpart as it was; a gap less 1 mm never
    // goes below -1 (no measurement), the least value a gap record holds. The channels filled
    // are marked changed; without standard pictures 261 keeps what it had.
    void Execute() override;

private:
    std::weak_ptr<VAxes> axes;
    boost::shared_ptr<VDataSet> dataSet;
};
