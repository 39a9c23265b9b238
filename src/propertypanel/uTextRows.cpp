// The text rows of the property panel.
#include "propertypanel/uTextRows.h"

#include "propertypanel/uPropertyEditor.h"

#include <QCheckBox>
#include <QLabel>

namespace {
// The "=>" sign starts at 118; 20 pixels (up to the edit field) keep it unclipped in our font.
constexpr int SignWidth = 20;
constexpr int32_t InputColor = 0x00FEEDDC;  // (220, 237, 254)
constexpr int32_t OutputColor = 0x00DCFEDF; // (223, 254, 220)
} // namespace

// The row is the check's parent, so it is deleted with the row. textEdited fires only on the
// user's typing, not on setText, so each LoadValue calls Check itself.
TEERuleCheck::TEERuleCheck(TEEEintrag* row, TEEEdit* edit, bool output)
    : QObject(row), Output(output), Row(row), Edit(edit) {
  QObject::connect(edit, &QLineEdit::textEdited, this,
                   [this] { Check(TPropertyEditor::TargetObject); });
}

// With no target or no RuleCheck set, the message is empty and SetNote removes any note. SetNote
// returns early on an unchanged text, so keystrokes that keep the same message do not restack the
// page.
void TEERuleCheck::Check(TFLObject target) {
  const auto& check = TPropertyEditor::RuleCheck;
  const std::string message =
      target && check ? check(target, Output, Edit->text().toStdString()) : std::string();
  Row->SetNote(QString::fromStdString(message));
}

TEEEZeichenfeld* TEEEZeichenfeld::Add(const std::string& caption, TFLAccessor<std::string> text) {
  auto* e = new TEEEZeichenfeld;
  e->Text = std::move(text);
  e->MakeCaption(caption);
  // The lambda reads e->Edit only when editing ends, by which time the assignment has run.
  e->Edit =
      e->MakeEdit(140, 7, 220, [e](TFLObject o) { e->Text.Set(o, e->Edit->text().toStdString()); });
  return e;
}

void TEEEZeichenfeld::LoadValue(TFLObject target) {
  Edit->setText(QString::fromStdString(Text.Get(target)));
}

TEEEZeichenUAuswahl::TEEEZeichenUAuswahl(const std::string& caption,
                                         const std::string& switchCaption,
                                         TFLAccessor<std::string> text, TFLAccessor<bool> shown)
    : Text(std::move(text)), Shown(std::move(shown)) {
  MakeCaption(caption);
  // The field is 150 wide, not 220, so that the switch at 300 fits beside it.
  Edit = MakeEdit(140, 7, 150, [this](TFLObject o) { Text.Set(o, Edit->text().toStdString()); });
  Switch =
      MakeCheck(switchCaption, 300, [this](TFLObject o) { Shown.Set(o, Switch->isChecked()); });
}

TEEEZeichenUAuswahl* TEEEZeichenUAuswahl::Add(const std::string& caption,
                                              const std::string& switchCaption,
                                              TFLAccessor<std::string> text,
                                              TFLAccessor<bool> shown) {
  return new TEEEZeichenUAuswahl(caption, switchCaption, std::move(text), std::move(shown));
}

void TEEEZeichenUAuswahl::LoadValue(TFLObject target) {
  Edit->setText(QString::fromStdString(Text.Get(target)));
  Switch->setChecked(Shown.Get(target));
  // Rule stays nullptr for a plain text-with-switch row. Only the rule subclasses set it, after
  // construction.
  if (Rule) Rule->Check(target);
}

TEEEEingangUAuswahl* TEEEEingangUAuswahl::Add(TFLAccessor<std::string> text,
                                              TFLAccessor<bool> shown, const std::string& caption,
                                              const std::string& switchCaption) {
  auto* e = new TEEEEingangUAuswahl(caption, switchCaption, std::move(text), std::move(shown));
  e->MakeLabel(QStringLiteral("="), 128, 10, 8, 20);
  e->SetBackground(InputColor);
  // Output false makes RuleCheck judge the text as an input rule.
  e->Rule = new TEERuleCheck(e, e->Edit, false);
  return e;
}

TEEEAusgangUAuswahl* TEEEAusgangUAuswahl::Add(TFLAccessor<std::string> text,
                                              TFLAccessor<bool> shown) {
  auto* e = new TEEEAusgangUAuswahl("Signalausgang", "Zeigen", std::move(text), std::move(shown));
  e->MakeLabel(QStringLiteral("=>"), 118, 10, SignWidth, 20);
  e->SetBackground(OutputColor);
  // Output true makes RuleCheck judge the text as an output rule.
  e->Rule = new TEERuleCheck(e, e->Edit, true);
  return e;
}

// This builds the input-rule form. TEEEAusgang::Add reuses it and rewrites the caption, sign,
// colour and rule kind afterwards.
TEEEEingang::TEEEEingang(TFLAccessor<std::string> text) : Text(std::move(text)) {
  MakeCaption("Signaleingang");
  SignLabel = MakeLabel(QStringLiteral("="), 128, 10, 8, 20);
  Edit = MakeEdit(140, 7, 220, [this](TFLObject o) { Text.Set(o, Edit->text().toStdString()); });
  SetBackground(InputColor);
  Rule = new TEERuleCheck(this, Edit, false);
}

TEEEEingang* TEEEEingang::Add(TFLAccessor<std::string> text) {
  return new TEEEEingang(std::move(text));
}

void TEEEEingang::LoadValue(TFLObject target) {
  Edit->setText(QString::fromStdString(Text.Get(target)));
  // Unlike the switch rows, Rule is always set by the constructor, so no null check is needed.
  Rule->Check(target);
}

TEEEAusgang* TEEEAusgang::Add(TFLAccessor<std::string> text) {
  auto* e = new TEEEAusgang(std::move(text));
  e->Caption = QStringLiteral("Ausgang");
  e->CaptionLabel->setText(e->Caption);
  e->SignLabel->setText(QStringLiteral("=>"));
  // The two-character sign starts 10 pixels further left than "=" and is SignWidth wide, ending at
  // 138, just before the field at 140.
  e->SignLabel->setGeometry(118, 10, SignWidth, 20);
  e->SetBackground(OutputColor);
  // This flips the check built by the constructor as an input rule, so later checks report
  // output-rule messages.
  e->Rule->Output = true;
  return e;
}
