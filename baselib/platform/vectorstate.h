#pragma once

// The upper halves of the 256-bit vector registers. Hand-written vector code of outside libraries
// (ISA-L's checksums) can return with them in use; until they are cleared, every change between
// the compiler's SSE code and the VEX code of the maths library (exp, log, sincos) costs a
// state transition, many times the work itself, in that thread and in every thread it starts.

// Clears the upper halves (vzeroupper) where the processor has them; does nothing elsewhere.
// Call it after a library call that may leave them in use.
void ClearUpperVectorState();

// Whether the upper halves are in use now (XGETBV with ECX = 1); false where the processor
// cannot tell.
bool IsUpperVectorStateInUse();
