// German texts for the reasons the system gives when a file or device operation fails, so a
// message can say why ("Fehler beim Speichern: Datenträger voll").
#pragma once

#include <string>

/// Reasons of our own that the system has no error number for; negative, so they never meet
/// an errno.
enum TOwnError : int {
  errNotRegularFile = -1, ///< a folder, device or pipe where a file was expected
  errReadOnlyFile = -2,   ///< the file's permission bits forbid writing it
  errFileTooLarge = -3,   ///< larger than the program reads
};

/// A short German reason for error (an errno value or a TOwnError): our own words for the
/// reasons a user meets most, the C library's German text for the rest where it has one, its
/// own text otherwise. Thread-safe; 0 gives an empty text.
std::string SystemErrorText(int error);
