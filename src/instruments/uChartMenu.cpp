// The context menu of a running time chart and its commands.
#include "instruments/uChartMenu.h"

#include "instruments/uChartExport.h"
#include "instruments/uPXChart.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A save dialog's filter text: a label and a pattern in brackets. SuffixOf reads the extension
// back out of the pattern.
const QString CsvFilter = QStringLiteral("CSV-Datei (*.csv)");
const QString PngFilter = QStringLiteral("PNG-Bild (*.png)");
const QString PdfFilter = QStringLiteral("PDF-Dokument (*.pdf)");

// TFileResult tests true on success, so nothing is shown then. Otherwise the result's reason
// follows the fixed message in a warning box.
void ShowFailure(QWidget* parent, const TFileResult& result) {
  if (result) return;
  QMessageBox::warning(parent, QStringLiteral("Pexaro"),
                       QStringLiteral("Fehler beim Speichern: ") +
                           QString::fromStdString(result.Reason()));
}

/// The visible range or the whole history; false when the user cancelled.
bool AskRange(QWidget* parent, bool& whole) {
  // Both range buttons have the accept role, so the outcome depends on which button was clicked,
  // not on what exec returns. Closing the box or choosing Abbrechen clicks neither range button:
  // the function returns false and whole stays false.
  QMessageBox box(QMessageBox::Question, QStringLiteral("Als CSV exportieren"),
                  QStringLiteral("Welche Werte sollen exportiert werden?"), QMessageBox::NoButton,
                  parent);
  QPushButton* visible =
      box.addButton(QStringLiteral("Sichtbarer Bereich"), QMessageBox::AcceptRole);
  QPushButton* all = box.addButton(QStringLiteral("Gesamter Verlauf"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
  box.setDefaultButton(visible);
  box.exec();
  whole = box.clickedButton() == all;
  return whole || box.clickedButton() == visible;
}

/// "csv" of "CSV-Datei (*.csv)".
QString SuffixOf(const QString& filter) {
  // Takes the text between the first and second dot and drops its last character. "CSV-Datei
  // (*.csv)" gives "csv)", then "csv".
  return filter.section(QLatin1Char('.'), 1, 1).chopped(1);
}

/// A file name from a save dialog with the given filters; empty when cancelled. The name gets
/// the extension of the chosen filter when it has none.
std::string AskFileName(QWidget* parent, const QString& title, const QStringList& filters) {
  // The filters are joined with ";;" for the dialog. The first filter sets the starting suffix,
  // and the connection keeps the suffix in step with the filter the user picks, so a bare name
  // gets ".pdf" once the PDF filter is chosen.
  QFileDialog dialog(parent, title, QString(), filters.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(SuffixOf(filters.first()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& f) { dialog.setDefaultSuffix(SuffixOf(f)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

} // namespace

QMenu* OpenChartMenu(TPXChart* chart, const QPoint& globalPos) {
  if (EditMode) return nullptr;
  // The menu is a child of the plot and is deleted when it closes, so each opening builds a fresh
  // menu.
  auto* menu = new QMenu(chart->Chart);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The chart may be destroyed while the menu is open. Each action first checks this guard and
  // does nothing once the chart is gone. Its connection uses the menu as context, so it ends when
  // the menu does.
  QPointer<TPXChart> alive(chart);
  const auto add = [&](const QString& text, const char* name, auto act) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    QObject::connect(action, &QAction::triggered, menu, [alive, act](bool checked) {
      if (alive) act(alive.data(), checked);
    });
    return action;
  };
  add(chart->Paused() ? QStringLiteral("Fortsetzen") : QStringLiteral("Anhalten"), "ChartPause",
      [](TPXChart* c, bool) { c->SetPaused(!c->Paused()); });
  add(QStringLiteral("Ansicht zurücksetzen"), "ChartLive",
      [](TPXChart* c, bool) { c->ShowLiveWindow(); });
  menu->addSeparator();
  // The range is asked first, then the file name, and cancelling either exports nothing. The
  // callback's raw chart pointer is used only after ExportChartCsv finds the chart still alive.
  add(QStringLiteral("Als CSV exportieren ..."), "ChartCsv", [](TPXChart* c, bool) {
    bool whole = false;
    if (!AskRange(c, whole)) return;
    const std::string name = AskFileName(c, QStringLiteral("Als CSV exportieren"), {CsvFilter});
    if (name.empty()) return;
    ExportChartCsv(c, name, whole, [c](TFileResult result) { ShowFailure(c, result); });
  });
  add(QStringLiteral("Als Bild speichern ..."), "ChartImage", [](TPXChart* c, bool) {
    const std::string name =
        AskFileName(c, QStringLiteral("Als Bild speichern"), {PngFilter, PdfFilter});
    if (!name.empty()) ShowFailure(c, SaveChartImage(c, name));
  });
  // Only charts that offer a legend get this item. Its check mark starts from the current legend
  // state.
  if (chart->LegendOffered) {
    menu->addSeparator();
    QAction* legend = add(QStringLiteral("Legende zeigen"), "ChartLegend",
                          [](TPXChart* c, bool checked) { c->SetShowLegend(checked); });
    legend->setCheckable(true);
    legend->setChecked(chart->ShowLegend());
  }
  menu->popup(globalPos);
  return menu;
}

void ExportChartCsv(TPXChart* chart, const std::string& fileName, bool whole,
                    std::function<void(TFileResult)> done) {
  const QCPRange view = chart->Chart->xAxis->range();
  // Infinite bounds make KeptPoints take every kept point; otherwise the x axis's range at this
  // moment bounds the export.
  const double from = whole ? -qInf() : view.lower, to = whole ? qInf() : view.upper;
  // Only shown curves become columns. KeptPoints returns their points by value here on the GUI
  // thread, so later appends do not change the table. A shared pointer lets the copyable task hold
  // the columns without duplicating them.
  auto columns = std::make_shared<std::vector<TCsvColumn>>();
  for (size_t i = 0; i < chart->Curves.size(); ++i)
    if (chart->CurveShown[i])
      columns->push_back(
          {chart->CurveRule(static_cast<int>(i)), KeptPoints(*chart->History[i], from, to)});
  // A week of history makes a table of a hundred megabytes: it is put together and written
  // beside the GUI thread, from the points taken out above.
  QPointer<QWidget> alive(chart);
  QThreadPool::globalInstance()->start([columns, fileName, alive, done = std::move(done)] {
    const TFileResult result = WriteFileAtomic(fileName, ChartCsv(*columns));
    // A queued call on the application object runs done back on the GUI thread. There, a vanished
    // chart or an empty done skips it.
    QMetaObject::invokeMethod(
        qApp,
        [alive, done, result] {
          if (alive && done) done(result);
        },
        Qt::QueuedConnection);
  });
}

TFileResult SaveChartImage(TPXChart* chart, const std::string& fileName) {
  QCustomPlot* plot = chart->Chart;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Only a name ending in ".pdf", in any letter case, gets a PDF. Every other name gets PNG data.
  if (QString::fromStdString(fileName).endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
    // One page of the chart's size, a pixel taken as a point, as the screen shows it.
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("Pexaro"));
    // At 72 dpi with no margins, an 800x400 pixel plot makes an 800x400 point page.
    pdf.setPageSize(QPageSize(plot->size(), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72);
    // The painter and the writer end with this block, which finishes the PDF in bytes before the
    // write below.
    QCPPainter painter(&pdf);
    plot->toPainter(&painter, plot->width(), plot->height());
  } else {
    plot->toPixmap(plot->width(), plot->height()).save(&buffer, "PNG");
  }
  return WriteFileAtomic(fileName, bytes.toStdString());
}
