// msavcoder2.exe: the encoder with MEncoder command syntax (the RealMedia pre-pass).
#include "PrePassCommand.h"

int main(int argc, char** argv) {
    return pocketreel::tools::RunFrontEnd("msavcoder2.exe", argc, argv,
                                          pocketreel::tools::ParsePrePassCommand);
}
