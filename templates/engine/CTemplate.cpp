/*
 * Splits a template into text, field and block sections and fills them in. Run prepares the text
 * for its mode and Split turns the markers found in it into sections; a block becomes a nested
 * template that is run on its own body, one level deeper. Filling goes through AppendFilled, which
 * adds to one shared string, and FillBlock, which calls the nested template's AppendFilled for
 * each record the filter lets through. Outer and nested templates move the same record walk and
 * charge the same byte budget, so each block puts the walk back where it was. Run has to come
 * before a fill.
 */
#include "templates/engine/CTemplate.h"

#include <algorithm>
#include <cctype>

#include "core/text/CTextSplitterA.h"
#include "core/text/CodePage1251.h"
#include "templates/expressions/ExprRecordWalk.h"
#include "templates/expressions/ExprValues.h"
#include "templates/rtf/HtmlText.h"
#include "templates/rtf/RtfText.h"
#include "templates/rtf/SeparatorText.h"
#include "templates/tables/CFieldSet.h"

namespace {

// The global field set's walk, for when no other walk is installed.
class FieldSetWalk : public ExprRecordWalk {
 public:
  int64_t CurrentRecord() override { return GlobalFieldSet().CurrentRecord(); }
  void MoveFirst() override { GlobalFieldSet().MoveFirst(); }
  void MoveNext() override { GlobalFieldSet().MoveNext(); }
  bool IsEof() override { return GlobalFieldSet().IsEof(); }
  void GetRecordset(int64_t handle) override { GlobalFieldSet().GetRecordset(uint32_t(handle)); }
};

// The installed walk is looked up at each call, so a caller gets the one in force at that moment.
ExprRecordWalk& Walk() {
  static FieldSetWalk fieldSetWalk;
  ExprRecordWalk* installed = InstalledRecordWalk();
  return installed != nullptr ? *installed : fieldSetWalk;
}

// The casts to unsigned char matter: toupper is undefined for negative values, which letters above
// 127 may have as plain char.
std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t from = 0) {
  if (word.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < word.size() && same; ++k) {
      same = std::toupper(static_cast<unsigned char>(text[i + k])) ==
             std::toupper(static_cast<unsigned char>(word[k]));
    }
    if (same) return i;
  }
  return std::string_view::npos;
}

std::size_t RfindNoCase(std::string_view text, std::string_view word) {
  std::size_t found = std::string_view::npos;
  for (std::size_t at = FindNoCase(text, word); at != std::string_view::npos;
       at = FindNoCase(text, word, at + 1)) {
    found = at;
  }
  return found;
}

// A block `levels` deep: a block, within a block when `levels` is 2, and so on.
bool HasBlock(const CTemplate& tpl, int levels) {
  // With levels 2, a block counts only if its own nested template holds a block too.
  return std::any_of(tpl.Sections().begin(), tpl.Sections().end(), [&](const stTplSection& s) {
    return s.kind == stTplSection::kBlock && s.nested != nullptr &&
           (levels <= 1 || HasBlock(*s.nested, levels - 1));
  });
}

}  // namespace

CTemplate::CTemplate() = default;
CTemplate::CTemplate(int depth) : depth_(depth) {}
CTemplate::~CTemplate() { Clear(); }

void CTemplate::Run(std::string_view text, TemplateMode mode) {
  mode_ = mode;
  if (mode == TemplateMode::kRtf) {
    // Fonts and text area are read from the prepared text, the same one the sections point into.
    text_ = PrepareRtfFields(text);
    faceFonts_ = FindDocumentFaceFonts(text_);
    textArea_ = FindRtfTextArea(text_);
  } else if (mode == TemplateMode::kHtml) {
    text_ = PrepareHtmlFields(text);
  } else {
    text_ = std::string(text);
  }
  // Sections hold offsets into text_, so it must not change after this call without a new split.
  Split();
}

void CTemplate::Clear() {
  sections_.clear();
  markers_.clear();
  filters_.clear();
  fors_.clear();
  sorts_.clear();
  Conditions() = ExprConditionStack();
}

void CTemplate::PushCondition(bool truth) { Conditions().PushCondition(truth); }

