#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the picture answer target: the bytes a picture server (gap camera, rail profile, line
// camera) sends on one connection, read as one picture answer after another (a u32 size,
// little-endian, then that many bytes) until the bytes end or an answer is refused. A size past
// 64 MiB is refused with "Сервер сообщил недопустимый размер изображения: <size> байт" before
// anything is read past it; a size of 0 is a picture the server does not have; any other answer
// gives exactly its bytes.
VFuzzOutcome FuzzPictureAnswer(const std::uint8_t* data, std::size_t size);

// Two pictures, a missing one between pictures, one byte past the bound, 4 GiB and a picture
// cut off.
std::vector<VFuzzSeed> MakePictureAnswerSeeds();
