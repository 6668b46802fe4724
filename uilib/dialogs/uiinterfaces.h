#pragma once

// The toolkit's dialogs for a chart: a drawing reaches the user only through its eight dialog
// interfaces, so a drawing shown in a window gets them right after its window exists.

#include <memory>

class VParameterDrawing;
class wxWindow;

// Gives the drawing one implementation of each of its dialog interfaces, each over the parent, in
// this order: the save-as dialog ("Сохранить как ...", "Все файлы |*.*"), the folder dialog
// ("Выберите папку ..."), the item choice, the progress, the property dialog, the input, the
// image view and the web view. A constructor that throws leaves the drawing with those set before.
void CreateUIInterfaces(const std::shared_ptr<VParameterDrawing>& drawing, wxWindow* parent);
