// German texts for the reasons the system gives when a file, device or network operation fails,
// so a message can say why ("Fehler beim Speichern: Datenträger voll").
#pragma once

#include <string>

/// Reasons of our own that the system has no error number for; negative, so they never meet
/// an errno.
enum TOwnError : int {
  errNotRegularFile = -1, ///< a folder, device or pipe where a file was expected
  errReadOnlyFile = -2,   ///< the file's permission bits forbid writing it
  errFileTooLarge = -3,   ///< larger than the program reads
  errLineSpeed = -4,      ///< the serial driver refused the baud rate
  errBadAddress = -5,     ///< an address or port number that is no valid IPv4 address or port
  errBadLineSetting = -6, ///< a data bit count or baud rate the serial line cannot have
  errNotProject = -7,     ///< readable, but not the text of a project file
  // What an MQTT broker or the port's own checks refuse.
  errBrokerRefused = -20,   ///< the broker refused the connection (a reason other than the login)
  errBrokerLogin = -21,     ///< the broker refused the user name or password
  errBrokerSubscribe = -22, ///< the broker refused the subscription
  errBrokerTls = -23,       ///< no TLS connection (certificate not trusted, wrong name, no TLS)
  errBrokerProtocol = -25,  ///< the broker did not answer in MQTT
  errBrokerGone = -26,      ///< the broker closed the connection
  errBrokerSilent = -27,    ///< the broker stopped answering (keep-alive)
  errBadTopic = -28,        ///< a topic the broker cannot take (empty, wildcard to publish on)
  errSecretExposed = -29,   ///< a password file others may read
  errSecretUnset = -30,     ///< the password's environment variable is not set
};

/// The error of a failed name resolution: getaddrinfo's code gaiError (EAI_...), moved into a
/// range of its own below the TOwnError values, so it can travel as one int with the errno
/// values.
int ResolveError(int gaiError);

/// A short German reason for error (an errno value, a TOwnError or a ResolveError): our own
/// words for the reasons a user meets most, the C library's German text for the rest where it
/// has one, its own text otherwise. Thread-safe; 0 gives an empty text.
std::string SystemErrorText(int error);
