// Reading a picture file named in a project (PNG, BMP, JPEG and what else Qt decodes), safely:
// only a regular file is opened.
#pragma once

#include <QImage>

#include <string>

/// What became of reading a picture file.
enum class TPictureRead {
  Ok,         ///< decoded
  Missing,    ///< no such file
  NotAFile,   ///< a directory, pipe or device: never opened, it could block or never end
  Unreadable, ///< cannot be opened or is no picture Qt can decode
};

/// Decodes the picture file name into picture (a null image unless Ok).
TPictureRead ReadPictureFile(const std::string& name, QImage& picture);
