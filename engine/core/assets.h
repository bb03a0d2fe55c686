#pragma once
// Where the game's data lives: the data folder holds assets/ (scenes, templates, sprites,
// sounds) and fonts/. It is found beside the executable, never through the current folder:
//   <exe dir>/share/updraft      a build tree (the build links its assets there)
//   <exe dir>/../share/updraft   an install (bin/updraft, share/updraft/)
//   <install prefix>/share/updraft, compiled in, for a copy of the executable moved elsewhere.
// The first that holds assets/ is taken. Tests may set another assets root (small assets of
// their own).

#include <string>
#include <vector>

namespace engine::assets {

const std::string& root();  // the assets folder
void setRoot(const std::string& dir);
// Path of a file under the root, e.g. path("sprites/coin.svg").
std::string path(const std::string& relative);
// The file of a sound: sounds/<name>.ogg (the game's sounds are Ogg Vorbis), else
// sounds/<name>.wav; the .ogg path when neither exists, so a message can name it.
std::string soundPath(const std::string& name);
// Folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf: the data folder's fonts/, else the
// system's.
std::string fontDir();
// Reads a whole file, bytes as they are. False when it cannot be opened or read (a folder).
bool readFile(const std::string& path, std::string& out);

// The running executable's path (empty when the system cannot tell).
std::string executablePath();
// The data folders tried for an executable at `exe`, in order.
std::vector<std::string> dataDirCandidates(const std::string& exe);
// The data folder found for the running executable; empty when none holds assets/.
const std::string& dataDir();

}  // namespace engine::assets
