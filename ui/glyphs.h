#pragma once

#include <QIcon>

namespace tarnwell::ui {

// The buttons' glyphs, one file each in ui/resources/glyphs/ ("folder", "information",
// "gear-play").
QIcon glyphIcon(const char* name);

}  // namespace tarnwell::ui
