#pragma once

struct GameState;

// Initialises GLFW, opens the window with its OpenGL 3.3 core context, makes the context
// current and initialises GLEW. Any failure is fatal (message, key wait, exit code 1); a width
// or height of 0 or less fails to open the window. A size larger than X allows or the driver
// renders is reduced to the largest that works, in `state` too, with one line saying so.
void openWindow(GameState& state);
