#pragma once
// Where the game's data lives. The root defaults to the source tree's assets/ folder (set at
// build time) and can be changed, e.g. by tests that ship their own small assets.

#include <string>

namespace engine::assets {

const std::string& root();
void setRoot(const std::string& dir);
// Path of a file under the root, e.g. path("sprites/coin.svg").
std::string path(const std::string& relative);
// The file of a sound: sounds/<name>.wav, else sounds/<name>.ogg (music is compressed); the
// .wav path when neither exists, so a message can name it.
std::string soundPath(const std::string& name);
// Folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf.
std::string fontDir();
// Reads a whole file, bytes as they are. False when it cannot be opened.
bool readFile(const std::string& path, std::string& out);

}  // namespace engine::assets
