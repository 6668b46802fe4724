#pragma once

// The corrections an operator makes in the correction list of a trip, over its stored overstep
// list, and the answers of the dialogs they ask. The dialogs are functions, so that the commands
// run the same under a test that answers them. Every command works on the identity hashes of the
// selected rows; the change log keeps one line per correction applied, made or cleared.
//
// A deletion or switch-mark correction asks its reasons once and corrects every selected group,
// in ascending hash order. The editor never works on a list member: it gets a copy, which takes
// the member's place (or joins the list as a new copy) only on OK, so that a cancelled edit
// leaves the list as it was.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class VOverstepAnalysis;
class VOverstepAnalysisList;
class wxWindow;

// The menu commands: 110 plus the correction kind, and clearing.
enum VCorrectionCommand : int
{
    COMMAND_DELETE = 111,
    COMMAND_INSERT = 112,
    COMMAND_CHANGE = 113,
    COMMAND_SET_SWITCH = 114,
    COMMAND_CLEAR_SWITCH = 115,
    COMMAND_CLEAR = 116
};

// The code of a reason chosen in a radio box of four: the selection plus 1 for 0 to 3, else 0.
int CorrectionChoiceCode(int selection);

// The title of the reason dialog of a correction kind.
std::wstring SingleOpDialogTitle(int kind);
// The log line of the reason dialog: the overstep's description with its correction reasons,
// "<description> [<reason>/<point>]".
std::wstring SingleOpLogLine(const VOverstepAnalysis& overstep);

// What the reason dialog answered: OK with the selections of its two boxes, or not.
struct VReasonAnswer
{
    bool ok = false;
    int reasonSelection = -1;
    int pointSelection = -1;
};
// Asks the reasons of a correction of the kind over the first overstep of the first selected group.
using VReasonDialogFunction =
    std::function<VReasonAnswer(const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind)>;

// What the editor answered: OK with the overstep it edited and the selections of its two boxes.
struct VEditorAnswer
{
    bool ok = false;
    boost::shared_ptr<VOverstepAnalysis> overstep;
    int reasonSelection = -1;
    int pointSelection = -1;
};
// Edits an overstep in a session of the kind (2 or 3): null to type in a new one, else a copy
// that the editor may change at will.
using VOverstepEditorFunction =
    std::function<VEditorAnswer(const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind)>;

class VOverstepCorrections
{
public:
    // Takes the snapshot of the list by which IsChanged judges; the list must outlive the object.
    explicit VOverstepCorrections(VOverstepAnalysisList& list);

    // Without them a command that asks a dialog ends as cancelled.
    void SetReasonDialog(VReasonDialogFunction function) { reasonDialog = std::move(function); }
    void SetEditor(VOverstepEditorFunction function) { editor = std::move(function); }

    // Runs the command over the hashes of the selected rows in row order (a hash may repeat);
    // boxes stand over the parent. Without a selection every command but insertion only says
    // "Отступление не выбрано".
    void Run(int command, const std::vector<std::uint64_t>& selected, wxWindow* parent);

    // One line per correction of the session, in order.
    const std::vector<std::wstring>& GetChangeLog() const { return changeLog; }
    // The list differs from the snapshot in length or in an object at some place, an overstep of
    // it carries the modified mark, or the change log holds a line.
    bool IsChanged() const;

private:
    void Correct(int kind, std::uint64_t first, const std::set<std::uint64_t>& hashes);
    void Insert();
    void Change(std::uint64_t first);
    void Clear(const std::set<std::uint64_t>& hashes, wxWindow* parent);

    VOverstepAnalysisList& list;
    std::vector<boost::shared_ptr<VOverstepAnalysis>> snapshot;
    std::vector<std::wstring> changeLog;
    VReasonDialogFunction reasonDialog;
    VOverstepEditorFunction editor;
};
