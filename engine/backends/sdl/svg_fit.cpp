#include "engine/backends/sdl/svg_fit.h"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

struct Attribute {
  std::string_view name, value;
};

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads the attributes of the start tag that begins at `tagStart` ("<svg"); sets `tagEnd` to
// the index of its closing '>' (or of "/>"). False when the tag is malformed.
bool readStartTag(std::string_view s, size_t tagStart, std::vector<Attribute>& attrs, size_t& tagEnd) {
  size_t i = tagStart + 4;
  for (;;) {
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i >= s.size()) return false;
    if (s[i] == '>' || (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>')) {
      tagEnd = i;
      return true;
    }
    size_t nameStart = i;
    while (i < s.size() && s[i] != '=' && !isSpace(s[i]) && s[i] != '>') ++i;
    std::string_view name = s.substr(nameStart, i - nameStart);
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i >= s.size() || s[i] != '=' || name.empty()) return false;
    ++i;
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return false;
    char quote = s[i++];
    size_t valueEnd = s.find(quote, i);
    if (valueEnd == std::string_view::npos) return false;
    attrs.push_back({name, s.substr(i, valueEnd - i)});
    i = valueEnd + 1;
  }
}

// A length such as "64" or "64px"; 0 for anything relative ("100%") or unreadable.
float absoluteLength(std::string_view v) {
  std::string text(v);
  char* end = nullptr;
  float n = std::strtof(text.c_str(), &end);
  std::string unit(end);
  return (unit.empty() || unit == "px") && n > 0 ? n : 0;
}

// What the rewrites need to know about the root <svg> element.
struct Root {
  size_t tagStart = 0;  // the '<' of "<svg"
  size_t tagEnd = 0;    // the '>' (or "/>") that ends its start tag
  std::string kept;     // its attributes other than the size, viewBox and preserveAspectRatio
  std::string viewBox;  // as written, or made from the original width and height
  float box[4] = {0, 0, 0, 0};  // the viewBox as numbers: x, y, width, height
};

bool readRoot(std::string_view svg, Root& root) {
  size_t tagStart = svg.find("<svg");
  while (tagStart != std::string_view::npos && tagStart + 4 < svg.size() && !isSpace(svg[tagStart + 4]) &&
         svg[tagStart + 4] != '>')
    tagStart = svg.find("<svg", tagStart + 4);
  std::vector<Attribute> attrs;
  if (tagStart == std::string_view::npos || !readStartTag(svg, tagStart, attrs, root.tagEnd)) return false;
  root.tagStart = tagStart;
  float originalW = 0, originalH = 0;
  for (const Attribute& a : attrs) {
    if (a.name == "width") {
      originalW = absoluteLength(a.value);
    } else if (a.name == "height") {
      originalH = absoluteLength(a.value);
    } else if (a.name == "viewBox") {
      root.viewBox = std::string(a.value);
    } else if (a.name != "preserveAspectRatio") {
      root.kept += ' ';
      root.kept += a.name;
      root.kept += "=\"";
      root.kept += a.value;
      root.kept += '"';
    }
  }
  if (root.viewBox.empty()) {
    if (originalW <= 0 || originalH <= 0) return false;  // nothing to size from
    root.viewBox = "0 0 " + std::to_string(originalW) + ' ' + std::to_string(originalH);
  }
  std::string numbers = root.viewBox;
  for (char& c : numbers)
    if (c == ',') c = ' ';
  const char* at = numbers.c_str();
  for (float& v : root.box) {
    char* end = nullptr;
    v = std::strtof(at, &end);
    if (end == at) return false;
    at = end;
  }
  return root.box[2] > 0 && root.box[3] > 0;
}

}  // namespace

std::string stretchSvgTo(std::string_view svg, int width, int height) {
  Root root;
  if (!readRoot(svg, root)) return std::string(svg);
  std::string out(svg.substr(0, root.tagStart));
  out += "<svg" + root.kept + " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" viewBox=\"" + root.viewBox + "\" preserveAspectRatio=\"none\"";
  out += svg.substr(root.tagEnd);
  return out;
}

}  // namespace engine
