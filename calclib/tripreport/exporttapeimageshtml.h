#pragma once

#include <string>

class VDataSet;
class VFileName;

// "Путеизмерительные ленты": the tape pages the trip keeps (TRACKMEASURE), each written as it is
// into the PNG file "<index>_<kind>_км<km>.png" of the folder "<output without extension>_images"
// and shown on the page under its kind and kilometre through a link relative to the page. Files
// of an earlier run with the same names are replaced. Empty on success; otherwise why, and then
// no page is written: the pictures' block does not load, or the folder or a picture cannot be
// written ("Не удалось сохранить файл: " and its path).
std::wstring ExportTapeImagesHtml(VDataSet& dataSet, const VFileName& output);
