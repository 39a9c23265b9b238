// The tool tips that tell why an instrument's rule fails.
#include "app/uRuleTips.h"

#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "protocol/uCompile.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

std::string RuleMessages(const TPXElement& element) {
  std::string lines;
  auto add = [&lines](const TElementBase& rule) {
    const std::string why = RuleMessage(rule.RuleText, rule.RuleKind);
    if (why.empty()) return;
    if (!lines.empty()) lines += '\n';
    lines += "Regel " + rule.RuleText + ": " + why;
  };
  add(element);
  // Sub-elements are on the sheet's list; the element's widget holds them somewhere inside.
  if (element.Sheet())
    for (const TPXElement* sub : element.Sheet()->Elements)
      if (sub->IsSubElement && element.isAncestorOf(sub)) add(*sub);
  return lines;
}

bool TRuleTips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || EditMode || !watched->isWidgetType()) return false;
  // The instrument the pointer is over: the widget itself or the one it is a part of.
  const TPXElement* element = nullptr;
  for (auto* w = static_cast<QWidget*>(watched); w && !element; w = w->parentWidget()) {
    element = dynamic_cast<const TPXElement*>(w);
    if (element && element->IsSubElement) element = nullptr;
  }
  if (!element) return false;
  QString tip = QString::fromStdString(RuleMessages(*element));
  if (tip.isEmpty()) return false;
  if (!element->toolTip().isEmpty()) tip += QLatin1Char('\n') + element->toolTip();
  QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip,
                     static_cast<QWidget*>(watched));
  return true;
}
