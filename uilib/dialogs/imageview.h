#pragma once

#include "baselib/dialogs/auiimageview.h"

#include <memory>

class wxWindow;

// Browses a source's images in the image view dialog over the parent.
class VImageView : public VAUIImageView
{
public:
    explicit VImageView(wxWindow* parent);

    bool Show(const std::shared_ptr<VImageSource>& source) override;

    // The window the dialogs stand over.
    wxWindow* GetParent() const { return parent; }

private:
    wxWindow* parent;
};
