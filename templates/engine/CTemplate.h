#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "templates/engine/DocumentFaces.h"
#include "templates/engine/DocumentTextArea.h"
#include "templates/engine/stTplMarker.h"
#include "templates/engine/stTplSection.h"
#include "templates/expressions/CExprOwner.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/OutputMode.h"
#include "templates/rtf/CRtfHelper.h"

// The mode a template reads and writes in: 0 RTF, 1 HTML, 2 plain text.
using TemplateMode = TemplateOutputMode;

// An RTF, HTML or plain-text document template: bracketed expressions are filled with values
// and marked stretches repeat once per record of the global field set's current list. Texts
// are 8-bit, in code page 1251.
class CTemplate : public CRtfHelper, public CExprOwner {
 public:
  // Deepest nesting of repeat blocks; a deeper block is written as text.
  static constexpr int kMaxBlockDepth = 100;
  // Largest document a fill writes, in bytes: beyond it the fill stops and gives nothing.
  static constexpr std::size_t kMaxDocumentBytes = std::size_t(256) << 20;
  // What each copy of a block counts against that bound besides its text, in bytes, so that
  // nested blocks of little text stop as soon.
  static constexpr std::size_t kBlockCopyBytes = 1024;

  CTemplate();
  // A template of a block `depth` levels down.
  explicit CTemplate(int depth);
  ~CTemplate() override;
  CTemplate(const CTemplate&) = delete;
  CTemplate& operator=(const CTemplate&) = delete;

  // Sets the mode, prepares `text` for it, keeps it and splits it.
  void Run(std::string_view text, TemplateMode mode);
  // Cuts the template text into text, field and block sections.
  void Split();
  // The filled document.
  std::string Fill();
  // The filled text without escaping, colours, separators, FOR check or balancing.
  std::string FillPlain();
  // Frees sections, the filter, FOR and sort maps and the condition stack.
  void Clear();
  // Pushes a condition's truth (the "#" function).
  void PushCondition(bool truth);

  // `text` with the control words inside fields moved out in front of them; length kept.
  static std::string PrepareRtfFields(std::string_view text);
  // `text` with tags and control characters inside fields moved out in front of them.
  static std::string PrepareHtmlFields(std::string_view text);
  // Finds the markers of an RTF or plain-text template text.
  void ScanRtfMarkers();
  // Finds the markers of an HTML template text.
  void ScanHtmlMarkers();
  // Widens the block from `start` (its "[<") to `end` (the "]" of its "[>]") to whole RTF
  // table rows; positions in bytes.
  void WidenRtfTableBlock(std::size_t& start, std::size_t& end) const;
  // Widens the block from `start` to `end` to whole HTML table rows; positions in bytes.
  void WidenHtmlTableBlock(std::size_t& start, std::size_t& end) const;
  // Makes a block section of the block text from its opening mark to its closing mark.
  void ParseBlock(std::string_view block);

  // The document name of `mask` (the template's "Mask" header value when empty), filled plain.
  std::u16string DocumentName(std::u16string mask);
  // DocumentName as 8-bit text.
  std::string DocumentNameA(std::u16string mask);

  // Calls `filter` on the text of every field before it is written (nested blocks too).
  void SetFieldTextFilter(std::function<void(std::string&)> filter) {
    fieldFilter_ = std::move(filter);
  }

  // The mode set by Run.
  TemplateMode Mode() const { return mode_; }
  // The prepared template text.
  const std::string& Text() const { return text_; }
  // The sections of the last split.
  const std::vector<stTplSection>& Sections() const { return sections_; }
  // The markers of the last scan.
  const std::vector<stTplMarker>& Markers() const { return markers_; }
  // Text is written only while true.
  bool Output() const { return output_; }
  // The last fill stopped because its document grew past kMaxDocumentBytes.
  bool Overflowed() const { return overflowed_; }
  // Nesting level of the template (0 for the outermost).
  int Depth() const { return depth_; }
  // The font numbers of the document faces found at Run (RTF; -1 for none).
  const DocumentFaceFonts& FaceFonts() const { return faceFonts_; }
  // The block filters, FOR expressions and separators by section index.
  const std::map<std::size_t, std::unique_ptr<CExpression>>& Filters() const { return filters_; }
  const std::map<std::size_t, std::unique_ptr<CExpression>>& ForExpressions() const {
    return fors_;
  }
  const std::map<std::size_t, std::string>& Separators() const { return separators_; }
  // A sort key with its order (true: ascending).
  struct SortKey {
    std::unique_ptr<CExpression> expression;
    bool ascending = true;
  };
  const std::map<std::size_t, SortKey>& Sorts() const { return sorts_; }

 private:
  // The expression of `text` (decoded by mode) owned by this template; null when it does not
  // compile.
  std::unique_ptr<CExpression> CompileText(std::string_view text);
  // Adds a text section for [from, to) unless it is empty.
  void AddText(std::size_t from, std::size_t to);
  // The text a field writes, escaped and coloured by mode unless `plain`.
  std::string FieldText(CExpression& expression, bool plain);
  // Appends the copies of the block section `index`, one per passing record; true when the
  // separators are brace-free and each copy's braces count as they do alone.
  bool FillBlock(std::size_t index, const stTplSection& section, bool plain, std::string& out);
  // Appends the filled sections to `out` (in RTF with their braces balanced): every level of
  // nested blocks writes into the one document, so each byte is written once.
  void AppendFilled(bool plain, std::string& out);
  std::string FillSections(bool plain);
  // The records a block walks (0 without blocks within blocks), counted once before a fill.
  std::size_t CountRecords() const;
  // The fewest bytes a fill over `records` records surely counts against the bound: the text
  // up to the first field, and the copies of the blocks there that neither filter nor run FOR;
  // kMaxDocumentBytes + 1 once past it.
  std::size_t SureBytes(std::size_t records, bool plain) const;
  // No brace and no backslash in `text`.
  static bool BraceFree(std::string_view text);
  // Appends `text` to `out` and counts it against the fill's budget; false once the document
  // has grown past kMaxDocumentBytes.
  bool Append(std::string& out, std::string_view text);

  // The bytes written by one fill, its nested blocks included.
  struct FillBudget {
    std::size_t written = 0;
    bool exceeded = false;
  };

  bool output_ = true;
  bool overflowed_ = false;
  FillBudget* budget_ = nullptr;  // the outermost fill's while a fill runs
  std::string text_;
  std::vector<stTplSection> sections_;
  std::vector<stTplMarker> markers_;
  std::map<std::size_t, std::unique_ptr<CExpression>> filters_;
  std::map<std::size_t, std::unique_ptr<CExpression>> fors_;
  std::map<std::size_t, SortKey> sorts_;
  std::map<std::size_t, std::string> separators_;
  TemplateMode mode_ = TemplateMode::kRtf;
  int depth_ = 0;
  std::function<void(std::string&)> fieldFilter_;
  DocumentFaceFonts faceFonts_{-1, -1, -1};
  RtfTextArea textArea_;  // the page's text area of an RTF template
};
