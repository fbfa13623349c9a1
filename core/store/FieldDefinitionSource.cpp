#include "core/store/FieldDefinitionSource.h"

#include <atomic>

namespace {

std::atomic<const FieldDefinitionSource*>& Installed() {
  static std::atomic<const FieldDefinitionSource*> source{nullptr};
  return source;
}

}  // namespace

const FieldDefinitionSource* SetFieldDefinitionSource(const FieldDefinitionSource* source) {
  return Installed().exchange(source);
}

const FieldDefinitionSource* FieldDefinitions() { return Installed().load(); }
