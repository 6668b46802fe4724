#pragma once

// The selection handlers of the station-way chain: "Станции" → "Парки" → "Станционные пути" and
// "Объекты ст. путей"; "Станционные пути" → "Привязки объектов ст. путей" and "Нестандартные
// пикеты"; "Привязки объектов ст. путей" → "Функции привязки". Every parent is keyed by its row's
// hidden id (key 0), so that a station code or park name another road shares selects nothing of
// it. A row chosen in "Объекты ст. путей" reloads the bindings, which name the objects.

#include "keeper/editors/selectionhandler.h"

#include <vector>

const std::vector<VKeeperSelectionHandler>& StationSelectionHandlers();

// Binds the handlers above with the templates of StationGridTemplates.
void BindStationHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context);
