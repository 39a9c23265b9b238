// The project's pictures: read safely, decoded once per file, kept within a budget.
#include "widgets/uPictureFile.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Opens name for reading if it is a regular file; the descriptor, or -1 with why in read.
int OpenPicture(const std::string& name, struct stat& st, TPictureRead& read) {
  read = TPictureRead::Ok;
  if (stat(name.c_str(), &st) != 0) {
    read = errno == ENOENT || errno == ENOTDIR ? TPictureRead::Missing : TPictureRead::Unreadable;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    read = TPictureRead::NotAFile;
    return -1;
  }
  // Checked again on what was opened: the name may have been replaced in between.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    read = TPictureRead::Unreadable;
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    read = TPictureRead::NotAFile;
    return -1;
  }
  return fd;
}

/// A reader on the opened descriptor (which it closes).
bool StartReader(int fd, QFile& file, QImageReader& reader) {
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    close(fd);
    return false;
  }
  reader.setDevice(&file);
  return true;
}

/// The size own is kept at for pixels: large enough to cover pixels (and MinKeptSide), with
/// room to grow by half, never larger than own or than MaxSide.
QSize KeptSize(QSize own, QSize pixels) {
  const double w = own.width(), h = own.height();
  const double cover = std::max(pixels.width() / w, pixels.height() / h);
  const double least = TPictureStore::MinKeptSide / std::max(w, h);
  const double most = TPictureStore::MaxSide / std::max(w, h);
  const double f = std::min({1.0, most, std::max(cover * 1.5, least)});
  return QSize(std::max(1, static_cast<int>(std::ceil(w * f))),
               std::max(1, static_cast<int>(std::ceil(h * f))));
}

bool Covers(QSize kept, QSize own, QSize pixels) {
  // A copy at the file's own size (or at the side limit) is as good as it gets.
  if (kept == own || std::max(kept.width(), kept.height()) >= TPictureStore::MaxSide) return true;
  return kept.width() >= pixels.width() && kept.height() >= pixels.height();
}

} // namespace

TStoredPicture::~TStoredPicture() {
  FStore->Forget(this);
}

TPictureStore& TPictureStore::Instance() {
  // Never destroyed: pictures may outlive the end of main in widgets destroyed late.
  static TPictureStore* store = [] {
    QImageReader::setAllocationLimit(DecodeLimitMiB); // for every reader of the program
    return new TPictureStore;
  }();
  return *store;
}

TPictureRead TPictureStore::Open(const std::string& name, TPictureHandle& picture) {
  picture.reset();
  struct stat st {};
  TPictureRead read = TPictureRead::Ok;
  const int fd = OpenPicture(name, st, read);
  if (fd < 0) return read;
  const TKey key{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  if (const auto it = FFiles.find(key); it != FFiles.end())
    if (TPictureHandle kept = it->second.lock()) {
      close(fd);
      picture = std::move(kept);
      return TPictureRead::Ok;
    }
  QFile file;
  QImageReader reader;
  if (!StartReader(fd, file, reader)) return TPictureRead::Unreadable;
  const QSize own = reader.size();
  if (own.isEmpty()) return TPictureRead::Unreadable;
  picture.reset(new TStoredPicture(this));
  picture->FName = name;
  picture->FOwn = own;
  FFiles[key] = picture;
  return TPictureRead::Ok;
}

TPictureRead TPictureStore::Need(const TPictureHandle& picture, QSize pixels) {
  TStoredPicture& p = *picture;
  if (!p.FImage.isNull() && Covers(p.FImage.size(), p.FOwn, pixels)) return TPictureRead::Ok;
  // A file that could not be decoded is not read again; one too large is weighed again.
  if (p.FImage.isNull() && p.FRead == TPictureRead::Unreadable) return p.FRead;
  const QSize kept = KeptSize(p.FOwn, pixels);
  const int64_t oldBytes = p.FImage.sizeInBytes();
  // Four bytes a pixel, as the copy is drawn; the whole picture must be decodable at all.
  const int64_t bytes = int64_t(kept.width()) * kept.height() * 4;
  const int64_t whole = int64_t(p.FOwn.width()) * p.FOwn.height() * 4;
  if (FUsed - oldBytes + bytes > FBudget || whole > (int64_t(DecodeLimitMiB) << 20)) {
    // A copy that is there stays, drawn a little less sharp; without one the picture is too
    // large for the project.
    if (!p.FImage.isNull()) return TPictureRead::Ok;
    p.FRead = TPictureRead::TooLarge;
    return p.FRead;
  }
  struct stat st {};
  TPictureRead read = TPictureRead::Ok;
  const int fd = OpenPicture(p.FName, st, read);
  QFile file;
  QImageReader reader;
  QImage image;
  if (fd >= 0 && StartReader(fd, file, reader)) {
    if (kept != p.FOwn) reader.setScaledSize(kept);
    image = reader.read();
    ++FDecodes;
  }
  if (image.isNull()) {
    if (!p.FImage.isNull()) return TPictureRead::Ok;
    p.FRead = read == TPictureRead::Ok ? TPictureRead::Unreadable : read;
    return p.FRead;
  }
  // Drawn as 32-bit pixels: a palette picture is converted once, here.
  if (image.depth() != 32) image.convertTo(QImage::Format_ARGB32_Premultiplied);
  FUsed += image.sizeInBytes() - oldBytes;
  p.FImage = std::move(image);
  p.FRead = TPictureRead::Ok;
  return TPictureRead::Ok;
}

void TPictureStore::Forget(TStoredPicture* picture) {
  FUsed -= picture->FImage.sizeInBytes();
  // The entry of this picture (its last owner is going) and of any other gone one.
  for (auto it = FFiles.begin(); it != FFiles.end();)
    it = it->second.expired() ? FFiles.erase(it) : std::next(it);
}
