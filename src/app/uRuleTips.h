// Outside edit mode the tool tip of an instrument whose rule does not compile says why.
#pragma once

#include <QObject>

#include <string>

class TPXElement;

/// Why the rules of element and its sub-elements do not compile, one line per rule that fails,
/// each with its text ("Regel max(#1;#2: Parser: Statement incomplete"); empty when all compile or
/// are empty.
std::string RuleMessages(const TPXElement& element);

/// Watches the tool tip requests of the whole program (installed on the application): outside
/// edit mode, one over an instrument whose rule fails shows RuleMessages, followed by any tool
/// tip of the instrument's own.
class TRuleTips : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
