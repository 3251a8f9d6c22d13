#include "app/RunGame.h"

// The program starts from the folder that holds its data archives and config.ini.
int main(int argc, char** argv) {
    return Fenmoor::runGame(argc, argv);
}
