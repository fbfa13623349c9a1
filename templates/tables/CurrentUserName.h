#pragma once

#include <string>

// The login name of the effective user, in full; else the host name; else "Unknown User".
std::u16string CurrentUserName();

#ifdef VELMORA_TEST_SEAMS
// Test seam: what the system answers for the login and the host name; an empty text stands
// for no answer. Installed until ClearUserNameSeam.
void SetUserNameSeam(std::string login, std::string host);
void ClearUserNameSeam();
#endif
