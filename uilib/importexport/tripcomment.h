#pragma once

// The comment of a trip data file, read and written through a data set of the caller's: what the
// comment dialog shows and stores, without a window.

#include <string>

class VDataSet;

// Opens the trip file in the data set for reading and gives its comment; empty when the file does
// not open or holds none.
std::wstring ReadTripComment(VDataSet& dataSet, const std::wstring& path);
// Makes the text the data set's comment and saves it into the data set's own file: "" when the
// save went through, else the data set's last error (the file then as it was); a file that did
// not open gives the reason it did not.
std::wstring SaveTripComment(VDataSet& dataSet, const std::wstring& text);
