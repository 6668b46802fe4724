#pragma once

// The update server's description of the newest version, latest.xml: the first element
// "software" (the root, else depth first, letter case counting) with the whole numbers "major",
// "minor" and "patch" (an optional sign and digits, nothing else) and the installer's "url".

#include "baselib/core/version.h"

#include <string>

struct VLatestXml
{
    // The default version unless the text was read.
    VSoftwareVersion offer;
    // Empty when read; otherwise "Некорректный документ xml.", "Неправильный формат xml." or
    // "Некорректная информация о версии.".
    std::wstring failure;
};

// The text's offer, read with the safe parse of report XML. Never throws for any bytes.
VLatestXml ReadLatestXml(const std::string& text);
