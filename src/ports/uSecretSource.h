// Where a port's password comes from: never the project file, but an environment variable or a
// file only its owner can read, both named in the project and read just before a connect.
#pragma once

#include <string>

/// The place a password is read from; the project file stores the place, never the password.
enum TSecretFrom : int {
  sfNone = 0, ///< no password
  sfEnv = 1,  ///< the environment variable named by the source
  sfFile = 2, ///< the first line of the file named by the source ("~/" is the home folder)
};

/// The largest password file read; a larger one is refused (it is not a password file).
constexpr long MaxSecretFileSize = 4096;

/// Reads the password from its place into secret. 0, or why not: errSecretUnset for a variable
/// that is not set, errSecretExposed for a file that its group or others may read (it is not
/// read then), errNotRegularFile, errFileTooLarge, or the errno of opening or reading it.
/// sfNone gives an empty secret and 0.
int ReadSecret(TSecretFrom from, const std::string& source, std::string& secret);

/// Overwrites the characters of secret before it is emptied, so the password does not stay
/// behind in freed memory.
void WipeSecret(std::string& secret);

/// What the port box says about the password: "Passwort aus $NAME", "Passwort aus Datei
/// mqtt.pw" (the file's name without its folder), or empty without a password.
std::string SecretPlaceText(TSecretFrom from, const std::string& source);
