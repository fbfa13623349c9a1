#pragma once

#include <string>
#include <vector>

// The folders of the report export. Every folder text ends with "/".

// The templates folders in the order they are scanned: "<program folder>DOT/", then the data
// folder's "DOT/" (where missing templates are downloaded).
std::vector<std::u16string> ReportTemplateFolders();

// The data folder's "DOT/", where a downloaded template goes; empty without a data folder.
std::u16string DownloadedTemplateFolder();

// "Velmora/DOC/" in the user's documents folder, whether it exists or not; empty when there is
// no documents folder.
std::u16string UserDocumentsFolder();

// The folder the documents are written to: "DOC" in the user's documents folder for the
// program, made when missing; when that cannot be had or made, the data folder's "DOC/" (never
// the program folder); empty when neither exists.
std::u16string ReportDocumentsFolder();
