#include "tools/lua-check/LuaCheck.h"

#include "engine/thread/TavrinManager.h"
#include "engine/thread/ThreadManager.h"

#include <iostream>

int main(int argc, char** argv) {
    int status = 1;
    {
        // The engine is alive for the whole check and ends its main thread before leaving.
        Tavrin::TvTavrinManager engine(argc, argv);
        status = Fenmoor::LuaCheck::runLuaCheck(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                                std::cerr);
        Tavrin::Thread::TvThreadManager::getInstance()->endMainThread();
    }
    return status;
}
