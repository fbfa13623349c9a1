#include "core/bits/CArrRec.h"

#include "core/bits/BlockIo.h"

CArrRec::CArrRec(bool zeroFlag) : CArrSpace(0, zeroFlag) {}

void CArrRec::Assign(const CArrSpace& other) {
  if (&other == this) return;
  if (const auto* records = dynamic_cast<const CArrRec*>(&other)) {
    layout_ = records->layout_;
    values_.assign(layout_.FieldCount(), 0);
  }
  CArrSpace::Assign(other);
}

void CArrRec::Clear() {
  layout_.Clear();
  DropElements();
  SetElementSize(0);
  values_.clear();
}

bool CArrRec::AddField(uint32_t width) {
  if (Count() != 0 || !layout_.AddField(width)) return false;
  SetElementSize(layout_.RecordSize());
  ResizeValues();
  return true;
}

void CArrRec::ResizeValues() { values_.assign(layout_.FieldCount(), 0); }

bool CArrRec::WriteBlock(CByteWriter& out) const {
  return WriteOpenTag(out, "AR") && layout_.Write(out) && WriteElements(out) &&
         WriteCloseTag(out, "AR");
}

bool CArrRec::ReadBlock(CByteReader& in) {
  CArrRec::Clear();
  if (ReadOpenTag(in, "AR") && layout_.Read(in)) {
    ResizeValues();
    if (ReadElements(in, layout_.RecordSize()) && ReadCloseTag(in, "AR")) return true;
  }
  CArrRec::Clear();
  return false;
}
