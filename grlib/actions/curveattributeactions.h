#pragma once

#include "grlib/actions/curvecommentstore.h"
#include "grlib/actions/curvelistaction.h"

#include <memory>
#include <string>
#include <vector>

class VAUIInputDialog;
class VAUISelectItemDialog;

// The status and the comment of the active model curve (MODEL_CURVES), chosen in the chart's
// dialogs. Enabled while a model curve is active; a cancelled dialog changes nothing. A change
// marks the list changed and recomputes nothing.

// The status texts, by status value.
const std::vector<std::wstring>& CurveStatusNames();
// The preset comments, "Другое" last: the one that lets the operator type a comment.
const std::vector<std::wstring>& CurveCommentPresets();

// "Присвоить статус": the status texts with the curve's own preselected (the first for a status
// outside the table); the chosen one's number becomes the status.
class VSetCurveStatusAction : public VCurveListAction
{
public:
    // An empty dialog pointer raises the null-pointer error.
    VSetCurveStatusAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                          const std::shared_ptr<VAUISelectItemDialog>& dialog);

    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VAUISelectItemDialog> dialog;
};

// "Комментарий": the preset comments, then the remembered ones in sorted order, then "Другое",
// with the curve's comment preselected. A chosen text becomes the comment; "Другое" asks for one
// (an empty one clears the comment), which the comment store then remembers, written at once, for
// the charts built afterwards.
class VSetCurveCommentAction : public VCurveListAction
{
public:
    // Empty dialog pointers raise the null-pointer error. The store reads the comment file now
    // and writes it back when the action goes.
    VSetCurveCommentAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                           const std::shared_ptr<VAUISelectItemDialog>& selectDialog,
                           const std::shared_ptr<VAUIInputDialog>& inputDialog,
                           const VFileName& commentFile = VCurveCommentStore::GetDefaultFile());

    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VAUISelectItemDialog> selectDialog;
    std::shared_ptr<VAUIInputDialog> inputDialog;
    VCurveCommentStore store;
};
