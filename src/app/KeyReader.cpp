#include "app/KeyReader.h"

#include "app/GameState.h"

#include <GLFW/glfw3.h>

namespace {
KeyReaderFunction currentKeyReader = glfwGetKey;
CursorReaderFunction currentCursorReader = glfwGetCursorPos;
}

int readKey(int key)
{
    return currentKeyReader(gameState.window, key);
}

void readCursor(double* x, double* y)
{
    currentCursorReader(gameState.window, x, y);
}

void setKeyReader(KeyReaderFunction reader)
{
    currentKeyReader = reader ? reader : glfwGetKey;
}

void setCursorReader(CursorReaderFunction reader)
{
    currentCursorReader = reader ? reader : glfwGetCursorPos;
}