// Markup is stripped before compiling, since a word processor may put formatting inside an
// expression. Null means that it did not compile: a field then writes nothing, and a block goes
// without that filter, FOR expression or sort key.
std::unique_ptr<CExpression> CTemplate::CompileText(std::string_view text) {
  const std::string plain = mode_ == TemplateMode::kHtml ? HtmlToPlain(text) : RtfToPlain(text);
  auto expression = std::make_unique<CExpression>();
  expression->SetOwner(this);
  if (!CExpression::Compile(FromCp1251(plain), *expression)) return nullptr;
  return expression;
}

// `to` is exclusive but a section's end is inclusive. The test also keeps to - 1 from wrapping
// below zero.
void CTemplate::AddText(std::size_t from, std::size_t to) {
  if (from < to) sections_.emplace_back(from, to - 1, stTplSection::kText);
}

void CTemplate::Split() {
  Clear();
  if (text_.empty()) return;
  if (mode_ == TemplateMode::kHtml) {
    ScanHtmlMarkers();
  } else {
    ScanRtfMarkers();
  }
  if (markers_.empty()) {
    sections_.emplace_back(0, text_.size() - 1, stTplSection::kText);
    return;
  }
  Aliases().clear();
  // The aliases are renewed before the loop below compiles its first expression.
  GlobalFieldSet().CopyAliases(Aliases());
  // One past the last marker taken; text sections run from it.
  std::size_t next = 0;
  int previous = 0;
  for (std::size_t k = 0; k < markers_.size(); ++k) {
    const stTplMarker marker = markers_[k];
    switch (marker.kind) {
      case stTplMarker::kFieldOpen:
        AddText(next, marker.pos);
        break;
      case stTplMarker::kFieldClose:
        // A closing marker makes a field only when the marker just before it opened one and
        // something lies between. Markers at 10 and 14 give the section 11 to 13.
        if (previous == stTplMarker::kFieldOpen && markers_[k - 1].pos + 1 < marker.pos) {
          const std::size_t from = markers_[k - 1].pos + 1;
          stTplSection section(from, marker.pos - 1, stTplSection::kField);
          section.expression = CompileText(std::string_view(text_).substr(from, marker.pos - from));
          sections_.push_back(std::move(section));
        }
        break;
      case stTplMarker::kBlockOpen:
      case stTplMarker::kRowBlockOpen: {
        AddText(next, marker.pos);
        const int closing = marker.kind == stTplMarker::kBlockOpen ? stTplMarker::kBlockClose
                                                                  : stTplMarker::kRowBlockClose;
        // The first closing marker of the matching kind ends the block. Markers in between are
        // passed over here, because the nested template scans the body again.
        std::size_t close = k + 1;
        while (close < markers_.size() && markers_[close].kind != closing) ++close;
        // Without a closing marker only the opening one is dropped; the loop ends and all the text
        // after it becomes one text section.
        if (close == markers_.size()) {
          next = marker.pos + 1;
          k = markers_.size();
          continue;
        }
        ParseBlock(std::string_view(text_).substr(marker.pos,
                                                  markers_[close].pos - marker.pos + 1));
        next = markers_[close].pos + 1;
        previous = closing;
        // Goes on after the closing marker; `continue` skips the update at the loop's end, which
        // would set `next` back to the opening one.
        k = close;
        continue;
      }
      default:
        // Other markers leave `next` alone and so stay part of the surrounding text.
        continue;
    }
    next = marker.pos + 1;
    previous = marker.kind;
  }
  AddText(next, text_.size());
}

