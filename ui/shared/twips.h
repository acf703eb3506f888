// Window geometry in twips, and the windows' font.
#pragma once

#include <QFont>
#include <QRect>

namespace quorvix {

// Window layouts are given in twips; the screen has 15 twips a pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) {
    return twips / kTwipsPerPixel;
}
inline QRect twipRect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

// One small font for every caption, label and field, so each fits its control.
QFont uiFont();

} // namespace quorvix
