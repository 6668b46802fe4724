#pragma once

// The selection handler of "Главные пути": a way chosen gives the top grid of every main-way
// object page (periods, speed variants, repair projects, line classes, curve break points) the
// templates of that way, keyed by the way's id; no usable way empties and clears them all.

#include "keeper/editors/selectionhandler.h"

#include <functional>
#include <vector>

const std::vector<VKeeperSelectionHandler>& PeriodSelectionHandlers();

// Binds the handler above with the templates of PeriodGridTemplates. wayChosen, when given, runs
// on every cell selection of "Главные пути" before the grids load (the frame's way header).
void BindPeriodHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context,
                        const std::function<void()>& wayChosen = {});