// `block` must be a view into text_, as its offsets come from the distance between the two
// pointers. The section keeps the offsets of the whole block, while the head and the end mark are
// cut from a copy.
void CTemplate::ParseBlock(std::string_view block) {
  const bool html = mode_ == TemplateMode::kHtml;
  const std::size_t start = std::size_t(block.data() - text_.data());
  const std::size_t end = start + block.size() - 1;
  std::string body(block);
  if (html) {
    // The last end mark is taken here and the first head below, so that the pairs of inner blocks
    // stay in the body for the nested template.
    const std::size_t mark = RfindNoCase(body, "[&gt;]");
    if (mark != std::string::npos) body.erase(mark, 6);
  } else {
    const std::size_t mark = body.rfind('>');
    if (mark != std::string::npos && mark > 0 && body[mark - 1] == '[' &&
        mark + 1 < body.size() && body[mark + 1] == ']') {
      body.erase(mark - 1, 3);
    }
  }

  std::string filterText;
  std::vector<std::string> parameters;
  const std::string_view prefix = html ? "[&lt;" : "[<";
  const std::size_t open = html ? FindNoCase(body, prefix) : body.find(prefix);
  const std::size_t close = open == std::string::npos ? open : body.find(']', open);
  if (close != std::string::npos) {
    const std::size_t head = open + prefix.size();
    if (close > head && body[head] == '(') {
      // In "[<(A=1)]" head is 2 and close is 7, so 3 characters from position 3 are taken: "A=1".
      if (close >= head + 3) filterText = body.substr(head + 1, close - head - 2);
    } else if (close > head && FindNoCase(std::string_view(body).substr(head), "FOR") == 0) {
      if (close >= head + 6) {
        // In "[<FOR(A,B)]" head is 2 and close is 10: 3 characters from position 6 give "A,B".
        CTextSplitterA items(std::string_view(body).substr(head + 4, close - head - 5), ',',
                             true);
        for (int n = 0; n < items.Count(); ++n) {
          // An item left out becomes an empty string, so the later ones keep their positions.
          parameters.push_back(items.IsGiven(n) ? items.ItemText(n) : std::string());
        }
      }
    }
    body.erase(open, close - open + 1);
  }
  if (body.size() <= 1) return;

  // The place the block's section will take; it is the key of its filter, FOR expression, sort
  // entry and separator.
  const std::size_t index = sections_.size();
  stTplSection section(start, end, stTplSection::kBlock);
  // Checked before the nested template is made, which bounds the recursion through Run, Split and
  // ParseBlock.
  if (depth_ + 1 >= kMaxBlockDepth) {
    // Too deep: the block stays text.
    section.kind = stTplSection::kText;
    sections_.push_back(std::move(section));
    return;
  }
  section.nested = std::make_unique<CTemplate>(depth_ + 1);
  section.nested->Run(body, mode_);
  sections_.push_back(std::move(section));

  // The positions are FOR expression, filter, sort key, order and separator. Padding to five lets
  // each be read without a count check.
  parameters.resize(5);
  if (!parameters[1].empty()) filterText = parameters[1];
  if (!filterText.empty()) {
    if (auto filter = CompileText(filterText)) filters_[index] = std::move(filter);
  }
  if (!parameters[0].empty()) {
    if (auto forExpression = CompileText(parameters[0])) fors_[index] = std::move(forExpression);
  }
  const std::string& order = parameters[3];
  const std::size_t letter = order.find_first_not_of(" \t");
  // Only a first letter D, in either case, means descending; an empty order is ascending.
  const bool ascending = letter == std::string::npos || std::toupper(static_cast<unsigned char>(order[letter])) != 'D';
  std::unique_ptr<CExpression> sortKey =
      parameters[2].empty() ? nullptr : CompileText(parameters[2]);
  // An order without a key still makes an entry, with a null key.
  if (sortKey != nullptr || !order.empty()) sorts_[index] = {std::move(sortKey), ascending};
  if (!parameters[4].empty()) {
    separators_[index] = mode_ == TemplateMode::kRtf    ? RtfSeparatorText(parameters[4])
                         : mode_ == TemplateMode::kHtml ? HtmlSeparatorText(parameters[4])
                                                        : PlainSeparatorText(parameters[4]);
  }
}

std::string CTemplate::Fill() {
  const ScopedOutputMode published(mode_);
  // Inside another fill the outer one has already published its fonts and adds the missing ones at
  // the end, so only the sections are filled here.
  if (DocumentFacesPublished()) return FillSections(false);
  const ScopedDocumentFaces faces(mode_ == TemplateMode::kRtf ? faceFonts_
                                                              : DocumentFaceFonts{-1, -1, -1});
  const ScopedTextArea area(mode_ == TemplateMode::kRtf ? textArea_ : RtfTextArea{});
  std::string document = FillSections(false);
  if (mode_ != TemplateMode::kRtf || overflowed_) return document;
  // Comes after the sections are filled, because only then is it known which faces the glyph
  // fields marked as used.
  return AddDocumentFaceFonts(document, faceFonts_, faces.Used());
}

// A plain fill escapes nothing, writes text even where a condition switched the output off,
// repeats FOR blocks like others and leaves separators out. Filters still apply.
std::string CTemplate::FillPlain() { return FillSections(true); }

