#pragma once

#include <cstdint>

// The records the aggregates MIN, MAX and SUM walk: the global field set implements it and
// installs itself. GUI thread only.
class ExprRecordWalk {
 public:
  virtual ~ExprRecordWalk() = default;
  // Handle of the current record, to make it current again afterwards.
  virtual int64_t CurrentRecord() = 0;
  // Moves to the first record.
  virtual void MoveFirst() = 0;
  // Moves to the next record.
  virtual void MoveNext() = 0;
  // True past the last record (at once when there are none).
  virtual bool IsEof() = 0;
  // Makes the record of `handle` current.
  virtual void GetRecordset(int64_t handle) = 0;
};

// The installed walk; null when none is.
ExprRecordWalk* InstalledRecordWalk();
// Installs `walk` (null for none).
void InstallRecordWalk(ExprRecordWalk* walk);
