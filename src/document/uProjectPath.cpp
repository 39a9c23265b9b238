// The project's file and folder and the file name helpers.
#include "document/uProjectPath.h"

#include <QDir>

std::string ProjectFile;
std::string ProjectPath;

std::string ExtractPath(const std::string& name) {
  // Everything up to the last separator, whatever dots the directories contain.
  const size_t b = name.find_last_of("/\\");
  return b == std::string::npos ? std::string() : name.substr(0, b + 1);
}

std::string RelativeName(const std::string& name) {
  const std::string dir = ExtractPath(name);
  if (!dir.empty() && dir == ProjectPath) return name.substr(dir.size());
  return name;
}

std::string AbsoluteName(const std::string& name) {
  if (name.empty()) return {};
  // Every relative name, "../bilder/anlage.png" as well, lies relative to the project's folder,
  // never to the working directory the program happened to start in.
  if (name[0] == '/') return name;
  return ProjectPath + name;
}

std::string StripExtension(const std::string& name) {
  const size_t p = name.rfind('.');
  return p == std::string::npos ? name : name.substr(0, p);
}

std::string NameForFolder(const std::string& name, const std::string& from, const std::string& to) {
  if (name.empty()) return name;
  const bool relative = name[0] != '/';
  if (relative && from == to) return name;
  const QString file = QString::fromStdString(name);
  const QString absolute =
      QDir::cleanPath(relative ? QDir(QString::fromStdString(from)).absoluteFilePath(file) : file);
  if (!to.empty()) {
    QString folder = QDir(QString::fromStdString(to)).absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    if (absolute.startsWith(folder) && absolute.size() > folder.size())
      return absolute.mid(folder.size()).toStdString();
  }
  return absolute.toStdString();
}
