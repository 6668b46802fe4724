#pragma once

// Sets the process-wide curve picture function for the object's life and puts the old one back.

#include "calclib/measurements/curvedbwriter.h"

#include <utility>

class VScopedCurvePicture
{
public:
    explicit VScopedCurvePicture(VCurvePictureFunction function) : old(GetCurvePictureFunction())
    {
        SetCurvePictureFunction(std::move(function));
    }
    ~VScopedCurvePicture() { SetCurvePictureFunction(old); }
    VScopedCurvePicture(const VScopedCurvePicture&) = delete;
    VScopedCurvePicture& operator=(const VScopedCurvePicture&) = delete;

private:
    VCurvePictureFunction old;
};
