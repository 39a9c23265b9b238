// The project's file and folder and the file name helpers.
#include "document/uProjectPath.h"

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
