// Keeps child controls at fixed distances from the edges of their parent when the parent
// is resized, the way the form layout anchors them (left, top, right, bottom).
#pragma once

#include <QObject>
#include <QRect>
#include <QWidget>

#include <vector>

enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
constexpr int akAll = akLeft | akTop | akRight | akBottom;

/// Anchors child to the given edges of its parent, keeping the distances it has now.
/// An edge that is not anchored keeps the size; left/top are the defaults of the form.
void Anchor(QWidget* child, int anchors);

/// Makes child fill its parent, now and after every resize of the parent.
void AlignClient(QWidget* child);

/// Forgets the anchoring of child (before it moves to another parent).
void Unanchor(QWidget* child);

/// Remembers the distances of child again (after it was moved or resized on purpose).
void Reanchor(QWidget* child);
