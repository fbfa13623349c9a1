/*
 * Reads a template, runs it through the engine and hands back the filled text with its document
 * name. False means there is nothing to write.
 */
#include "templates/report/FilledTemplate.h"

#include <string>

#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"
#include "templates/engine/CTemplate.h"
#include "templates/engine/TemplateFiles.h"

namespace {

constexpr std::u16string_view kTooLarge = u"\nдаёт документ больше 256 МБ: документ не записан.";
// 256 << 20 is 268,435,456 bytes; changing the engine's limit breaks the build until the message
// text follows.
static_assert(CTemplate::kMaxDocumentBytes == std::size_t(256) << 20,
              "the message names the limit");

}  // namespace

bool FillTemplateFile(std::u16string_view path, TemplateMode mode, FilledTemplate& result) {
  std::string text;
  const bool read =
      mode == TemplateMode::kRtf ? ReadRtfFileBytesW(path, text) : ReadFileBytesW(path, text);
  if (!read) return false;
  CTemplate document;
  document.Run(text, mode);
  result.text = document.Fill();
  // Checked after Fill, which produces the text; an overflowed text is dropped so that no cut
  // document is written.
  if (document.Overflowed()) {
    result.text.clear();
    ShowMessageOutsideStoreLock(u"Шаблон " + std::u16string(path) + std::u16string(kTooLarge),
                                u"Ошибка шаблона Formeta", platform::MB_ICONWARNING);
    return false;
  }
  result.name = document.DocumentName(std::u16string());
  return true;
}
