// The program entry. The application and its window do not exist yet, so
// the entry only brings up the services that do and says so.
#include "engine/core/errors.h"
#include "engine/core/log.h"

#include <cstdio>

int main(int argc, char** argv)
{
    Engine::cLogManager logs;
    std::puts("Roadwright: the engine's core services start, but there is no game window to show yet.");
    return 0;
}
