#pragma once

#include <cstdint>

// A year of sign and motion events of a century table, packed or expanded.
class CAstroData {
 public:
  virtual ~CAstroData() = default;
  // True for an expanded year.
  virtual bool IsOpen() const = 0;
  // The number of events the year holds or can hold.
  virtual int EventCount() const = 0;
  // Decodes event `index`: minutes since the previous event, body (0..13), kind (0..3). The
  // base does nothing.
  virtual void ReadEvent(int index, int& minutes, int& body, int& kind) const;
  // Encodes event `index`. The base does nothing.
  virtual void WriteEvent(int index, int minutes, int body, int kind);
  // The year's body: the 685 stored bytes of a packed year, the event table of an expanded one.
  virtual uint8_t* Data() = 0;
};
