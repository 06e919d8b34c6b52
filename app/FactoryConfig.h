#pragma once

#include <string>

// Puts the factory Config.ini, compiled into the program, at configIni when no file is there.
// The build leaves one beside the program, but a copied or freshly installed program would
// otherwise start with every bitrate and the volume at 0 and turn out silent videos. A user's
// own file is never replaced; a folder that cannot be written is left as it is.
void PlaceFactoryConfig(const std::string& configIni);
