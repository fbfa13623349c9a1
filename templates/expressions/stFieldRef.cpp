#include "templates/expressions/stFieldRef.h"

#include "core/text/LetterCase.h"

stFieldRef::stFieldRef(const stFieldRef& other)
    : kind(other.kind),
      name(other.name),
      boundField(other.boundField),
      key(other.key),
      path(other.path),
      cachedValue(other.cachedValue) {
  // The chain is copied without recursion.
  const stFieldRef* from = other.next.get();
  std::unique_ptr<stFieldRef>* to = &next;
  while (from != nullptr) {
    auto copy = std::make_unique<stFieldRef>();
    copy->kind = from->kind;
    copy->name = from->name;
    copy->boundField = from->boundField;
    copy->key = from->key;
    copy->path = from->path;
    copy->cachedValue = from->cachedValue;
    *to = std::move(copy);
    to = &(*to)->next;
    from = from->next.get();
  }
}

stFieldRef& stFieldRef::operator=(const stFieldRef& other) {
  if (this != &other) *this = stFieldRef(other);
  return *this;
}

stFieldRef::~stFieldRef() {
  // A long chain is freed element by element, not by recursion.
  std::unique_ptr<stFieldRef> chain = std::move(next);
  while (chain) chain = std::move(chain->next);
}

stFieldRef ParseFieldRef(std::u16string_view name) {
  stFieldRef ref;
  if (EqualsNoCase(name, u"i")) {
    ref.kind = fieldref::kRowIndex;
    return ref;
  }
  if (EqualsNoCase(name, u"Count")) {
    ref.kind = fieldref::kRowCount;
    return ref;
  }
  ref.kind = fieldref::kMemberPath;
  ref.path.Parse(name);
  return ref;
}

CJPath stFieldRef::EmptyPath() {
  CJPath path;
  path.Clear();
  return path;
}
