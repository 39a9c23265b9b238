// pexaro-cli check: lint and normalise a project file with the program's own code paths.
#pragma once

/// check FILE [--write OUT]: arguments after "check"; program is argv[0]. Returns the exit status.
int CheckProject(int argc, char** argv, const char* program);
