#pragma once

// The game's one random generator: 15-bit draws (0 to 32767) from a fixed start state, so
// every run sees the same sequence and the same start layout. Nothing else in the game draws
// random numbers.

// One raw draw, 0 to 32767.
int nextRandom();

// A uniform integer in [0, n), drawn by rejection so that every value is equally likely.
int randomBelow(int n);

// Puts the generator back to its start state; the next draw is the first of a run again.
void resetRandom();
