// The number rows of the property panel: one number, two numbers with sub-captions written one
// by one, and two captioned numbers written together; each integer or real.
#pragma once

#include "propertypanel/uRowBase.h"

/// Parsing and showing the two value types of the number kinds.
template <class T> struct TEENumber;
template <> struct TEENumber<int32_t> {
  /// Decimal digits only: no sign, no blank, within 32 bits.
  static bool Parse(const QString& text, int32_t& value);
  static QString Format(int32_t value);
};
template <> struct TEENumber<double> {
  /// One "," or "." and an exponent allowed.
  static bool Parse(const QString& text, double& value);
  static QString Format(double value);
};

/// Two numbers with sub-captions; each field is committed on its own.
class TEEEPaarFeld : public TEEEintrag {
public:
  TEEEdit* Edit1 = nullptr;
  TEEEdit* Edit2 = nullptr;
  QLabel* SubLabel1 = nullptr;
  QLabel* SubLabel2 = nullptr;

protected:
  TEEEPaarFeld(const std::string& caption, const std::string& sub1, const std::string& sub2);
  /// Parses field which (1 or 2) and writes it to target when valid.
  virtual void CommitField(int which, TFLObject target) = 0;
  /// Each field on its own.
  void EnableFields(const TFieldCondition& enabled, TFLObject target) override;
};

template <class T> class TEEEPaar : public TEEEPaarFeld {
public:
  void LoadValue(TFLObject target) override;
  void CommitValue(TFLObject target) override;

protected:
  TEEEPaar(const std::string& caption, const std::string& sub1, const std::string& sub2,
           TFLAccessor<T> first, TFLAccessor<T> second, bool reload);
  void CommitField(int which, TFLObject target) override;
  TFLAccessor<T> First, Second;
  /// Reload both fields after every commit (a rejected text is replaced).
  bool Reload;
};

/// Two integers; a rejected text stays in its field.
class TEEEIntPaar : public TEEEPaar<int32_t> {
public:
  static TEEEIntPaar* Add(const std::string& caption, const std::string& sub1,
                          const std::string& sub2, TFLAccessor<int32_t> first,
                          TFLAccessor<int32_t> second);
  static TEEEIntPaar* Add(const std::string& caption, const std::string& sub1,
                          const std::string& sub2, TEEGetter<int32_t> get1, TEESetter<int32_t> set1,
                          TEEGetter<int32_t> get2, TEESetter<int32_t> set2) {
    return Add(caption, sub1, sub2, {std::move(get1), std::move(set1)},
               {std::move(get2), std::move(set2)});
  }

private:
  using TEEEPaar::TEEEPaar;
};

/// Two numbers; both fields show the target's values again after every commit.
class TEEERealPaar : public TEEEPaar<double> {
public:
  static TEEERealPaar* Add(const std::string& caption, const std::string& sub1,
                           const std::string& sub2, TFLAccessor<double> first,
                           TFLAccessor<double> second);
  static TEEERealPaar* Add(const std::string& caption, const std::string& sub1,
                           const std::string& sub2, TEEGetter<double> get1, TEESetter<double> set1,
                           TEEGetter<double> get2, TEESetter<double> set2) {
    return Add(caption, sub1, sub2, {std::move(get1), std::move(set1)},
               {std::move(get2), std::move(set2)});
  }

private:
  using TEEEPaar::TEEEPaar;
};

/// One number.
class TEEEEinfachFeld : public TEEEintrag {
public:
  TEEEdit* Edit = nullptr;

protected:
  explicit TEEEEinfachFeld(const std::string& caption);
};

template <class T> class TEEEEinfach : public TEEEEinfachFeld {
public:
  void LoadValue(TFLObject target) override;
  /// A valid value goes to the target and the field shows what the target keeps; else nothing.
  void CommitValue(TFLObject target) override;

protected:
  TEEEEinfach(const std::string& caption, TFLAccessor<T> number);
  TFLAccessor<T> Number;
};

class TEEEIntFeld : public TEEEEinfach<int32_t> {
public:
  static TEEEIntFeld* Add(const std::string& caption, TFLAccessor<int32_t> number);
  static TEEEIntFeld* Add(const std::string& caption, TEEGetter<int32_t> get,
                          TEESetter<int32_t> set) {
    return Add(caption, {std::move(get), std::move(set)});
  }

private:
  using TEEEEinfach::TEEEEinfach;
};

class TEEERealFeld : public TEEEEinfach<double> {
public:
  static TEEERealFeld* Add(const std::string& caption, TFLAccessor<double> number);
  static TEEERealFeld* Add(const std::string& caption, TEEGetter<double> get,
                           TEESetter<double> set) {
    return Add(caption, {std::move(get), std::move(set)});
  }

private:
  using TEEEEinfach::TEEEEinfach;
};

/// Two captioned numbers; ending either field writes both valid fields, without reload.
class TEEEDoppelFeld : public TEEEintrag {
public:
  TEEEdit* Edit1 = nullptr;
  TEEEdit* Edit2 = nullptr;
  QLabel* CaptionLabel2 = nullptr;
  QString Caption2;

protected:
  TEEEDoppelFeld(const std::string& caption1, const std::string& caption2);
  /// Each field on its own.
  void EnableFields(const TFieldCondition& enabled, TFLObject target) override;
};

template <class T> class TEEEDoppel : public TEEEDoppelFeld {
public:
  void LoadValue(TFLObject target) override;
  void CommitValue(TFLObject target) override;

protected:
  TEEEDoppel(const std::string& caption1, const std::string& caption2, TFLAccessor<T> first,
             TFLAccessor<T> second);
  TFLAccessor<T> First, Second;
};

class TEEEIntDoppel : public TEEEDoppel<int32_t> {
public:
  static TEEEIntDoppel* Add(const std::string& caption1, const std::string& caption2,
                            TFLAccessor<int32_t> first, TFLAccessor<int32_t> second);
  static TEEEIntDoppel* Add(const std::string& caption1, const std::string& caption2,
                            TEEGetter<int32_t> get1, TEESetter<int32_t> set1,
                            TEEGetter<int32_t> get2, TEESetter<int32_t> set2) {
    return Add(caption1, caption2, {std::move(get1), std::move(set1)},
               {std::move(get2), std::move(set2)});
  }

private:
  using TEEEDoppel::TEEEDoppel;
};

class TEEERealDoppel : public TEEEDoppel<double> {
public:
  static TEEERealDoppel* Add(const std::string& caption1, const std::string& caption2,
                             TFLAccessor<double> first, TFLAccessor<double> second);
  static TEEERealDoppel* Add(const std::string& caption1, const std::string& caption2,
                             TEEGetter<double> get1, TEESetter<double> set1, TEEGetter<double> get2,
                             TEESetter<double> set2) {
    return Add(caption1, caption2, {std::move(get1), std::move(set1)},
               {std::move(get2), std::move(set2)});
  }

private:
  using TEEEDoppel::TEEEDoppel;
};
