#pragma once

class CTypedMessage;

// The answer to the service's log request, the same in both programs: the daily text log
// "Logs\YYYY-MM-DD.txt" of the program folder, for the day of frame 3, as
// [sender's id][log reply][the file's bytes]. False, `reply` untouched, when the request does
// not read or the file is missing, unreadable or empty.
bool MakeLogReply(const CTypedMessage& request, CTypedMessage& reply);
