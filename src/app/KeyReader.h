#pragma once

struct GLFWwindow;

// Every key and cursor reading the game makes goes through here, so a test can script input
// frame by frame without a window manager. They answer like glfwGetKey and glfwGetCursorPos on
// gameState.window.
using KeyReaderFunction = int (*)(GLFWwindow* window, int key);
using CursorReaderFunction = void (*)(GLFWwindow* window, double* x, double* y);

int readKey(int key);
void readCursor(double* x, double* y);

// Replace the readers; nullptr restores the GLFW ones.
void setKeyReader(KeyReaderFunction reader);
void setCursorReader(CursorReaderFunction reader);
