#pragma once

struct GLFWwindow;

// Polls the held keys once per frame: the lightsaber, walking, the return to the centre,
// jumping and the five display toggles. Movement and swing flags are only ever set here; the
// release callback clears them.
void pollKeyboard();

// GLFW key callback: a release of W, S, D, A or F clears its flag; a press of F11 switches
// between full screen and a window.
void onKey(GLFWwindow* window, int key, int scanCode, int action, int modifiers);

// GLFW scroll callback: the vertical offset zooms the camera.
void onScroll(GLFWwindow* window, double horizontalOffset, double verticalOffset);

// Mouse look: turns camera and player by the cursor's offset from the window centre, then
// puts the cursor back there.
void mouseLook();
