// What became of a send: the three outcomes that the senders report and that the feedback strip
// shows in green, yellow and red.
#pragma once

enum TSendOutcome {
  soSent = 1,         ///< green: the message went out (for the receive simulation: decoded)
  soNotConnected = 2, ///< yellow: link closed, or no port took it
  soInvalid = 3       ///< red: output rule, value or message invalid, nothing sent
};
