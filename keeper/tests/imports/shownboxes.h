#pragma once

#include "uilib/messages/messagebox.h"

#include <string>
#include <utility>

// While it lives, the boxes of one caption are shown in the toolkit's own dialog, as a user sees
// them, once the box function in force (the case's recorder) has kept them; other boxes go to
// that function alone.
class VShownBoxes
{
public:
    explicit VShownBoxes(std::wstring caption) : kept(SetMessageBoxFunction({}))
    {
        toolkit = SetMessageBoxFunction([this, caption = std::move(caption)](const VMessageBox& box) {
            const int answer = kept(box);
            return box.caption == caption ? toolkit(box) : answer;
        });
    }
    ~VShownBoxes() { SetMessageBoxFunction(std::move(kept)); }
    VShownBoxes(const VShownBoxes&) = delete;
    VShownBoxes& operator=(const VShownBoxes&) = delete;

private:
    VMessageBoxFunction kept;
    VMessageBoxFunction toolkit;
};
