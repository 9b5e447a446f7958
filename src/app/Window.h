#pragma once

struct GameState;

// Initialises GLFW, opens the window with its OpenGL 3.3 core context, makes the context
// current and initialises GLEW. Any failure is fatal (message, key wait, exit code 1).
void openWindow(GameState& state);
