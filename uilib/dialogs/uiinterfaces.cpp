/*
 * Connects a drawing to the toolkit's dialogs by handing it one shared object for each dialog
 * interface. The objects keep the parent as a plain pointer, so it has to outlive their use.
 */
#include "uilib/dialogs/uiinterfaces.h"

#include "grlib/paramdrawing/parameterdrawing.h"
#include "uilib/dialogs/imageview.h"
#include "uilib/dialogs/inputdialog.h"
#include "uilib/dialogs/progressdialog.h"
#include "uilib/dialogs/propertydialog.h"
#include "uilib/dialogs/savefiledialog.h"
#include "uilib/dialogs/selectdirdialog.h"
#include "uilib/dialogs/selectitemdialog.h"
#include "uilib/dialogs/webview.h"

// The drawing must not be null. The constructors called here only store their arguments; the
// toolkit's windows are made later, when a dialog is shown or progress starts.
void CreateUIInterfaces(const std::shared_ptr<VParameterDrawing>& drawing, wxWindow* parent)
{
    drawing->SetSaveFileDialog(std::make_shared<VSaveFileDialog>(parent, L"Сохранить как ...", L"Все файлы |*.*"));
    drawing->SetSelectDirDialog(std::make_shared<VSelectDirDialog>(parent, L"Выберите папку ..."));
    drawing->SetSelectItemDialog(std::make_shared<VSelectItemDialog>(parent));
    drawing->SetProgressDialog(std::make_shared<VProgressDialog>(parent));
    drawing->SetPropertyDialog(std::make_shared<VPropertyDialog>(parent));
    drawing->SetInputDialog(std::make_shared<VInputDialog>(parent));
    drawing->SetImageView(std::make_shared<VImageView>(parent));
    drawing->SetWebView(std::make_shared<VWebView>(parent));
}
