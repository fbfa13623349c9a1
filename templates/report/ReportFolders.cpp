/*
 * Builds the folder paths for templates and documents from the program, data and user documents
 * folders. An empty text stands for a folder that cannot be had.
 */
#include "templates/report/ReportFolders.h"

#include "core/files/Folders.h"
#include "core/settings/AppFolders.h"
#include "platform/KnownFolders.h"

namespace {

// "<data folder>/<name>/"; empty when there is no data folder of the user.
std::u16string DataSubfolder(std::u16string_view name) {
  std::u16string data;
  if (!GetAppDataFolder(data, false)) return {};
  return data + u"/" + std::u16string(name) + u"/";
}

}  // namespace

std::vector<std::u16string> ReportTemplateFolders() {
  // The program folder comes first, so its template wins over a downloaded one of the same title
  // in a first-match lookup.
  std::vector<std::u16string> folders{platform::ProgramFolder() + u"DOT/"};
  std::u16string data = DownloadedTemplateFolder();
  if (!data.empty()) folders.push_back(std::move(data));
  return folders;
}

std::u16string DownloadedTemplateFolder() { return DataSubfolder(u"DOT"); }

std::u16string UserDocumentsFolder() {
  const std::u16string documents = platform::KnownFolderPath(platform::KnownFolder::kDocuments);
  return documents.empty() ? std::u16string() : documents + u"/Velmora/DOC/";
}

std::u16string ReportDocumentsFolder() {
  std::u16string documents;
  if (GetDocumentsFolder(documents)) {
    documents += u"/DOC/";
    // A folder that cannot be made falls through to the data folder, whose "DOC/" is not created
    // here but when a document path is made.
    if (EnsureFolder(documents, false)) return documents;
  }
  return DataSubfolder(u"DOC");
}
