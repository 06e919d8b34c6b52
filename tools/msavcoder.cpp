// msavcoder.exe: the encoder with FFmpeg command syntax (the encode and thumbnail steps).
#include "EncodeCommand.h"

int main(int argc, char** argv) {
    return pocketreel::tools::RunFrontEnd("msavcoder.exe", argc, argv,
                                          pocketreel::tools::ParseEncodeCommand);
}
