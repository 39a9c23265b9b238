// The program's colour values and their conversions: 24-bit RGB held as $00BBGGRR, values with
// another high byte are system colours (taken from the application palette).
#pragma once

#include <QColor>

#include <cstdint>

/// Platform colour ($00BBGGRR, or a system colour with a high byte) to a Qt colour.
QColor ColorToQColor(int32_t color);
/// Qt colour to the platform colour form $00BBGGRR.
int32_t QColorToColor(const QColor& color);

/// Mixes two colours channel by channel: trunc(a * alpha + b * (1 - alpha)), alpha clamped to
/// [0, 1]. Gradients, translucent needles and segment glows are drawn with it.
QColor BlendColor(const QColor& a, const QColor& b, double alpha);
/// The same for platform colours; system colours are resolved to their RGB value first.
int32_t BlendColor(int32_t a, int32_t b, double alpha);
