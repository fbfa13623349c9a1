#pragma once

#include <string_view>

// Asks whether the missing report template `title` (".rtf" appended) is to be downloaded from
// the program's web site and, on Yes, downloads it through the program's download hook into the
// data folder's "DOT/". A downloaded file that does not begin with "{\rtf" is deleted. True when
// the user said Yes (the folders are then to be scanned again), whatever the download gave.
bool OfferTemplateDownload(std::u16string_view title);
