/*
 * Runs the image view dialog modally and returns true however the user closes it.
 */
#include "uilib/dialogs/imageview.h"

#include "uilib/imageview/imageviewdialog.h"

VImageView::VImageView(wxWindow* parent) : parent(parent)
{
}

bool VImageView::Show(const std::shared_ptr<VImageSource>& source)
{
    VImageViewDialog dialog(parent, source, true, true, L"Просмотр изображений");
    dialog.ShowModal();
    return true;
}
