#pragma once
// Where the game's TrueType font lives: a folder among the game's files,
// which the build fills with a free font under the file name the game asks
// for.
#include "platform/gameFiles.h"

namespace plat {

inline std::string fontFolder() { return gameFile(GameFile::Fonts); }

} // namespace plat
