// The pictures a project names (PNG, BMP, JPEG and what else Qt decodes), read safely and kept
// within a budget: only a regular file is opened, each file is decoded once for every picture
// instrument and sheet background that shows it, and each is kept no larger than it is shown.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

/// What became of reading a picture file.
enum class TPictureRead {
  Ok,         ///< decoded
  Missing,    ///< no such file
  NotAFile,   ///< a directory, pipe or device: never opened, it could block or never end
  Unreadable, ///< cannot be opened or is no picture Qt can decode
  TooLarge,   ///< its decoded pixels would not fit the budget of the project's pictures
};

class TPictureStore;

/// One picture file, shared by everyone who shows it. Image is the kept copy: the file's
/// picture scaled down (keeping its proportions) to the largest size it has been shown at, at
/// least to fit MinKeptSide, never larger than the file's own size nor than MaxSide.
class TStoredPicture {
public:
  ~TStoredPicture();
  TStoredPicture(const TStoredPicture&) = delete;
  TStoredPicture& operator=(const TStoredPicture&) = delete;

  /// The picture's own size as the file says (also when the copy is smaller).
  QSize Own() const { return FOwn; }
  /// The kept copy; null when it did not fit the budget or could not be decoded.
  const QImage& Image() const { return FImage; }
  /// How the last decoding ended.
  TPictureRead Read() const { return FRead; }

private:
  friend class TPictureStore;
  explicit TStoredPicture(TPictureStore* store) : FStore(store) {}

  TPictureStore* FStore;
  std::string FName;
  QSize FOwn;
  QImage FImage;
  TPictureRead FRead = TPictureRead::Ok;
};

using TPictureHandle = std::shared_ptr<TStoredPicture>;

/// The project's pictures. A file (the same unchanged file on disk) is decoded once and shared
/// while anyone shows it; all kept copies together stay within BudgetBytes.
class TPictureStore {
public:
  /// All kept copies together: 512 MiB.
  static constexpr int64_t DefaultBudgetBytes = int64_t(512) << 20;
  /// No side of a kept copy is longer (the element size limit).
  static constexpr int MaxSide = 9000;
  /// A copy is kept at least this large (when the file has as much), so that resizing what
  /// shows it does not decode the file again at every step.
  static constexpr int MinKeptSide = 1024;
  /// Files whose whole picture would take more are not decoded at all (a few kilobytes of PNG
  /// can claim gigabytes).
  static constexpr int DecodeLimitMiB = 256;

  /// The store every picture and background of the program uses.
  static TPictureStore& Instance();

  /// Opens name: the picture already kept for the same unchanged file, else a new one that has
  /// read the file's size (not its pixels yet; Need decodes). picture is empty unless Ok.
  TPictureRead Open(const std::string& name, TPictureHandle& picture);
  /// picture is about to be shown at pixels (device pixels; a side may exceed the picture's):
  /// its copy grows to that size (decoding the file again) when it is smaller and the budget
  /// allows. Ok when it has a copy, TooLarge when none fits the budget.
  TPictureRead Need(const TPictureHandle& picture, QSize pixels);

  int64_t UsedBytes() const { return FUsed; }
  int64_t BudgetBytes() const { return FBudget; }
  /// For tests: a smaller budget (or back to DefaultBudgetBytes).
  void SetBudgetBytes(int64_t bytes) { FBudget = bytes; }
  /// Decodings done so far (each costs reading the whole file).
  long Decodes() const { return FDecodes; }

private:
  friend class TStoredPicture;
  /// The file's identity: a changed or replaced file is another picture.
  using TKey = std::tuple<uint64_t, uint64_t, int64_t, int64_t, int64_t>;
  void Forget(TStoredPicture* picture);

  std::map<TKey, std::weak_ptr<TStoredPicture>> FFiles;
  int64_t FUsed = 0;
  int64_t FBudget = DefaultBudgetBytes;
  long FDecodes = 0;
};
