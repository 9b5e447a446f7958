#pragma once

struct GLFWwindow;

// Every key, cursor and focus reading the game makes goes through here, so a test can script
// input frame by frame without a window manager. They answer like glfwGetKey, glfwGetCursorPos
// and the GLFW_FOCUSED attribute of gameState.window.
using KeyReaderFunction = int (*)(GLFWwindow* window, int key);
using CursorReaderFunction = void (*)(GLFWwindow* window, double* x, double* y);
using FocusReaderFunction = bool (*)(GLFWwindow* window);

// A key reads as pressed when the reader says so, and also once after a press was latched for
// it, even if the key is up again by then: a tap that starts and ends between two readings
// still counts once.
int readKey(int key);
void readCursor(double* x, double* y);
bool readFocus();

// Remembers a press until the next readKey of that key. The key callback latches the keys
// that act once per press; keys that act while held are never latched.
void latchKeyPress(int key);

// Replace the readers; nullptr restores the GLFW ones. A new key reader starts with no
// latched presses.
void setKeyReader(KeyReaderFunction reader);
void setCursorReader(CursorReaderFunction reader);
void setFocusReader(FocusReaderFunction reader);
