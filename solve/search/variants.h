#pragma once

// The search, built once per instruction set; solve() picks one at run time.

#include "solver.h"

namespace quorvix {

// Any x86-64 or other processor.
SolveResult searchGeneric(const Board& board, const SolveOptions& options);

#if defined(QUORVIX_HAVE_BMI2_VARIANT)
// Packs keys with PEXT and PDEP; only where the processor has BMI2.
SolveResult searchBmi2(const Board& board, const SolveOptions& options);
#endif

} // namespace quorvix
