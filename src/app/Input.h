#pragma once

struct GLFWwindow;

// Polls the held keys once per frame: the lightsaber, walking, the return to the centre,
// jumping, Enter for a new round once the round is decided, the five display toggles, pause (P)
// and mute (M). Movement and swing flags are only ever set here; the release callback clears
// them. While paused only the toggles act.
void pollKeyboard();

// GLFW key callback: a release of W, S, D, A or F clears its flag; a press of F11 switches
// between full screen and a window; a press of a key that acts on a tap (the toggles, P, M,
// Enter, Space, Escape) is latched for the next reading of that key.
void onKey(GLFWwindow* window, int key, int scanCode, int action, int modifiers);

// GLFW scroll callback: the vertical offset zooms the camera.
void onScroll(GLFWwindow* window, double horizontalOffset, double verticalOffset);

// Mouse look: turns camera and player by the cursor's offset from the window centre, then
// puts the cursor back there. A window without the focus pauses the game. Does nothing while
// the window has no focus or the game is paused; the first step after that only puts the
// cursor at the centre.
void mouseLook();
