// The project's file and folder, and the helpers that make file names relative to the folder
// (pictures, backgrounds and recordings are named relative to the project).
#pragma once

#include <string>

/// Full name of the current project file; empty for a new project.
extern std::string ProjectFile;
/// Directory of ProjectFile with its final separator; relative file names resolve against it.
extern std::string ProjectPath;

/// The directory part: everything up to and including the last "/" or "\"; empty if none.
std::string ExtractPath(const std::string& name);
/// The name without ProjectPath when it lies directly in the project directory.
std::string RelativeName(const std::string& name);
/// ProjectPath + name for a name without directory; empty stays empty.
std::string AbsoluteName(const std::string& name);
/// The name up to its last "."; unchanged without a ".".
std::string StripExtension(const std::string& name);
/// The name under which the file that name gives for a project in folder from is written for a
/// project in folder to: relative to to when the file lies in or below it, absolute otherwise;
/// a relative name stays as it is while the folder stays. Relative folders count from the
/// working directory, as the files they name are opened.
std::string NameForFolder(const std::string& name, const std::string& from, const std::string& to);
