#pragma once

// The selection handlers of the administrative structure: "Дороги" → "НОД" → "Дистанции" →
// "ПЧУ" → "ПД" → "ПДБ" and "Станции", "Направления" → "Главные пути", and the period grids of
// the section, non-standard kilometre, switch and diamond crossing pages, which load the object
// grid below them. The roots are keyed by their codes (which the schema keeps unique), every
// other parent by its row's hidden id; a page's keys are the period's id, its start date and the
// way's id, in this order.

#include "keeper/editors/selectionhandler.h"

#include <vector>

const std::vector<VKeeperSelectionHandler>& AdminSelectionHandlers();

// Binds the handlers above with the templates of AdminGridTemplates.
void BindAdminHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context);
