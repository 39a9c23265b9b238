// Area-averaging image scaling and the button glyphs made with it (send icons, simulation
// buttons): the icon is resampled to the button and one key colour becomes transparent.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRgb>

/// Resamples source into target's size by area averaging: rows first (into an image of
/// target's width and source's height), then columns. Target keeps its size; shrinking averages
/// the covered source pixels weighted by the covered fraction, enlarging repeats pixels.
void ScaleBitmap(const QImage& source, QImage& target);

/// The glyph of a square button: icon scaled to side x side with ScaleBitmap, key colour
/// transparent. An empty pixmap when side is not positive or the icon is empty.
QPixmap ScaledGlyph(const QImage& icon, int side, QRgb key);

/// The transparent colour of the send icons (221, 221, 221).
constexpr QRgb GlyphKeyColor = qRgb(221, 221, 221);
