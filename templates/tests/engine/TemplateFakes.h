#pragma once

// A field provider and a walk of three records (FD.NAM a, b, c) for the template tests.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/store/CJValue.h"
#include "templates/engine/DocumentFaces.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprRecordWalk.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/OutputMode.h"
#include "templates/expressions/stFieldRef.h"
#include "templates/tables/CFieldSet.h"

namespace templatetest {

// Answers references by their path text; counts every call; installed for its lifetime.
class NameProvider : public ExprFieldProvider {
 public:
  NameProvider() { InstallFieldProvider(this); }
  ~NameProvider() override { InstallFieldProvider(nullptr); }

  CJValue Provide(stFieldRef& ref, CExprContext& context) override {
    const std::u16string path = ref.path.ToText();
    ++calls[path];
    if (path == u"FD.RAW") context.rawOutput = 1;
    if (path == u"FD.RED") {
      context.coloured = 1;
      context.foregroundColour = 6;
    }
    modes.push_back(PublishedOutputMode());
    if (path == u"FD.GLY") {
      for (int face : glyphFaces) MarkDocumentFaceUsed(DocumentFace(face));
      for (int face = 0; face < kDocumentFaceCount; ++face) {
        seenFonts[face] = PublishedFaceFont(DocumentFace(face));
      }
    }
    if (const auto truth = bools.find(path); truth != bools.end()) {
      CJValue value = EmptyValue();
      SetBool(value, truth->second);
      return value;
    }
    const auto found = fields.find(path);
    CJValue value = EmptyValue();
    if (found != fields.end()) SetTextValue(value, found->second);
    return value;
  }

  std::map<std::u16string, std::u16string> fields;
  std::map<std::u16string, int> calls;
  std::map<std::u16string, bool> bools;
  // The published mode at every call.
  std::vector<TemplateOutputMode> modes;
  // Faces FD.GLY marks used, and the font numbers it saw.
  std::vector<int> glyphFaces;
  DocumentFaceFonts seenFonts{-1, -1, -1};
};

// Records whose FD.NAM is one of `names`; installed for its lifetime.
class NameWalk : public ExprRecordWalk {
 public:
  explicit NameWalk(NameProvider& provider, std::vector<std::u16string> names = {u"a", u"b", u"c"})
      : provider_(provider), names_(std::move(names)) {
    // The global field set installs its own walk when it is first made: make it first.
    GlobalFieldSet();
    InstallRecordWalk(this);
    Select(names_.size());
  }
  ~NameWalk() override { InstallRecordWalk(nullptr); }

  int64_t CurrentRecord() override { return int64_t(index_); }
  void MoveFirst() override { Select(0); }
  void MoveNext() override { Select(index_ + 1); }
  bool IsEof() override { return index_ >= names_.size(); }
  void GetRecordset(int64_t handle) override { Select(std::size_t(handle)); }

  // Makes record `index` current (past the end: none).
  void Select(std::size_t index) {
    index_ = index;
    if (index < names_.size()) {
      provider_.fields[u"FD.NAM"] = names_[index];
    } else {
      provider_.fields.erase(u"FD.NAM");
    }
  }

 private:
  NameProvider& provider_;
  std::vector<std::u16string> names_;
  std::size_t index_ = 0;
};

}  // namespace templatetest
