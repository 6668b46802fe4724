#pragma once

// Readers of the runs that measuring trolleys and other cars write as text: each fills a new data
// set (its trip file just created) with the coordinates and the measured channels of the file, the
// trolley formats also with the pits and the alignment from the trolley's own angles.
//
// A file is text with "\n" or "\r\n" line ends; its first line is a header. A line is split at the
// format's separator (a space in the trolley's format, ";" in the others), a run of separators
// counting as one, so that a line starting with one has an empty first field. A line of fewer than
// 18 fields, or with a needed field that is not a whole decimal number (a point, an exponent
// allowed, finite), or with a coordinate no ride can have (below -500 km or above 30,000 km), is
// skipped; the records are then sorted by their coordinate, equal ones in file
// order. Each reader returns the number of records it took: a file that does not open, or holds no
// record, gives 0 and leaves the data set untouched, so that the caller creates no trip from it.
//
// With records, the reader stores the count as the header's frame count, sets the movement
// direction to 1, copies the a-priori information, creates every channel of its format with one
// value per record and marks it for saving; the coordinates are shifted into the a-priori section
// when they leave it (by the shift of the nearer end), and the header's way section is that of the
// first and last coordinate as read.

#include "baselib/math/planepoint.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class VAprinfo;
class VDataSet;

// The trolley's run (space-separated): coordinate, speed, a mark keyword, gauge, heading, roll,
// pitch and the satellite position (degrees; the altitude in metres).
std::size_t ImportTrolleyRun(const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet);
// The Радиоавионика trolley's run (";"): a record number, the coordinate, the rails' offsets,
// gauge, level, the angles, speed and both positions. With invert, the coordinates are given to
// the records in reverse file order and the sides and the signs of level, roll and pitch turn.
std::size_t ImportRadioavionikaTrolleyRun(const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet,
                                          bool invert);
// Another car's run (";"): the car's channels as they are.
std::size_t ImportCarRun(const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet);

// The operator-mark bits (file word) of the trolley's mark keywords "Strelka", "Piket", "Most" and
// "Vokzal"; 0 for any other text. The records keep them; no operator mark is written from them.
std::uint16_t TrolleyMarkBits(std::string_view keyword);

// The signed distance of the point from the chord from a to b: positive to the left of the
// chord's direction when the axes are x to the right and y up. Chord ends that coincide give 0.
double ChordDistance(const VPlanePoint& a, const VPlanePoint& b, const VPlanePoint& point);
