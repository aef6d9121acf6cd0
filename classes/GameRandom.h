#pragma once

/// The percent draw every random choice of the game uses: the integer part of 100 × u, where
/// u is the engine's next 31-bit random integer divided by 2^31. A value in 0 … 99.
int percentDraw();

/// An index among `count` candidates by the percent draw (percentDraw() % count); 0 when
/// `count` is not positive. Takes one draw either way, so the sequence does not depend on it.
int percentDrawIndex(int count);
