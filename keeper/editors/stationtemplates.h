#pragma once

// The statement templates of the station-way panes: "Парки", "Станционные пути", "Объекты ст.
// путей", "Привязки объектов ст. путей", "Нестандартные пикеты" and "Функции привязки" (see
// gridtemplates.h for their form). Each names its parent by the parent row's id, key 0.

#include "keeper/editors/gridtemplates.h"

#include <vector>

const std::vector<VGridTemplates>& StationGridTemplates();
