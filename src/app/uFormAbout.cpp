// The About window.
#include "app/uFormAbout.h"

#include "app/uAnchors.h"
#include "uVersion.h"

// Stays null until the window is created.
TFormAbout* FormAbout = nullptr;

namespace {

// Creates a read-only text box with a fixed position and size; the name becomes its objectName.
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, const QString& text, const QRect& r) {
  auto* m = new QPlainTextEdit(text, parent);
  m->setObjectName(QString::fromLatin1(name));
  m->setReadOnly(true);
  m->setGeometry(r);
  return m;
}

} // namespace

// Qt::Window makes this a separate top-level window even though it has a parent.
TFormAbout::TFormAbout(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormAbout"));
  setWindowTitle(QStringLiteral("Über Pexaro"));
  // The button's geometry further down repeats these numbers, so they must change together.
  resize(722, 545);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(240, 240, 240));
  setPalette(pal);
  setAutoFillBackground(true);

  // PEXARO_VERSION must expand to a string literal so that it joins the literals around it.
  TitleLabel = new QLabel(QStringLiteral("Pexaro V" PEXARO_VERSION " (Vorversion)"), this);
  TitleLabel->setObjectName(QStringLiteral("Label1"));
  QFont title = font();
  title.setPixelSize(30);
  title.setBold(true);
  TitleLabel->setFont(title);
  TitleLabel->setGeometry(24, 16, 674, 44);

  MemoVersion =
      MakeMemo(this, "Memo1", QStringLiteral("Version: V" PEXARO_VERSION "\nDatum: 10.06.2016"),
               QRect(24, 70, 674, 52));

  MemoLibraries = MakeMemo(
      this, "Memo2",
      QStringLiteral(
          "Pexaro verwendet die folgenden quelloffenen Bibliotheken:\n"
          "\n"
          "Qt 6 (Widgets, Gui, Core) - GNU Lesser General Public License v3 (LGPL-3.0)\n"
          "QCustomPlot 2.1 - GNU General Public License v3 (GPL-3.0)\n"
          "libserialport - GNU Lesser General Public License v3 (LGPL-3.0)\n"
          "GNU C++-Standardbibliothek (libstdc++) - GPL-3.0 mit GCC Runtime Library Exception\n"
          "GoogleTest und Google Benchmark (nur für Tests) - BSD-3-Clause bzw. Apache-2.0"),
      QRect(24, 132, 674, 150));

  MemoLicence = MakeMemo(
      this, "Memo3",
      QStringLiteral(
          "Lizenz\n"
          "Pexaro ist freie Software (GPL-3.0-or-later): Sie dürfen es unter den Bedingungen "
          "der GNU General Public License, wie von der Free Software Foundation "
          "veröffentlicht, weitergeben und/oder verändern, entweder gemäß Version 3 der "
          "Lizenz oder (nach Ihrer Wahl) jeder späteren Version. Der Wortlaut der Lizenz liegt "
          "den Quellen in der Datei LICENSE bei und steht auf Debian-Systemen in "
          "/usr/share/common-licenses/GPL-3. Für die oben genannten Bibliotheken gelten ihre "
          "eigenen Lizenzbedingungen.\n"
          "\n"
          "Haftungsausschluss\n"
          "Pexaro wird in der Hoffnung verbreitet, dass es nützlich ist, aber OHNE JEDE "
          "GEWÄHR, sogar ohne die stillschweigende Gewähr der MARKTGÄNGIGKEIT oder der "
          "EIGNUNG FÜR EINEN BESTIMMTEN ZWECK; Einzelheiten stehen in der GNU General Public "
          "License. Die Software ist nicht für sicherheitskritische Anwendungen bestimmt."),
      QRect(24, 292, 674, 190));
  // Long lines of the licence text wrap at the box's width instead of scrolling sideways.
  MemoLicence->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  Button1 = new QPushButton(QStringLiteral("Schließen"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // The button keeps a 16 px gap from the right and bottom edges: x = 722 - 108 - 16 = 598 and y =
  // 545 - 34 - 16 = 495.
  Button1->setGeometry(722 - 108 - 16, 545 - 34 - 16, 108, 34);
  // Keeps that right and bottom gap when the window is resized; the button's own size does not
  // change.
  Anchor(Button1, akRight | akBottom);
  connect(Button1, &QPushButton::clicked, this, &TFormAbout::Button1Click);
}

// Only hides the window, so the same object can be shown again.
void TFormAbout::Button1Click() {
  hide();
}
