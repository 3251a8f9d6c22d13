/*
 * Passes the command line on; the status that comes back becomes the exit code.
 */
#include "tools/save-codec/SaveCodec.h"

int main(int argc, char** argv) {
    return Fenmoor::Tools::runSaveCodec(argc, argv);
}
