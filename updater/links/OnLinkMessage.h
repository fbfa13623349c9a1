#pragma once

class CTypedMessage;

// The updater's handler of one message of its links, run by the poll thread: the main
// program's ready, hello-ack, start-download, restart-now and finish on the local socket; the
// service's transfer, failures, keep-alives and log requests on the service socket. Holds the
// store lock for the whole message. False when the message was dropped; one dropped for its
// size during a download ends the download as OnLinkLost does.
bool OnLinkMessage(void* socket);

// A link that dropped its peer (as it does for a frame over its limit) during a download: the
// download fails at once, with the failure box; nothing at other times. Takes the store lock.
void OnLinkLost();

// The same for a message already received from the local (`local` set) or the service socket.
bool HandleLinkMessage(const CTypedMessage& message, bool local);

// Answers a log request: the daily text log "Logs/YYYY-MM-DD.txt" of the program folder of the
// day of frame 3 goes back to the sender as bytes; nothing for a missing or empty file.
bool SendRequestedLog(const CTypedMessage& message);
