// The console page: channel 0 texts split into lines, at most 201 of them.
#include "monitor/uConsoleSheet.h"

#include "monitor/uPageIndicator.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <mutex>

TConsoleSheet* ConsoleSheet = nullptr;
TCons* Cons = nullptr;

namespace {

void SetBackground(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  pal.setColor(QPalette::Base, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

bool AtEnd(const QScrollBar* bar) {
  return bar->value() == bar->maximum();
}

} // namespace

// ---- TConsoleSheet ----

TConsoleSheet::TConsoleSheet(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ConsoleSheet"));
  auto* formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setWidgetResizable(true);
  formLayout->addWidget(ScrollBox1);

  Shape1 = new QFrame;
  Shape1->setObjectName(QStringLiteral("Shape1"));
  SetBackground(Shape1, QColor(0x6C, 0x6C, 0x6C));
  auto* frameLayout = new QVBoxLayout(Shape1);
  frameLayout->setContentsMargins(8, 8, 8, 8);

  Memo1 = new QPlainTextEdit(Shape1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setMaximumBlockCount(TCons::MaxLines);
  QPalette pal = Memo1->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, QColor(0x47, 0x47, 0x47));
    pal.setColor(group, QPalette::Text, QColor(0xFF, 0xFF, 0xEC));
  }
  Memo1->setPalette(pal);
  QFont f;
  f.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono")});
  f.setPixelSize(17);
  f.setFixedPitch(true);
  Memo1->setFont(f);
  Memo1->setPlainText(QStringLiteral("Konsole"));
  frameLayout->addWidget(Memo1);
  ScrollBox1->setWidget(Shape1);
}

// ---- TCons ----

TCons::TCons(TConsoleSheet* sheet)
    : QObject(sheet), Sheet(sheet), Texts(this, [this](std::vector<std::string>& batch) {
        const bool followEnd = AtEnd(Sheet->Memo1->verticalScrollBar());
        for (const std::string& text : batch)
          AddText(text);
        if (followEnd) ScrollToEnd();
      }) {}

TCons::~TCons() {
  if (!Terminal) return;
  // Decode calls the console under this lock.
  std::lock_guard<std::mutex> lock(Terminal->DecoderLock);
  if (Terminal->Console == this) Terminal->Console = nullptr;
}

void TCons::ConsoleMessage(std::string_view text) {
  if (Active) Texts.Push(std::string(text));
}

void TCons::AddText(const std::string& text) {
  if (!Active || text.empty()) return;
  const char type = text[0];
  if (type != 'S' && type != 'F' && type != 's' && type != 'f') return;
  std::string_view rest(text);
  rest.remove_prefix(1);
  for (;;) {
    // A written "\n" goes first, then a carriage return, then a line feed.
    if (const size_t at = rest.find("\\n"); at != std::string_view::npos) {
      AppendToLastLine(rest.substr(0, at));
      NewLine();
      rest.remove_prefix(at + 2);
      continue;
    }
    if (const size_t at = rest.find('\r'); at != std::string_view::npos) {
      std::string_view part = rest.substr(0, at);
      if (!part.empty() && part.back() == '\n') part.remove_suffix(1);
      AppendToLastLine(part);
      NewLine();
      const bool lineFeedAfter = at + 1 < rest.size() && rest[at + 1] == '\n';
      rest.remove_prefix(at + (lineFeedAfter ? 2 : 1));
      continue;
    }
    if (const size_t at = rest.find('\n'); at != std::string_view::npos) {
      AppendToLastLine(rest.substr(0, at));
      NewLine();
      rest.remove_prefix(at + 1);
      continue;
    }
    AppendToLastLine(rest);
    return;
  }
}

void TCons::AppendToLastLine(std::string_view part) {
  if (part.empty()) return;
  QTextCursor cursor(Sheet->Memo1->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())));
}

void TCons::NewLine() {
  // The view's block limit drops the first line beyond MaxLines.
  QTextCursor cursor(Sheet->Memo1->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertBlock();
}

void TCons::Clear() {
  Sheet->Memo1->clear();
}

void TCons::SetActive(bool active) {
  Active = active;
  UpdateIndicator();
}

int32_t TCons::IndicatorColor() const {
  return PageIndicatorColor(Active);
}

void TCons::UpdateIndicator() {
  if (ShowIndicator) ShowIndicator(IndicatorColor());
}

void TCons::ScrollToEnd() {
  QScrollBar* bar = Sheet->Memo1->verticalScrollBar();
  bar->setValue(bar->maximum());
}
