#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// The camera images of the joints: one row per joint of the complex joint assessment
// (COMPLEX_JOINTS, in list order) with its way coordinate and DPP count and, for each rail, the
// gap and the first picture of the rail at the joint's frame in PNG or JPEG (from the list of the
// option PICTURE_SOURCE; a picture of another media type is logged and passed over). The pictures
// are written as they are stored into the folder "<page without extension>_images" beside the
// page and linked by relative paths; a joint without a frame gets an empty coordinate and no
// pictures. Empty on success; when the page is saved but pictures could not be, their count and
// the folder (their links are left out); else why no page was written, and the pictures written
// for it are removed again. An option value that names no picture list throws before anything
// is written.
std::wstring ExportJointImagesToHtml(VDataSet& dataSet, const VFileName& output,
                                     const std::shared_ptr<VIBDatabase>& database);
