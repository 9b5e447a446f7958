#pragma once

struct GameState;
struct GLFWwindow;

// Initialises GLFW, opens the window with its OpenGL 3.3 core context, makes the context
// current and initialises GLEW. Any failure is fatal (message, key wait, exit code 1); a width
// or height of 0 or less fails to open the window. A size larger than X allows or the driver
// renders is reduced to the largest that works, with one line saying so. The window's real
// size and its framebuffer's (in full screen, the monitor's mode) replace the requested ones
// in the state. The window shows the sky's colour from the start, before anything is loaded.
void openWindow(GameState& state);

// Keeps the game state's window and framebuffer sizes current when the window is resized, made
// full screen or minimised. Registered once the scene exists, since a new framebuffer size
// also reaches the camera's aspect ratio and the text projection.
void followWindowSize();

// GLFW framebuffer-size callback: records the size; the camera and the text follow it at once,
// the render targets at the next frame. A minimised window (0 x 0) changes only the record.
void onFramebufferSize(GLFWwindow* window, int width, int height);

// Switches the window between full screen on the primary monitor, at the monitor's current mode,
// and a window with the size and place it had before.
void toggleFullscreen(GameState& state);
