// The picture: one of up to ten pictures, chosen by the value as the LED chooses its colour;
// the value 0 hides the instrument at run time. A view mode fits the pictures into the element
// and decides whether the element follows the picture's proportions.
#pragma once

#include "instruments/uPXClass.h"
#include "instruments/uPXInstrument.h"
#include "widgets/uPictureFile.h"

#include <array>
#include <string>

/// One picture control: draws its picture from its top-left corner, scaled to the control
/// (Stretch), scaled down to fit keeping its proportions (Proportional, only when larger than
/// the control), or at its own size. The picture is the project's shared copy of its file
/// (TPictureStore), decoded once and kept at the size it is shown at.
class TPictureView : public QWidget {
public:
  explicit TPictureView(QWidget* parent);
  /// The picture shown (none: empty).
  void SetPicture(TPictureHandle picture);
  void SetScaling(bool proportional, bool stretch);
  /// No picture, or none kept (too large for the budget, or not decodable).
  bool Empty() const { return !Picture || Picture->Image().isNull(); }
  /// The picture's own size (empty without one).
  QSize OwnSize() const { return Picture ? Picture->Own() : QSize(); }
  /// The size the picture is drawn at in a control of the current size.
  QSize DrawnSize() const;
  /// Has the store keep the picture at least as large as it is drawn now; how that went.
  TPictureRead Prepare();

  TPictureHandle Picture;
  bool Proportional = true;
  bool Stretch = false;

protected:
  void paintEvent(QPaintEvent* event) override;
};

class TPXPicture : public TPXClass<TPXPicture, TPXInstrument> {
public:
  static constexpr const char* Tag = "PXPICTURE";
  static constexpr int MaxPictures = 10;

  /// The values of ViewMode (record words "fit", "stretch", "fixWidth", "fixHeight", "orig").
  enum TViewMode { vmFit, vmStretch, vmFixWidth, vmFixHeight, vmOrig };

  explicit TPXPicture(TSheet* sheet);

  /// Chooses the picture for the value taken; 0 hides the instrument at run time.
  void UpdateDisplay() override;
  void NameChanged() override;
  /// Container over the inner area, the current picture fitted, the element's size adjusted.
  void Layout() override;
  /// Stores the start value as the value and shows its picture at once.
  void SetStartValue(double value) override;

  /// The picture number for value with picQty pictures (the LED's colour rule): 0 hides.
  static int PictureIndex(double value, int picQty);

  /// Picture k (1 ... 10) becomes the visible one.
  void ShowPicture(int k);
  /// Reads the file of picture i (a bare name lies in the project directory); a missing or
  /// unreadable file leaves the picture empty and the instrument says so.
  void LoadPicture(int i);
  /// Sizes and scales picture control i for the view mode (nothing for an empty picture).
  void FitPicture(int i);
  /// Gives the element the picture's proportions or size, as the view mode asks.
  void AdjustElementSize();

  void SetViewMode(int mode);
  /// Clamped to 1 ... MaxPictures.
  void SetPicQty(int value);
  /// The file name of picture i (1 ... 10).
  std::string IndexedFile(int i) const;
  /// Stores the name of picture i unchanged and reads that picture.
  void SetIndexedFile(int i, const std::string& name);
  TFontDesc Font() const { return FontOf(CaptionLabel); }
  void SetFont(const TFontDesc& font);

  /// The note shown while the current picture's file is missing, unreadable or too large for
  /// the budget of the project's pictures; empty when there is nothing to say.
  std::string PictureNote() const;

  QWidget* Container = nullptr;
  /// Picture controls 1 ... 10 at index 0 ... 9.
  std::array<TPictureView*, MaxPictures> Pictures{};
  std::array<std::string, MaxPictures> PicFiles;
  /// How reading each file ended (Ok also for a picture without a file).
  std::array<TPictureRead, MaxPictures> PicReads;
  QLabel* CaptionLabel = nullptr;
  /// The note on a picture that could not be read, over the container.
  QLabel* NoteLabel = nullptr;
  int PicQty = 1;
  int CurrentPicture = 1;
  int ViewMode = vmFixWidth;

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

private:
  TPictureView* View(int i) const { return Pictures[static_cast<size_t>(i - 1)]; }
  void UpdateNote();
};
