/*
 * Edits two attributes of the active model curve through dialogs. Each Execute looks the curve up
 * again, shows its list, and on confirmation writes the field and marks the list changed. The
 * status travels as an index into CurveStatusNames, the comment as text. The comment list joins
 * the presets with the texts held by the store, and its last entry leads on to the input dialog,
 * whose answer goes to the curve first and to the store afterwards.
 */
#include "grlib/actions/curveattributeactions.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auiinputdialog.h"
#include "baselib/dialogs/auiselectitemdialog.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

namespace {

// Serves both as a list entry and as the value the choice is compared with, so both uses must keep
// sharing this constant for the typed-comment branch to be reached.
const std::wstring OTHER_COMMENT = L"Другое";

} // namespace

// The position is the status value: «Требует выправочных работ» stands at index 2 and is stored as
// 2. Reordering the texts or inserting one in the middle would change the meaning of statuses
// already set.
const std::vector<std::wstring>& CurveStatusNames()
{
    static const std::vector<std::wstring> names = {
        L"Не оценивалась",
        L"Соответствует паспорту",
        L"Требует выправочных работ",
        L"Не соответствует установленной скорости",
        L"Неизвестный статус модели",
    };
    return names;
}

const std::vector<std::wstring>& CurveCommentPresets()
{
    static const std::vector<std::wstring> presets = {
        L"Избыточное возвышение", L"Не обеспечиваются требования по Анп",
        L"Недостаточное возвышение", L"Несовпадение отводов",
        L"Особые условия", L"Сложная кривая",
        OTHER_COMMENT,
    };
    return presets;
}

VSetCurveStatusAction::VSetCurveStatusAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                             const std::shared_ptr<VAUISelectItemDialog>& dialog)
    : VCurveListAction(dataSet, name, MODEL_CURVES), dialog(dialog)
{
    if (!dialog)
        throw NULL_POINTER_ERROR;
}

bool VSetCurveStatusAction::IsEnabled() const
{
    return FindActiveCurve() != nullptr;
}

void VSetCurveStatusAction::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    dialog->SetItems(CurveStatusNames());
    dialog->SetSelection(curve->GetStatusText());
    if (!dialog->Show(L"Установить статус кривой", L"Статус кривой"))
        return;
    // The index is stored without translation, which holds only because the dialog received the
    // table in its own order.
    curve->status = static_cast<std::int32_t>(dialog->GetSelectionIndex());
    dataSet->MarkChanged(code);
}

VSetCurveCommentAction::VSetCurveCommentAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                               const std::shared_ptr<VAUISelectItemDialog>& selectDialog,
                                               const std::shared_ptr<VAUIInputDialog>& inputDialog,
                                               const VFileName& commentFile)
    : VCurveListAction(dataSet, name, MODEL_CURVES), selectDialog(selectDialog), inputDialog(inputDialog),
      store(commentFile)
{
    if (!selectDialog || !inputDialog)
        throw NULL_POINTER_ERROR;
}

bool VSetCurveCommentAction::IsEnabled() const
{
    return FindActiveCurve() != nullptr;
}

void VSetCurveCommentAction::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    // The last preset is left out here and put back at the end, so CurveCommentPresets must keep
    // it last. With two remembered comments the list has 6 + 2 + 1 = 9 entries.
    std::vector<std::wstring> items(CurveCommentPresets().begin(), CurveCommentPresets().end() - 1);
    items.insert(items.end(), store.GetComments().begin(), store.GetComments().end());
    items.push_back(OTHER_COMMENT);
    selectDialog->SetSelection(curve->comment);
    selectDialog->SetItems(items);
    if (!selectDialog->Show(L"Установить комментарий", L"Комментарий"))
        return;
    const std::wstring chosen = selectDialog->GetSelection();
    if (chosen != OTHER_COMMENT)
    {
        curve->comment = chosen;
        dataSet->MarkChanged(code);
        return;
    }
    if (!inputDialog->Ask(L"Установить комментарий", std::wstring()))
        return;
    // The curve takes the text exactly as typed, while the store keeps a one-line form of it. The
    // curve is also changed and marked before the store is touched, so a failed save does not cost
    // the curve its comment. An empty answer adds nothing to the store.
    curve->comment = inputDialog->GetValue();
    dataSet->MarkChanged(code);
    store.Add(curve->comment);
    // At once, so that a chart built while this one is open offers it too.
    store.Save();
}
