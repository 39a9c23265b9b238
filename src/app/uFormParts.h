// Building blocks of the main window's rows and pages: plain panels, lines, icon buttons, the
// pictures stored under a control's name and binding a click.
#pragma once

#include "widgets/uShape.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QRect>

#include <functional>

/// The window's silver and the ribbon's grey.
inline const QColor Silver(192, 192, 192);
inline const QColor RibbonGrey(228, 228, 228);

/// Fills the widget's background with c.
void SetColor(QWidget* w, const QColor& c);
/// A borderless panel.
QFrame* MakePanel(QWidget* parent, const char* name, const QRect& r);
/// A one-pixel line or separator of colour pen ($00BBGGRR).
TShape* MakeLine(QWidget* parent, const QRect& r, int32_t pen, const char* name = "");
/// Binds the click of a button-like control (ribbon button, icon button or Qt button).
void OnClick(QWidget* w, QObject* context, const std::function<void()>& handler);
/// The picture drawn for a control, stored under the control's name.
QImage PictureOf(const char* name);
/// A 29 x 29 button of the icon row or of a view bar at x, with its tooltip.
QWidget* MakeIconButton(QWidget* parent, const char* name, int x, const QString& tip);
