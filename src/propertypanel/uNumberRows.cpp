// The number rows of the property panel.
#include "propertypanel/uNumberRows.h"

#include "protocol/uLists.h"

#include <QLabel>

#include <cmath>

namespace {
// Sub-captions are cut to their first 10 characters. For example, "Breite in mm" shows as "Breite
// in ".
constexpr int SubCaptionLength = 10;
} // namespace

bool TEENumber<int32_t>::Parse(const QString& text, int32_t& value) {
  return StrToIntDigits(text.toStdString(), value);
}
QString TEENumber<int32_t>::Format(int32_t value) {
  return QString::number(value);
}
bool TEENumber<double>::Parse(const QString& text, double& value) {
  // "1e309" reads as infinity: refused like any text that is no number.
  return StrToFloatOk(text.toStdString(), value) && std::isfinite(value);
}
QString TEENumber<double>::Format(double value) {
  return QString::fromStdString(FloatToStr(value));
}

// ---------------------------------------------------------------------------------------------
// Pairs

TEEEPaarFeld::TEEEPaarFeld(const std::string& caption, const std::string& sub1,
                           const std::string& sub2) {
  MakeCaption(caption);
  // The layout is sub-label 1 at x 145, field 1 at 195 (50 wide), sub-label 2 at 260 and field 2
  // at 310. Ending either field commits only that field through CommitField.
  SubLabel1 = MakeLabel(QString::fromStdString(sub1).left(SubCaptionLength), 145, 10, 50, 20);
  Edit1 = MakeEdit(195, 7, 50, [this](TFLObject o) { CommitField(1, o); });
  SubLabel2 = MakeLabel(QString::fromStdString(sub2).left(SubCaptionLength), 260, 10, 50, 20);
  Edit2 = MakeEdit(310, 7, 50, [this](TFLObject o) { CommitField(2, o); });
}

void TEEEPaarFeld::EnableFields(const TFieldCondition& enabled, TFLObject target) {
  // The condition is asked once per field number, so one field can be locked while the other stays
  // editable.
  Edit1->setEnabled(enabled(target, 1));
  Edit2->setEnabled(enabled(target, 2));
}

template <class T>
TEEEPaar<T>::TEEEPaar(const std::string& caption, const std::string& sub1, const std::string& sub2,
                      TFLAccessor<T> first, TFLAccessor<T> second, bool reload)
    : TEEEPaarFeld(caption, sub1, sub2), First(std::move(first)), Second(std::move(second)),
      Reload(reload) {}

template <class T> void TEEEPaar<T>::LoadValue(TFLObject target) {
  Edit1->setText(TEENumber<T>::Format(First.Get(target)));
  Edit2->setText(TEENumber<T>::Format(Second.Get(target)));
}

template <class T> void TEEEPaar<T>::CommitField(int which, TFLObject target) {
  // Any value of which other than 1 selects the second field and accessor.
  TEEEdit* edit = which == 1 ? Edit1 : Edit2;
  T value{};
  // A text that does not parse leaves the target unchanged. A valid one is written only through
  // the accessor of its own field.
  if (TEENumber<T>::Parse(edit->text(), value)) (which == 1 ? First : Second).Set(target, value);
  // With Reload set (real pairs), both fields show the target's values afterwards, so rejected
  // text or a value changed by the setter is replaced. For example, typing "abc" over a stored 2.5
  // reverts to "2.5". Integer pairs keep the typed text.
  if (Reload) LoadValue(target);
}

template <class T> void TEEEPaar<T>::CommitValue(TFLObject target) {
  CommitField(1, target);
  CommitField(2, target);
}

TEEEIntPaar* TEEEIntPaar::Add(const std::string& caption, const std::string& sub1,
                              const std::string& sub2, TFLAccessor<int32_t> first,
                              TFLAccessor<int32_t> second) {
  // Integer pairs are made without reload, so rejected text stays visible.
  return new TEEEIntPaar(caption, sub1, sub2, std::move(first), std::move(second), false);
}

TEEERealPaar* TEEERealPaar::Add(const std::string& caption, const std::string& sub1,
                                const std::string& sub2, TFLAccessor<double> first,
                                TFLAccessor<double> second) {
  // Real pairs are made with reload, so both fields always show the stored values after a commit.
  return new TEEERealPaar(caption, sub1, sub2, std::move(first), std::move(second), true);
}

