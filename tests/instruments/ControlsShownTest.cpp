// The child controls of every instrument are shown with the sheet (an instrument is visible
// before its class adds them, and Qt does not show later children by itself).
#include "InstrumentFixture.h"

#include "instruments/uPXAnalogDisp.h"
#include "instruments/uPXBargraph.h"
#include "instruments/uPXInOut.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXNumericOut.h"
#include "instruments/uPXRemoteLabel.h"
#include "instruments/uPXStringSend.h"

#include <QLabel>

#include <utility>
#include <vector>

TEST_F(InstrumentTest, ChildControlsAreShownWithTheSheet) {
  auto* disp = Add<TPXNumericDisp>();
  auto* out = Add<TPXNumericOut>();
  auto* send = Add<TPXStringSend>();
  auto* label = Add<TPXRemoteLabel>();
  auto* relay = Add<TPXInOut>();
  relay->SetHiddenAtRun(false);
  auto* analog = Add<TPXAnalogDisp>();
  auto* bar = Add<TPXBargraph>();
  RunSheet->show();
  const std::vector<std::pair<const char*, QWidget*>> controls = {
      {"numeric display value", disp->ValueLabel},
      {"numeric display caption", disp->NameLabel},
      {"numeric output edit", out->ValueEdit},
      {"numeric output button", out->SendButton},
      {"numeric output unit", out->UnitLabel},
      {"string sender frame", send->EditFrame},
      {"string sender edit", send->TextEdit},
      {"string sender button", send->SendButton},
      {"remote label text", label->TextLabel},
      {"relay name", relay->NameLabel},
      {"relay input rule", relay->InRuleLabel},
      {"relay output rule", relay->OutRuleLabel},
      {"relay arrow", relay->ArrowImage},
      {"analog scale", analog->Control},
      {"bar", bar->Control},
  };
  for (const auto& [what, w] : controls)
    EXPECT_TRUE(w->isVisible()) << what;
  // The string sender's caption line appears only when it has something to show.
  EXPECT_FALSE(send->NameLabel->isVisible());
  send->SetShowName(true);
  EXPECT_TRUE(send->NameLabel->isVisible());
}

// Names, rules and device texts are outside input: a label shows them as they are, so a text
// like "<img src=...>" or "<b>" is never read as markup.
TEST_F(InstrumentTest, TextLabelsShowTheirTextWithoutMarkup) {
  std::vector<QWidget*> instruments = {
      Add<TPXNumericDisp>(), Add<TPXNumericOut>(), Add<TPXStringSend>(), Add<TPXRemoteLabel>(),
      Add<TPXInOut>(),       Add<TPXAnalogDisp>(), Add<TPXBargraph>()};
  for (QWidget* instrument : instruments) {
    for (QLabel* label : instrument->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) continue; // the relay's arrow
      EXPECT_EQ(label->textFormat(), Qt::PlainText)
          << instrument->metaObject()->className() << " " << label->text().toStdString();
    }
  }
}
