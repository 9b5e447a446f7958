#pragma once

struct GLFWwindow;

// Every key the game reads goes through readKey, so a test can script key state frame by
// frame without a window manager. It answers like glfwGetKey on gameState.window.
using KeyReaderFunction = int (*)(GLFWwindow* window, int key);

int readKey(int key);

// Replaces the reader; nullptr restores glfwGetKey.
void setKeyReader(KeyReaderFunction reader);
