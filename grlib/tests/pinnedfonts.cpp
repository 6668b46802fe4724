#include "grlib/tests/fixtures/testfonts.h"

namespace {

// Before main, so that every case and every program a case starts sees the same fonts.
const bool FONTS_PINNED = (PinTestFonts(), true);

} // namespace
