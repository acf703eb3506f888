#pragma once

#include "level.h"
#include "tile_cell.h"

#include <QImage>

#include <string>
#include <string_view>

namespace quorvix {

inline constexpr int kMoveLimitField = 2; // characters the Max field holds
inline constexpr int kPasswordField = 4;  // characters the Pass field holds

struct PastedLevel {
    Level level;
    std::string error; // "line N: why", empty when the level can be pasted
    bool ok() const { return error.empty(); }
};

// The first level of a listing, read strictly. Refused, naming the line and the reason, when the
// text is no listing or its move limit or password would not fit the editor's fields.
PastedLevel readPastedLevel(std::string_view text);

} // namespace quorvix
