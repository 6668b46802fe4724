/*
 * Picks one camera's pictures out of the chosen picture list and keeps its own copies, in list
 * order. Index k counts these kept pictures and not the entries of the source list, while
 * coordinates are still read from the data set.
 */
#include "grlib/providers/photodata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lists/picturelist.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"

#include <string>

VPhotoData::VPhotoData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t kind)
    : dataSet(RequireDataSet(dataSet)), kind(kind)
{
    dataSet->Load(ABS_COORD);
    const std::int32_t source = dataSet->GetPictureSourceCode();
    if (source == 0)
        return;
    // The list the option chooses is the one read, whichever of the picture blocks it is.
    dataSet->Load(source);
    const VPictureList& list = dataSet->GetPictureList(source);
    const std::size_t frames = dataSet->GetAbsCoord().GetCount();
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VPicture& picture = list.GetItem(i);
        // With 1000 frames, indices 0 to 999 are kept. The sign is tested before the cast, and
        // GetX relies on this filter when it looks up the coordinate.
        if (picture.GetType() == kind && picture.frameIndex >= 0 && static_cast<std::size_t>(picture.frameIndex) < frames)
            pictures.push_back(picture);
    }
}

std::size_t VPhotoData::GetCount() const
{
    return pictures.size();
}

double VPhotoData::GetX(std::size_t k) const
{
    return dataSet->GetAbsCoord().GetItem(static_cast<std::size_t>(pictures.at(k).frameIndex));
}

double VPhotoData::GetY(std::size_t k) const
{
    // Touches the picture only so that a bad index throws as it does in GetX.
    static_cast<void>(pictures.at(k));
    return 0;
}

std::istringstream VPhotoData::GetImageStream(std::size_t k) const
{
    const std::vector<std::uint8_t>& image = pictures.at(k).image;
    return std::istringstream(std::string(image.begin(), image.end()), std::ios::in | std::ios::binary);
}