// ---------------------------------------------------------------------------------------------
// One number

TEEEEinfachFeld::TEEEEinfachFeld(const std::string& caption) {
  MakeCaption(caption);
  // The single field is 90 wide, and ending its edit runs this row's CommitValue.
  Edit = MakeEdit(140, 7, 90, [this](TFLObject o) { CommitValue(o); });
}

template <class T>
TEEEEinfach<T>::TEEEEinfach(const std::string& caption, TFLAccessor<T> number)
    : TEEEEinfachFeld(caption), Number(std::move(number)) {}

template <class T> void TEEEEinfach<T>::LoadValue(TFLObject target) {
  Edit->setText(TEENumber<T>::Format(Number.Get(target)));
}

template <class T> void TEEEEinfach<T>::CommitValue(TFLObject target) {
  T value{};
  // A rejected text leaves both the target and the field as they are.
  if (!TEENumber<T>::Parse(Edit->text(), value)) return;
  Number.Set(target, value);
  // After a write the field shows what the getter returns, so a setter that adjusts the value
  // shows its result.
  LoadValue(target);
}

TEEEIntFeld* TEEEIntFeld::Add(const std::string& caption, TFLAccessor<int32_t> number) {
  return new TEEEIntFeld(caption, std::move(number));
}

TEEERealFeld* TEEERealFeld::Add(const std::string& caption, TFLAccessor<double> number) {
  return new TEEERealFeld(caption, std::move(number));
}

// ---------------------------------------------------------------------------------------------
// Twins

TEEEDoppelFeld::TEEEDoppelFeld(const std::string& caption1, const std::string& caption2) {
  MakeCaption(caption1);
  // Both fields end in CommitValue, so ending either one writes both fields.
  Edit1 = MakeEdit(140, 7, 50, [this](TFLObject o) { CommitValue(o); });
  // The second caption is cut to CaptionLength characters before its label is made.
  Caption2 = QString::fromStdString(caption2).left(CaptionLength);
  CaptionLabel2 = MakeLabel(Caption2, 200, 10, 310, 20);
  Edit2 = MakeEdit(310, 7, 50, [this](TFLObject o) { CommitValue(o); });
}

void TEEEDoppelFeld::EnableFields(const TFieldCondition& enabled, TFLObject target) {
  Edit1->setEnabled(enabled(target, 1));
  Edit2->setEnabled(enabled(target, 2));
}

template <class T>
TEEEDoppel<T>::TEEEDoppel(const std::string& caption1, const std::string& caption2,
                          TFLAccessor<T> first, TFLAccessor<T> second)
    : TEEEDoppelFeld(caption1, caption2), First(std::move(first)), Second(std::move(second)) {}

template <class T> void TEEEDoppel<T>::LoadValue(TFLObject target) {
  Edit1->setText(TEENumber<T>::Format(First.Get(target)));
  Edit2->setText(TEENumber<T>::Format(Second.Get(target)));
}

template <class T> void TEEEDoppel<T>::CommitValue(TFLObject target) {
  T value{};
  // Each field is parsed on its own, so a field with bad text is skipped while the other is still
  // written. Nothing is reloaded, and the texts stay as typed.
  if (TEENumber<T>::Parse(Edit1->text(), value)) First.Set(target, value);
  if (TEENumber<T>::Parse(Edit2->text(), value)) Second.Set(target, value);
}

TEEEIntDoppel* TEEEIntDoppel::Add(const std::string& caption1, const std::string& caption2,
                                  TFLAccessor<int32_t> first, TFLAccessor<int32_t> second) {
  return new TEEEIntDoppel(caption1, caption2, std::move(first), std::move(second));
}

TEEERealDoppel* TEEERealDoppel::Add(const std::string& caption1, const std::string& caption2,
                                    TFLAccessor<double> first, TFLAccessor<double> second) {
  return new TEEERealDoppel(caption1, caption2, std::move(first), std::move(second));
}

// The template members are defined only in this file, so the six combinations used elsewhere are
// instantiated here explicitly for linking.
template class TEEEPaar<int32_t>;
template class TEEEPaar<double>;
template class TEEEEinfach<int32_t>;
template class TEEEEinfach<double>;
template class TEEEDoppel<int32_t>;
template class TEEEDoppel<double>;
