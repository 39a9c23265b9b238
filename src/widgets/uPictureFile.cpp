// Reading a picture file named in a project.
#include "widgets/uPictureFile.h"

#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TPictureRead ReadPictureFile(const std::string& name, QImage& picture) {
  picture = QImage();
  struct stat st;
  if (stat(name.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? TPictureRead::Missing : TPictureRead::Unreadable;
  if (!S_ISREG(st.st_mode)) return TPictureRead::NotAFile;
  // Checked again on what was opened: the name may have been replaced in between.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return TPictureRead::Unreadable;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return TPictureRead::NotAFile;
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    close(fd);
    return TPictureRead::Unreadable;
  }
  picture = QImageReader(&file).read();
  return picture.isNull() ? TPictureRead::Unreadable : TPictureRead::Ok;
}