std::string CTemplate::FieldText(CExpression& expression, bool plain) {
  const std::vector<bool> before = Conditions().Entries();
  std::string text = ToCp1251(expression.EvaluateToText());
  // The output switch follows the conditions only when this evaluation changed them; an ordinary
  // field leaves it as it was.
  if (Conditions().Entries() != before) output_ = Conditions().Output();
  if (fieldFilter_) fieldFilter_(text);
  if (plain) return text;
  // Raw output, such as a glyph or picture, is markup already, and escaping would show its codes
  // as text.
  if (expression.rawOutput == 0) {
    if (mode_ == TemplateMode::kRtf) text = RtfEscapeText(text);
    if (mode_ == TemplateMode::kHtml) text = HtmlEscapeText(text);
  }
  if (expression.coloured != 0 && mode_ == TemplateMode::kRtf) {
    // The blank ends the control word; without it a text starting with a digit would run into the
    // colour number. The braces below keep the colour to this field.
    const std::string colour = "\\cf" + std::to_string(expression.foregroundColour) + " ";
    text = expression.backgroundColour != 0
               ? "{\\chcbpat" + std::to_string(expression.backgroundColour) + colour + text + "}"
               : "{" + colour + text + "}";
  }
  return text;
}

// Returns whether what was added surely has balanced braces; false only makes the caller check.
bool CTemplate::FillBlock(std::size_t index, const stTplSection& section, bool plain,
                          std::string& out) {
  // Outside a plain fill a FOR block writes nothing, which is trivially balanced.
  if (!plain && fors_.count(index) != 0) return true;
  const auto filter = filters_.find(index);
  const auto separator = plain ? separators_.end() : separators_.find(index);
  ExprRecordWalk& walk = Walk();
  const int64_t remembered = walk.CurrentRecord();
  bool first = true;
  bool clean = true;
  for (walk.MoveFirst(); !walk.IsEof(); walk.MoveNext()) {
    if (filter != filters_.end()) {
      CJValue truth = EmptyValue();
      filter->second->Evaluate(truth);
      // A refused record is passed before the separator is written: of records A, B and C with B
      // refused, the output is A, separator, C.
      if (!ExprTruth(truth)) continue;
    }
    if (!first && separator != separators_.end()) {
      if (!Append(out, separator->second)) break;
      clean = clean && BraceFree(separator->second);
    }
    first = false;
    // A fixed charge for each copy, so that even copies that write nothing use up the budget and
    // the loop ends.
    budget_->written += kBlockCopyBytes;
    if (budget_->written > kMaxDocumentBytes) {
      budget_->exceeded = true;
      break;
    }
    section.nested->fieldFilter_ = fieldFilter_;
    section.nested->budget_ = budget_;
    // The copy's braces count alone unless a backslash before it escapes its first one.
    clean = clean && (out.empty() || out.back() != '\\');
    section.nested->AppendFilled(plain, out);
    if (budget_->exceeded) break;
  }
  // The budget lives in the stack frame of the outermost FillSections and must not be pointed to
  // after the fill.
  section.nested->budget_ = nullptr;
  // An enclosing block is in the middle of its own loop over this walk; without the return its
  // MoveNext would start from the end. The breaks above lead here too.
  walk.GetRecordset(remembered);
  return clean;
}

bool CTemplate::BraceFree(std::string_view text) {
  // A backslash counts as well, since it may escape a brace that comes after it.
  return text.find_first_of("{}\\") == std::string_view::npos;
}

bool CTemplate::Append(std::string& out, std::string_view text) {
  FillBudget& budget = *budget_;
  // Charged before writing: a text that passes the bound is left out whole, and `exceeded` then
  // stops the loops.
  budget.written += text.size();
  if (budget.written > kMaxDocumentBytes) budget.exceeded = true;
  if (budget.exceeded) return false;
  out += text;
  return true;
}

