#pragma once

// Releases a fixed part of the game state, in a fixed order, while the context is still
// current; the rest is reclaimed when the process ends. Every released member becomes null.
void shutdown();
