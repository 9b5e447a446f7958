/*
 * Key, cursor and focus readings go through swappable function pointers that start as the GLFW
 * functions. One latch flag per GLFW key lets readKey report a latched tap once, whatever the
 * reader says.
 */
#include "app/KeyReader.h"

#include "app/GameState.h"

#include <GLFW/glfw3.h>

namespace {

bool glfwFocused(GLFWwindow* window)
{
    return glfwGetWindowAttrib(window, GLFW_FOCUSED) != 0;
}

KeyReaderFunction currentKeyReader = glfwGetKey;
CursorReaderFunction currentCursorReader = glfwGetCursorPos;
FocusReaderFunction currentFocusReader = glfwFocused;
bool latchedPresses[GLFW_KEY_LAST + 1] = {};

// Guards the latch array, sized GLFW_KEY_LAST + 1; negative codes such as GLFW_KEY_UNKNOWN (-1)
// are never latched or looked up.
bool knownKey(int key)
{
    return key >= 0 && key <= GLFW_KEY_LAST;
}

}

int readKey(int key)
{
    const int state = currentKeyReader(gameState.window, key);
    if (!knownKey(key) || !latchedPresses[key])
        return state;
    latchedPresses[key] = false;
    return GLFW_PRESS;
}

void readCursor(double* x, double* y)
{
    currentCursorReader(gameState.window, x, y);
}

bool readFocus()
{
    return currentFocusReader(gameState.window);
}

void latchKeyPress(int key)
{
    if (knownKey(key))
        latchedPresses[key] = true;
}

void setKeyReader(KeyReaderFunction reader)
{
    // Clearing the latches stops a press latched under one reader from showing up under the next.
    currentKeyReader = reader ? reader : glfwGetKey;
    for (bool& latched : latchedPresses)
        latched = false;
}

void setCursorReader(CursorReaderFunction reader)
{
    currentCursorReader = reader ? reader : glfwGetCursorPos;
}

void setFocusReader(FocusReaderFunction reader)
{
    currentFocusReader = reader ? reader : glfwFocused;
}
