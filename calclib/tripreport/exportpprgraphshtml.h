#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Графики ППР": the rail cross-section diagrams the trip keeps (PPR_GRAPH, pictures of type 7),
// each written as it is into the file "<frame>_ппр.png" of the folder "<output without
// extension>_images" and shown in a paragraph of its own under its way coordinate (of the
// a-priori information as of the trip date) and distance counter value, as a link relative to
// the page. Files of an earlier run with the same names are replaced, other files stay. Empty on
// success; otherwise why, and then no page is written: a block does not load, or the folder or a
// diagram cannot be written ("Не удалось сохранить файл: " and its path).
std::wstring ExportPprGraphsHtml(VDataSet& dataSet, const VFileName& output,
                                 const std::shared_ptr<VIBDatabase>& database);
