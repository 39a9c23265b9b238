// pexaro-cli capture: what arrives on a project's ports, written to a capture file without a
// window.
#pragma once

/// capture PROJECT [--out FILE] [--duration S]: the arguments after "capture"; program is
/// argv[0]. Returns the exit status.
int CaptureProject(int argc, char** argv, const char* program);
