#pragma once

#include <string>

namespace engine {

/// Font file for a font name, as a full path, or "" when no font at all is found.
///
/// Looks for the name itself, then "fonts/<name>.ttf", ".otf" and ".ttc" in the resources,
/// then the bundled font (default "fonts/default.ttf", which covers every Chinese string
/// the game shows), then the system's CJK font. So every name falls back to a font that
/// can draw it.
std::string fontFileForName(const std::string& fontName);
/// Changes the bundled font's resource name.
void setBundledFontFile(const std::string& resourceName);

}  // namespace engine
