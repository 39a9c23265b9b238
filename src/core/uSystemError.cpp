// German texts for system errors.
#include "core/uSystemError.h"

#include <netdb.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace {

struct TReason {
  int Error;
  const char* Text;
};

/// Where the getaddrinfo codes start (their codes are small negative numbers).
constexpr int ResolveBase = -1000;

// The reasons a user meets when saving, recording, opening a device or a socket or reaching a
// broker, in the words the program's messages use. The C library's German texts are longer and
// more technical.
const TReason OwnReasons[] = {
    {errNotRegularFile, "keine gewöhnliche Datei"},
    {errReadOnlyFile, "Datei ist schreibgeschützt"},
    {errFileTooLarge, "Datei ist zu groß"},
    {errLineSpeed, "Baudrate vom Treiber nicht angenommen"},
    {errBadAddress, "ungültige Adresse oder Portnummer"},
    {errBadLineSetting, "ungültige Schnittstellen-Einstellung"},
    {errNotProject, "keine gültige Projektdatei"},
    {ENOSPC, "Datenträger voll"},
    {EDQUOT, "Speicherkontingent erschöpft"},
    {EACCES, "keine Berechtigung"},
    {EPERM, "keine Berechtigung"},
    {EROFS, "Dateisystem ist schreibgeschützt"},
    {ENOENT, "Datei oder Ordner nicht gefunden"},
    {ENOTDIR, "Ordner nicht gefunden"},
    {EISDIR, "ist ein Ordner"},
    {ENAMETOOLONG, "Name zu lang"},
    {EIO, "Ein-/Ausgabefehler"},
    {EBUSY, "Gerät belegt"},
    {ENODEV, "Gerät nicht vorhanden"},
    {ENXIO, "Gerät nicht vorhanden"},
    {ENOTTY, "keine serielle Schnittstelle"},
    {EMFILE, "zu viele offene Dateien"},
    {ENFILE, "zu viele offene Dateien"},
    {EFBIG, "Datei zu groß"},
    {ETXTBSY, "Datei wird gerade benutzt"},
    {ELOOP, "zu viele symbolische Verknüpfungen"},
    {EOVERFLOW, "Datei zu groß"},
    {ENOMEM, "zu wenig Arbeitsspeicher"},
    {EEXIST, "Datei existiert bereits"},
    {EADDRINUSE, "Adresse wird bereits verwendet"},
    {EADDRNOTAVAIL, "Adresse gehört nicht zu diesem Rechner"},
    {ENETUNREACH, "Netzwerk nicht erreichbar"},
    {EHOSTUNREACH, "Gegenstelle nicht erreichbar"},
    {ECONNREFUSED, "Verbindungsaufbau abgelehnt"},
    {ResolveBase + EAI_NONAME, "Name nicht auflösbar"},
    {ResolveBase + EAI_AGAIN, "Namensauflösung zurzeit nicht möglich"},
    {ResolveBase + EAI_FAIL, "Namensauflösung fehlgeschlagen"},
    {ResolveBase + EAI_NODATA, "Name hat keine Adresse"},
    {ResolveBase + EAI_ADDRFAMILY, "Name hat keine IPv4-Adresse"},
    {ResolveBase + EAI_SERVICE, "ungültige Portnummer"},
    {ETIMEDOUT, "keine Antwort in der Wartezeit"},
    {errBrokerRefused, "Broker lehnt die Verbindung ab"},
    {errBrokerLogin, "Anmeldung vom Broker abgelehnt"},
    {errBrokerSubscribe, "Abonnement vom Broker abgelehnt"},
    {errBrokerTls, "keine TLS-Verbindung (Zertifikat oder Name passt nicht)"},
    {errBrokerProtocol, "Broker antwortet nicht nach MQTT"},
    {errBrokerGone, "Broker hat die Verbindung beendet"},
    {errBrokerSilent, "Broker antwortet nicht mehr"},
    {errBadTopic, "ungültiges Thema"},
    {errSecretExposed, "Passwortdatei ist für andere lesbar (chmod 600 nötig)"},
    {errSecretUnset, "Umgebungsvariable für das Passwort ist nicht gesetzt"},
};

/// The German messages of the C library (its translations are installed with libc-l10n and
/// need the German locale); a private locale object, so the process's locale stays as it is.
/// Its character set is UTF-8 too: with the C locale's the umlauts would come as "?".
locale_t GermanMessages() {
  static const locale_t german = [] {
    locale_t l =
        newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    return l ? l : newlocale(LC_MESSAGES_MASK, "C", static_cast<locale_t>(nullptr));
  }();
  return german;
}

/// getaddrinfo's own text in German: gai_strerror follows the thread's locale, which is
/// switched for the call only.
std::string ResolveText(int gaiError) {
  const locale_t german = GermanMessages();
  const locale_t previous = german ? uselocale(german) : static_cast<locale_t>(nullptr);
  std::string text = gai_strerror(gaiError);
  if (previous) uselocale(previous);
  return text;
}

} // namespace

int ResolveError(int gaiError) {
  return ResolveBase + gaiError;
}

std::string SystemErrorText(int error) {
  if (error == 0) return {};
  for (const TReason& r : OwnReasons)
    if (r.Error == error) return r.Text;
  if (error <= ResolveBase + 100 && error > ResolveBase - 1000)
    return ResolveText(error - ResolveBase);
  if (error < 0) return "unbekannter Fehler";
  if (const locale_t german = GermanMessages()) return strerror_l(error, german);
  return "Systemfehler " + std::to_string(error);
}
