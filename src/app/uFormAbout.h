// The About window: version, the libraries the program is built on, licence terms.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class TFormAbout : public QWidget {
  Q_OBJECT
public:
  explicit TFormAbout(QWidget* parent = nullptr);

  QLabel* TitleLabel;
  QPlainTextEdit* MemoVersion;
  QPlainTextEdit* MemoLibraries; ///< credits of the libraries used
  QPlainTextEdit* MemoLicence;
  QPushButton* Button1; ///< "Schließen"

  /// Hides the window; it can be shown again.
  void Button1Click();
};

/// The About window; created hidden by the program body.
extern TFormAbout* FormAbout;
