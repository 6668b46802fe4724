#pragma once

#include <memory>

class VImageSource;

// Shows the images of a source (camera frames, rail profiles) and lets the user browse them.
class VAUIImageView
{
public:
    virtual ~VAUIImageView() = default;

    // Modal; true when the view has closed.
    virtual bool Show(const std::shared_ptr<VImageSource>& source) = 0;
};