void CTemplate::AppendFilled(bool plain, std::string& out) {
  // Each copy starts with output on, whatever the conditions did in the copy before.
  output_ = true;
  GlobalFieldSet().CurrentRecordset();
  const std::size_t start = out.size();
  const bool rtf = !plain && mode_ == TemplateMode::kRtf;
  // Nothing but brace-free text and copies that balance alone: the whole is balanced.
  bool clean = true;
  const std::string_view all = text_;
  for (std::size_t index = 0; index < sections_.size() && !budget_->exceeded; ++index) {
    stTplSection& section = sections_[index];
    switch (section.kind) {
      case stTplSection::kText:
        if (output_ || plain) {
          const std::string_view text = all.substr(section.start, section.end - section.start + 1);
          if (Append(out, text) && rtf && clean) clean = BraceFree(text);
        }
        break;
      case stTplSection::kField:
        if (section.expression != nullptr) {
          // Evaluated even while output is off, since a field may be the one that switches it on
          // again.
          const std::string text = FieldText(*section.expression, plain);
          if ((output_ || plain) && Append(out, text) && rtf && clean) clean = BraceFree(text);
        }
        break;
      case stTplSection::kBlock:
        if ((output_ || plain) && section.nested != nullptr) {
          if (!FillBlock(index, section, plain, out)) clean = false;
        }
        break;
    }
  }
  // A document past the bound is thrown away, so balancing it would be wasted work.
  if (budget_->exceeded || !rtf || clean) return;
  // Only what this call added is balanced; the text before `start` belongs to the caller. The view
  // points into `out` and must not be read after the resize.
  const std::string_view filled(out.data() + start, out.size() - start);
  std::string balanced = BalanceRtfBraces(filled);
  if (balanced != filled) {
    out.resize(start);
    out += balanced;
  }
}

std::string CTemplate::FillSections(bool plain) {
  FillBudget own;
  const bool outermost = budget_ == nullptr;
  if (outermost) budget_ = &own;
  std::string out;
  // A document that surely grows past the bound is refused before anything is written.
  if (outermost && SureBytes(CountRecords(), plain) > kMaxDocumentBytes) {
    own.exceeded = true;
  } else {
    out.reserve(text_.size());
    AppendFilled(plain, out);
  }
  if (outermost) {
    budget_ = nullptr;
    overflowed_ = own.exceeded;
  }
  // An overflow gives an empty text, not a cut one.
  if (budget_ != nullptr ? budget_->exceeded : overflowed_) return {};
  return out;
}

std::size_t CTemplate::CountRecords() const {
  // One level of blocks passes the bound only over more records than it has copies, which the
  // fill itself stops at: the records are counted for blocks within blocks only.
  if (!HasBlock(*this, 2)) return 0;
  ExprRecordWalk& walk = Walk();
  const int64_t remembered = walk.CurrentRecord();
  std::size_t count = 0;
  // Counting stops just past the byte bound, because a higher number would change nothing in the
  // estimate.
  for (walk.MoveFirst(); !walk.IsEof() && count <= kMaxDocumentBytes; walk.MoveNext()) ++count;
  walk.GetRecordset(remembered);
  return count;
}

// Estimates the output without evaluating anything. Nested blocks multiply: with 1000 records, a
// block within a block makes 1,000,000 copies. The sum is held at one past the bound, which keeps
// it from overflowing.
std::size_t CTemplate::SureBytes(std::size_t records, bool plain) const {
  constexpr std::size_t kPast = kMaxDocumentBytes + 1;
  std::size_t sure = 0;
  for (std::size_t index = 0; index < sections_.size() && sure < kPast; ++index) {
    const stTplSection& section = sections_[index];
    switch (section.kind) {
      case stTplSection::kText:
        sure += section.end - section.start + 1;
        break;
      case stTplSection::kField:
        // A field may switch the output off: nothing after it is sure.
        if (section.expression != nullptr) return sure;
        break;
      case stTplSection::kBlock: {
        // A filter may refuse every record and a FOR block may write nothing, so neither adds sure
        // bytes.
        if (section.nested == nullptr || records == 0 || filters_.count(index) != 0 ||
            fors_.count(index) != 0) {
          break;
        }
        std::size_t copy = kBlockCopyBytes + section.nested->SureBytes(records, plain);
        const auto separator = separators_.find(index);
        if (!plain && separator != separators_.end()) copy += separator->second.size();
        // Dividing avoids an overflow in copy * records. With 50000 bytes left and 1000 records, a
        // copy of 51 bytes exceeds the limit of 50 and gives kPast at once.
        sure = copy > (kPast - sure) / records ? kPast : sure + copy * records;
        break;
      }
    }
  }
  return std::min(sure, kPast);
}
