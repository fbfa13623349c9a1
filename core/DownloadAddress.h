#pragma once

#include <string>
#include <string_view>

// The address settings that downloads, the update check and site pages need, and what the user
// is told when one is not set (all are empty by default).

// True when the setting `setting` holds an "https://" address.
bool AddressIsSet(std::u16string_view setting);

// The lines that say that the setting `setting` holds no "https://" address: its name as the
// settings file spells it, and that file.
std::u16string AddressMissingText(std::u16string_view setting);
