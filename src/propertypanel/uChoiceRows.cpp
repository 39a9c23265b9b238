// The choice rows of the property panel.
#include "propertypanel/uChoiceRows.h"

#include <QCheckBox>
#include <QComboBox>

// The check box's callback commits every toggle at once, through CommitValue, with the object it
// is handed.
TEEEAuswahlFeld* TEEEAuswahlFeld::Add(const std::string& caption, const std::string& switchCaption,
                                      TFLAccessor<bool> on) {
  auto* e = new TEEEAuswahlFeld;
  e->On = std::move(on);
  e->MakeCaption(caption);
  e->Switch = e->MakeCheck(switchCaption, 145, [e](TFLObject o) { e->CommitValue(o); });
  return e;
}

void TEEEAuswahlFeld::LoadValue(TFLObject target) {
  Switch->setChecked(On.Get(target));
}

void TEEEAuswahlFeld::CommitValue(TFLObject target) {
  On.Set(target, Switch->isChecked());
}

// Items are added in the given order, so a row's index is the int32 value that is stored.
TEEEAuswahlbox* TEEEAuswahlbox::Add(const std::string& caption,
                                    const std::vector<std::string>& items,
                                    TFLAccessor<int32_t> choice) {
  auto* e = new TEEEAuswahlbox;
  e->Choice = std::move(choice);
  e->MakeCaption(caption);
  e->Box = new QComboBox(e);
  e->Box->setGeometry(140, 6, 220, 28);
  e->Box->setEditable(false);
  e->Box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  for (const std::string& item : items)
    e->Box->addItem(QString::fromStdString(item));
  // Only the user's choice is written; LoadValue selects without a commit.
  QObject::connect(e->Box, &QComboBox::activated, e, [e](int index) {
    WithShown([e, index](TFLObject o) { e->Choice.Set(o, index); });
  });
  return e;
}

// The stored value is used directly as the row index into the items.
void TEEEAuswahlbox::LoadValue(TFLObject target) {
  Box->setCurrentIndex(Choice.Get(target));
}
