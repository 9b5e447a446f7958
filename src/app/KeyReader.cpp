#include "app/KeyReader.h"

#include "app/GameState.h"

#include <GLFW/glfw3.h>

namespace {
KeyReaderFunction currentReader = glfwGetKey;
}

int readKey(int key)
{
    return currentReader(gameState.window, key);
}

void setKeyReader(KeyReaderFunction reader)
{
    currentReader = reader ? reader : glfwGetKey;
}
