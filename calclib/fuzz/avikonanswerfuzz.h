#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the flaw-detector answer target: one byte choosing the command (SSET, SBEG, SEND,
// FMRK, GFRM, NFRM by its value modulo 6), then the bytes the server sends, read as that
// command's answer from a buffer instead of a socket. An answer is accepted, or refused with the
// server's error, "Некорректный ответ" or "Недопустимый размер изображения"; an accepted picture
// holds exactly the bytes announced, never more than the cap; a buffer that runs dry ends the
// reading as an I/O failure only.
VFuzzOutcome FuzzAvikonAnswer(const std::uint8_t* data, std::size_t size);

// A session start, a found frame, a picture, an empty picture, an error code, a short first field,
// a picture past the cap and a picture cut off.
std::vector<VFuzzSeed> MakeAvikonAnswerSeeds();
