#pragma once

#include <string>

// Puts a Config.ini at configIni when no file is there: a copy of factoryIni (the factory file
// beside the program), else of the factory settings compiled into the program. Without it a
// copied or freshly installed program would start with every bitrate and the volume at 0 and
// turn out silent videos. A user's own file is never replaced; a place that cannot be written
// is left as it is.
void PlaceFactoryConfig(const std::string& configIni, const std::string& factoryIni);
